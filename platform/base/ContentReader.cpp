/*
 * Turns the text of a content document into Json and adds each problem it meets to the caller's
 * error list. LoadContentJson checks the size, reads the text and gives it to a short-lived
 * reader, whose Parse yields a document or one error. Problems found later go through Error, which
 * searches the same text for the line and column.
 */
#include "platform/base/ContentReader.h"

#include <filesystem>
#include <system_error>

#include "platform/base/ContentFile.h"
#include "platform/base/JsonLocator.h"

namespace kestrel::platform {

// The list may already hold errors of other documents; its size at this point is the baseline that
// errorCount() subtracts.
ContentReader::ContentReader(std::string file, ContentErrors& errors, std::string source)
    : file_(std::move(file)), errors_(errors), source_(std::move(source)), before_(errors.size()) {}

std::optional<Json> ContentReader::Parse(const JsonLimits& limits) {
  JsonFault fault;
  std::optional<Json> document = ParseJsonText(source_, fault, limits);
  if (!document) {
    const bool syntax = fault.kind == JsonFault::Kind::Syntax;
    errors_.push_back({file_, "", (syntax ? "invalid JSON: " : "refused: ") + fault.reason,
                       fault.line, fault.column});
  }
  return document;
}

ContentNode ContentReader::Root(const Json& document) {
  return ContentNode(*this, &document, "");
}

void ContentReader::Error(std::string jsonPath, std::string message) {
  ContentError e{file_, std::move(jsonPath), std::move(message)};
  if (!source_.empty()) {
    // A path the text does not hold (a member that should be there) is placed at the nearest
    // enclosing value that it does.
    std::string_view path = e.jsonPath;
    // Each round cuts the last segment: waves[2].startTime, waves[2], waves, then the empty path,
    // which is still looked up before giving up.
    while (true) {
      if (const std::optional<TextPosition> at = LocateJsonPath(source_, path)) {
        e.line = at->line;
        e.column = at->column;
        break;
      }
      if (path.empty())
        break;
      const size_t cut = path.find_last_of(".[");
      path = path.substr(0, cut == std::string_view::npos ? 0 : cut);
    }
  }
  errors_.push_back(std::move(e));
}

std::optional<Json> LoadContentJson(const std::string& file, ContentErrors& errors,
                                    std::string* text, const JsonLimits& limits) {
  // Refused before it is read: an oversized file would otherwise be held in memory whole.
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  // For a missing file the size is unusable and ec is set, so the read below reports it instead.
  if (!ec && size > limits.maxBytes) {
    errors.push_back({file, "",
                      "refused: " + std::to_string(size) + " bytes is more than the limit of " +
                          std::to_string(limits.maxBytes)});
    return std::nullopt;
  }
  Result<std::string> read = ReadContentFile(file);
  if (!read) {
    errors.push_back({file, "", "cannot be read"});
    return std::nullopt;
  }
  ContentReader reader(file, errors, std::move(*read));
  std::optional<Json> document = reader.Parse(limits);
  // Filled even when parsing failed, but left untouched by the early returns above.
  if (text != nullptr)
    *text = reader.source();
  return document;
}

}  // namespace kestrel::platform

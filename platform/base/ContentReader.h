#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/ContentError.h"
#include "platform/base/ContentNode.h"
#include "platform/base/Json.h"

namespace kestrel::platform {

// Reads one content document (a file, a server answer) and collects its problems as
// ContentErrors naming the file, the JSON path and, when the source text is known, the line and
// column. Walk the document with Root() and the typed reads of ContentNode:
//
//   ContentReader reader("levels/level03.json", errors, text);
//   std::optional<Json> doc = reader.Parse();          // syntax errors are reported
//   if (!doc) return;
//   ContentNode root = reader.Root(*doc);
//   root.CheckKeys({"level", "waves"});
//   for (const ContentNode& wave : root["waves"].Elements()) {
//     std::optional<float> t = wave.Float("startTime", Need::Required, {.min = 0});
//   }
//
// Both the reader and the document must outlive the nodes.
class ContentReader {
 public:
  // `source` is the text the document came from; without it errors carry no line or column.
  ContentReader(std::string file, ContentErrors& errors, std::string source = {});

  // Parses the source with `limits`; a syntax error or a refusal is reported (once, with line
  // and column) and gives nullopt.
  std::optional<Json> Parse(const JsonLimits& limits = {});

  ContentNode Root(const Json& document);

  // Records a problem at `jsonPath`, placing it in the source at that value, or at the nearest
  // enclosing one when the text does not hold the path.
  void Error(std::string jsonPath, std::string message);

  const std::string& file() const { return file_; }
  const std::string& source() const { return source_; }
  // Problems recorded through this reader so far.
  size_t errorCount() const { return errors_.size() - before_; }

 private:
  std::string file_;
  ContentErrors& errors_;
  std::string source_;
  size_t before_;
};

// Reads a content file and parses it; a missing file or a syntax error is appended to `errors`
// (naming the file once) and gives nullopt. `text`, when given, receives the file's text so a
// ContentReader can place later errors.
std::optional<Json> LoadContentJson(const std::string& file, ContentErrors& errors,
                                    std::string* text = nullptr, const JsonLimits& limits = {});

}  // namespace kestrel::platform

/*
 * Reads, lists and replaces content files by their file system paths, and picks the folder they
 * are in. Failures come back as an Error or failed Status that starts with the path concerned.
 */
#include "platform/base/ContentFile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace kestrel::platform {

Result<std::string> ReadContentFile(const std::filesystem::path& path) {
  std::error_code ec;
  // With an error code this gives false instead of throwing, so a folder or an unreachable path is
  // reported here too.
  if (!std::filesystem::is_regular_file(path, ec)) {
    return Error{path.string() + ": no such file"};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return Error{path.string() + ": cannot be opened for reading"};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad())
    return Error{path.string() + ": read failed"};
  return text.str();
}

Result<std::vector<std::filesystem::path>> ListContentFiles(const std::filesystem::path& folder,
                                                            std::string_view extension) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    return Error{folder.string() + ": not a folder"};
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file(ec) && entry.path().extension() == extension) {
      files.push_back(entry.path());
    }
  }
  if (ec)
    return Error{folder.string() + ": " + ec.message()};
  // Directory order is unspecified; sorting gives each run the same order.
  std::sort(files.begin(), files.end());
  return files;
}

Status WriteContentFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temp = path;
  // Appended to the full name (a.json becomes a.json.tmp), so the file stays in the same folder
  // and a listing of ".json" passes over it.
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out)
      return Error{temp.string() + ": cannot be opened for writing"};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out buffered write errors while the old file is still in place; the block
    // then closes the stream before the rename.
    if (!out.flush())
      return Error{temp.string() + ": write failed"};
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return Error{path.string() + ": cannot be replaced"};
  }
  return {};
}

std::filesystem::path ContentFolder(const std::filesystem::path& fallback) {
  const char* env = std::getenv("KESTREL_CONTENT_DIR");
  // A variable that is set but empty counts as not set.
  if (env != nullptr && *env != '\0')
    return std::filesystem::path(env);
  return fallback;
}

}  // namespace kestrel::platform

/*
 * Writes a whole file by filling a temporary one and renaming it over the target, and tells
 * whether a stream is a terminal.
 */
#include "platform/base/OutputFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace kestrel::platform {

Status WriteOutputFile(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ec;
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec)
      return Error{path.parent_path().string() + ": cannot create the folder: " + ec.message()};
  }
  // Appends to the full name, so report.csv uses report.csv.tmp in the same folder; rename cannot
  // cross filesystems.
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    // The inner scope closes the stream before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out)
      return Error{temporary.string() + ": cannot open for writing: " + std::strerror(errno)};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Pushes buffered bytes out so a failed write shows in the check below.
    out.flush();
    if (!out) {
      std::filesystem::remove(temporary, ec);
      return Error{temporary.string() + ": write failed"};
    }
  }
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    return Error{path.string() + ": cannot replace: " + ec.message()};
  }
  return {};
}

bool IsTerminal(std::FILE* stream) {
  return stream != nullptr && isatty(fileno(stream)) == 1;
}

}  // namespace kestrel::platform

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

// The application's persistent data folder. Every name is relative to it: absolute names,
// ".." or "." components, empty components, backslashes and NUL bytes are refused with an
// Error, so a name that arrives from outside can never reach another folder. Names may have
// subfolders ("cache/a.json"); missing subfolders are created on write. Files written here are
// readable only by their owner (0600), the folder itself is created 0700.
namespace kestrel::platform {

// Points the data folder elsewhere (created on first use). Stores that cache a file's content
// (the preferences) start over from the new folder.
void SetDataFolder(std::filesystem::path folder);
// KESTREL_DATA_DIR when set; else $XDG_DATA_HOME/kestrel (when absolute); else
// $HOME/.local/share/kestrel.
const std::filesystem::path& DataFolderPath();
// Changes every time SetDataFolder is called.
uint64_t DataFolderGeneration();

// The full path of a name inside the data folder, or the reason the name is refused.
Result<std::filesystem::path> DataFilePath(std::string_view name);

Result<std::string> ReadFile(std::string_view name);
// Replaces the whole file. With flushToDevice the data is on the device when this returns.
Status WriteFile(std::string_view name, std::string_view bytes, bool flushToDevice = false);
// Writes a temporary file beside the target, flushes it, renames it over the target and
// flushes the folder: after a crash the file holds either the old or the new content.
Status WriteFileAtomic(std::string_view name, std::string_view bytes);
// Copies through WriteFileAtomic, so the copy is never half written.
Status CopyFile(std::string_view from, std::string_view to);
// Deleting a file that does not exist succeeds.
Status DeleteFile(std::string_view name);
// Atomically replaces `to` when it exists. With flushFolder the new names are on the device
// when this returns; without, a later rename or FlushFolder() in the same folder makes them so
// (a caller chaining renames flushes once, after the last).
Status RenameFile(std::string_view from, std::string_view to, bool flushFolder = true);
bool FileExists(std::string_view name);
Result<int64_t> FileSize(std::string_view name);
Status FlushFile(std::string_view name);
Status FlushFolder();

// For tests: a fresh temporary folder becomes the data folder for the lifetime of this object;
// afterwards the previous folder is restored and the temporary one removed with its content.
class ScopedTempDataFolder {
 public:
  ScopedTempDataFolder();
  ~ScopedTempDataFolder();
  ScopedTempDataFolder(const ScopedTempDataFolder&) = delete;
  ScopedTempDataFolder& operator=(const ScopedTempDataFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
  bool previousWasSet_;
};

}  // namespace kestrel::platform

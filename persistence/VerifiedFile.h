#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Result.h"

namespace kestrel {

// A file in the data folder that is replaced so that a crash at any moment leaves either the
// new content or the last good one, with a copy of the good content before that as a backup:
//
//   1. the bytes go to the temporary file, which is flushed to the device;
//   2. the temporary file is read back and must pass `isValid`, else the write stops there
//      (the temporary file is left for inspection; main and backup are untouched);
//   3. when the main file passes `isValid`, it is renamed over the backup; a damaged main file
//      never replaces the backup;
//   4. the temporary file is renamed over the main file, and the folder is flushed once;
//   5. the main file is read back and must pass `isValid`.
//
// After a complete write the files are what copying would give (backup = the previous good
// content). A crash between steps 3 and 4 leaves no main file and the last good content in the
// backup, so "main, else backup" still finds it; at no moment is either file half written.
//
// Reading is the caller's: try `main`, then `backup`. `isValid` sees the whole file content.
// Used by the offline save file and the owned-cards file.
class VerifiedFile {
 public:
  using Validator = std::function<bool(std::string_view content)>;

  // Names are relative to the data folder; `temp` defaults to main + ".tmp".
  VerifiedFile(std::string main, std::string backup, Validator isValid, std::string temp = "");

  const std::string& mainName() const { return main_; }
  const std::string& backupName() const { return backup_; }
  const std::string& tempName() const { return temp_; }

  platform::Status Write(std::string_view content) const;
  // The file exists, can be read, and passes the validator.
  bool IsValid(std::string_view name) const;

  // Renames a damaged file to "<name>.damaged-<n>" (the first free n from 1), so it is kept
  // for inspection and never written over; returns the new name.
  static platform::Result<std::string> MoveAside(std::string_view name);

 private:
  std::string main_;
  std::string backup_;
  std::string temp_;
  Validator isValid_;
};

}  // namespace kestrel

#include "persistence/VerifiedFile.h"

#include "platform/base/DataFolder.h"

namespace kestrel {

using platform::Error;
using platform::Result;
using platform::Status;

VerifiedFile::VerifiedFile(std::string main, std::string backup, Validator isValid,
                           std::string temp)
    : main_(std::move(main)),
      backup_(std::move(backup)),
      temp_(temp.empty() ? main_ + ".tmp" : std::move(temp)),
      isValid_(std::move(isValid)) {}

bool VerifiedFile::IsValid(std::string_view name) const {
  if (!platform::FileExists(name))
    return false;
  Result<std::string> content = platform::ReadFile(name);
  return content && isValid_(*content);
}

Status VerifiedFile::Write(std::string_view content) const {
  if (Status s = platform::WriteFile(temp_, content, /*flushToDevice=*/true); !s)
    return s;
  if (!IsValid(temp_))
    return Error{temp_ + ": the written file did not read back as valid"};
  // Renames, not copies: each is atomic, so no file is ever half written, and the good main
  // content moves to the backup without being written again. Between the two renames there is
  // no main file; a reader then finds the same good content in the backup.
  //
  // One folder flush, after both renames, is enough. Until it, a power cut can keep any prefix
  // of the two renames (the file system journals them in order): none (main = the old good
  // content, the temporary file is left over), the first (no main, the old content in the
  // backup) or both; should a file system keep the second without the first, main is the new,
  // already flushed content. Each state reads as the new or the previous save. The flush is
  // what makes the write durable before this returns.
  if (IsValid(main_)) {
    if (Status s = platform::RenameFile(main_, backup_, /*flushFolder=*/false); !s)
      return s;
  }
  if (Status s = platform::RenameFile(temp_, main_, /*flushFolder=*/true); !s)
    return s;
  if (!IsValid(main_))
    return Error{main_ + ": the replaced file did not read back as valid"};
  return Status::Ok();
}

Result<std::string> VerifiedFile::MoveAside(std::string_view name) {
  for (int n = 1; n < 1000; ++n) {
    std::string target = std::string(name) + ".damaged-" + std::to_string(n);
    if (platform::FileExists(target))
      continue;
    if (Status s = platform::RenameFile(name, target); !s)
      return s.error();
    return target;
  }
  return Error{std::string(name) + ": too many damaged copies kept; not moved"};
}

}  // namespace kestrel

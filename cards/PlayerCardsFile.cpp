/*
 * Keeps the owned cards in a main file, a backup and a temporary file. Load and Save both sort a
 * file into one of four outcomes with ReadOne and hand a damaged one to MoveAside. They share
 * blockedReason_: Load clears it first, a file that Load cannot read or MoveAside cannot rename
 * sets it, and Save then refuses until Load runs again.
 */
#include "cards/PlayerCardsFile.h"

#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"

namespace kestrel {

using platform::Error;
using platform::Status;

// Existence is tested first so that a failed read means Unreadable and not Missing; Damaged means
// the text was read but did not parse. `out` changes only on Good, and `problem` is set only for
// Unreadable and Damaged.
PlayerCardsFile::Read PlayerCardsFile::ReadOne(std::string_view name, PlayerProgressData& out,
                                               std::string& problem, std::string* bytes) {
  if (!platform::FileExists(name))
    return Read::Missing;
  platform::Result<std::string> text = platform::ReadFile(name);
  if (!text) {
    problem = text.error().message;
    return Read::Unreadable;
  }
  platform::Result<PlayerProgressData> parsed = ParsePlayerProgress(*text, name);
  if (!parsed) {
    problem = parsed.error().message;
    return Read::Damaged;
  }
  out = std::move(*parsed);
  // The text can be given away here because the parsed records hold their own strings.
  if (bytes != nullptr)
    *bytes = std::move(*text);
  return Read::Good;
}

// With ".damaged-1" and ".damaged-2" already taken, the file becomes ".damaged-3". Only the first
// free name is tried: if that rename fails, the search ends and saves are blocked.
bool PlayerCardsFile::MoveAside(std::string_view name, const std::string& problem) {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = std::string(name) + ".damaged-" + std::to_string(n);
    if (!platform::DataFilePath(aside))
      break;
    if (platform::FileExists(aside))
      continue;
    const Status moved = platform::RenameFile(name, aside);
    if (moved) {
      platform::LogWarning(std::string(name) + " is damaged (" + problem + "); kept as " + aside);
      return true;
    }
    // A non-empty reason is itself the block, tested by Save and saveBlocked(), so both failure
    // exits must set it.
    blockedReason_ = std::string(name) + " is damaged and could not be moved aside (" +
                     moved.error().message + ")";
    platform::LogError(blockedReason_ + "; owned cards will not be saved this run");
    return false;
  }
  blockedReason_ = std::string(name) + " is damaged and there is no free name to move it aside";
  platform::LogError(blockedReason_ + "; owned cards will not be saved this run");
  return false;
}

PlayerCardsFile::Loaded PlayerCardsFile::Load() {
  blockedReason_.clear();
  Loaded loaded;
  std::string problem;

  const Read main = ReadOne(kFileName, loaded.data, problem);
  if (main == Read::Good) {
    loaded.source = Source::Main;
    return loaded;
  }
  // The content is unknown here, so the file stays where it is and the backup is not consulted.
  // Blocking saves keeps this run from replacing it.
  if (main == Read::Unreadable) {
    blockedReason_ = std::string(kFileName) + " could not be read (" + problem + ")";
    platform::LogError(blockedReason_ + "; owned cards will not be saved this run");
    loaded.damaged = true;
    return loaded;
  }
  if (main == Read::Damaged) {
    loaded.damaged = true;
    if (!MoveAside(kFileName, problem))
      return loaded;
  }

  // The main file is absent now: either it never existed, a crash came between the steps of
  // a save, or it was just moved aside.
  PlayerProgressData backup;
  const Read second = ReadOne(kBackupName, backup, problem);
  if (second == Read::Good) {
    loaded.source = Source::Backup;
    // `damaged` tells the caller that nothing could be used, so a good backup clears what the main
    // file set.
    loaded.damaged = false;
    loaded.data = std::move(backup);
    platform::LogWarning(std::string("owned cards restored from ") + std::string(kBackupName));
    // Put the main file back at once: other code tells a returning player by its presence.
    if (const Status restored = platform::CopyFile(kBackupName, kFileName); !restored) {
      platform::LogWarning("could not restore " + std::string(kFileName) + " from the backup (" +
                           restored.error().message + "); the next save writes it");
    }
    return loaded;
  }
  // Without the block the backup would be lost in two saves: the first finds no main file and
  // writes one, the second finds it good and copies it over the backup.
  if (second == Read::Unreadable) {
    blockedReason_ = std::string(kBackupName) + " could not be read (" + problem + ")";
    platform::LogError(blockedReason_ + "; owned cards will not be saved this run");
    loaded.damaged = true;
  } else if (second == Read::Damaged) {
    loaded.damaged = true;
    // The result is not needed: the load is empty either way, and a failed move has already
    // blocked saves.
    MoveAside(kBackupName, problem);
  }
  // With neither file present `damaged` is still false, so a new player gets an empty result and
  // no error in the log.
  if (loaded.damaged) {
    platform::LogError(
        "no usable owned-cards file: the player starts this run with no cards; "
        "the damaged files are kept beside " +
        std::string(kFileName));
  }
  return loaded;
}

// Every failure after the temporary file is written deletes it again, and the rename comes last,
// so a good main file stays in place until its replacement is complete.
Status PlayerCardsFile::Save(const PlayerProgressData& data) {
  if (!blockedReason_.empty())
    return Error{"not saved: " + blockedReason_};
  const std::string bytes = SerializePlayerProgress(data);

  // 1. The new content, on the device and read back unchanged.
  if (Status written = platform::WriteFile(kTempName, bytes, true); !written) {
    platform::DeleteFile(kTempName);
    return written;
  }
  platform::Result<std::string> readBack = platform::ReadFile(kTempName);
  if (!readBack || *readBack != bytes) {
    platform::DeleteFile(kTempName);
    return Error{"not saved: " + std::string(kTempName) + " did not read back as written" +
                 (readBack ? std::string() : " (" + readBack.error().message + ")")};
  }

  // 2. The main file it replaces becomes the backup, if it is a good one; a main file that
  // is no longer good is moved aside rather than lost.
  PlayerProgressData current;
  std::string problem;
  std::string previous;
  switch (ReadOne(kFileName, current, problem, &previous)) {
    case Read::Good: {
      // The backup receives the bytes as they were read, not a fresh serialization, so members the
      // parser ignores survive in it.
      if (Status kept = platform::WriteFileAtomic(kBackupName, previous); !kept) {
        platform::DeleteFile(kTempName);
        return Error{"not saved: the backup could not be written (" + kept.error().message + ")"};
      }
      break;
    }
    case Read::Damaged:
      if (!MoveAside(kFileName, problem)) {
        platform::DeleteFile(kTempName);
        return Error{"not saved: " + blockedReason_};
      }
      break;
    // Fails this save only: blockedReason_ stays empty, so the next save tries the file again.
    case Read::Unreadable:
      platform::DeleteFile(kTempName);
      return Error{"not saved: " + std::string(kFileName) + " could not be read (" + problem + ")"};
    case Read::Missing:
      break;
  }

  // 3. Replace: the rename is atomic and flushes the folder.
  if (Status replaced = platform::RenameFile(kTempName, kFileName); !replaced) {
    platform::DeleteFile(kTempName);
    return replaced;
  }
  return Status::Ok();
}

}  // namespace kestrel

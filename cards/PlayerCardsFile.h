#pragma once

#include <string>
#include <string_view>

#include "cards/PlayerProgressData.h"
#include "platform/base/Result.h"

namespace kestrel {

// The owned-cards file in the data folder, written so that a crash or a full disk never costs
// the player's collection: each save goes to a temporary file that is flushed to the device
// and read back before it replaces the main file, and the main file it replaces is kept as the
// backup first. A main file that cannot be understood is moved aside (never overwritten) and
// the backup is used in its place.
class PlayerCardsFile {
 public:
  static constexpr std::string_view kFileName = "player_cards.json";
  static constexpr std::string_view kBackupName = "player_cards.backup.json";
  static constexpr std::string_view kTempName = "player_cards.json.tmp";

  enum class Source { None, Main, Backup };

  struct Loaded {
    Source source = Source::None;
    PlayerProgressData data;
    // True when a file was there but none could be used: the player starts empty for this
    // run while the damaged files wait beside the main one.
    bool damaged = false;
  };

  // Reads the main file, else the backup (which then also becomes the main file again).
  // Problems are logged here; the caller logs the outcome.
  Loaded Load();

  // Verified write with backup rotation. Refused while an existing file could be neither
  // read nor moved aside, so that it is never overwritten unseen.
  platform::Status Save(const PlayerProgressData& data);

  bool saveBlocked() const { return !blockedReason_.empty(); }

 private:
  enum class Read { Missing, Good, Damaged, Unreadable };
  // `bytes`, when given, receives the text of a good file.
  Read ReadOne(std::string_view name, PlayerProgressData& out, std::string& problem,
               std::string* bytes = nullptr);
  // To the first free "<name>.damaged-<n>"; false (and saves blocked) when it cannot be moved.
  bool MoveAside(std::string_view name, const std::string& problem);

  std::string blockedReason_;
};

}  // namespace kestrel

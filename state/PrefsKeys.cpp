/*
 * Builds the per-level preference keys from the plain level number: level 3 gives "3" and
 * "3complete".
 */
#include "state/PrefsKeys.h"

#include "platform/base/TextFormat.h"

namespace kestrel::PrefsKeys {

std::string MissionKey(int32_t levelNumber) {
  return platform::FormatInt(levelNumber);
}

std::string LevelCompleteKey(int32_t levelNumber) {
  return platform::FormatInt(levelNumber) + "complete";
}

}  // namespace kestrel::PrefsKeys

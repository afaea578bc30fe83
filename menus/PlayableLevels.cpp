/*
 * Takes the shorter of two lists as the playable range: 12 listed levels and 10 in the table make
 * 1..10. Both sizes are read anew at each call.
 */
#include "menus/PlayableLevels.h"

#include <algorithm>

#include "combat/LevelContent.h"
#include "state/GameManager.h"

namespace kestrel {

int32_t PlayableLevels::Count(int32_t listSize, int32_t tableSize) {
  return std::max(0, std::min(listSize, tableSize));
}

int32_t PlayableLevels::Count() {
  const GameManager* manager = GameManager::instance();
  if (manager == nullptr)
    return 0;
  return Count(manager->LevelCount(), static_cast<int32_t>(LevelContent::Current().table().size()));
}

bool PlayableLevels::Contains(int32_t levelNumber) {
  return levelNumber >= 1 && levelNumber <= Count();
}

int32_t PlayableLevels::Clamp(int32_t levelNumber, int32_t playableCount) {
  // std::clamp needs its upper bound not below the lower, hence the inner max: with 0 playable,
  // level 5 becomes 1.
  return std::clamp(levelNumber, 1, std::max(1, playableCount));
}

int32_t PlayableLevels::Clamp(int32_t levelNumber) {
  return Clamp(levelNumber, Count());
}

}  // namespace kestrel

#pragma once

#include <cstdint>

namespace kestrel {

// Which level numbers can be started: a level needs both its entry in the game manager's
// level list (names, missions) and its entry in the combat scene's level table (map and
// controller). Level numbers are 1-based.
class PlayableLevels {
 public:
  // min(list size, table size); 0 when either is missing.
  static int32_t Count();
  static int32_t Count(int32_t listSize, int32_t tableSize);
  static bool Contains(int32_t levelNumber);

  // `levelNumber` limited to 1..Count() (to 1 when nothing is playable). For values from
  // outside, such as the current level a server answer carries: the menu and the fight then
  // never look for a level that does not exist.
  static int32_t Clamp(int32_t levelNumber);
  static int32_t Clamp(int32_t levelNumber, int32_t playableCount);
};

}  // namespace kestrel

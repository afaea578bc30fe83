#pragma once

#include <cstdint>
#include <vector>

#include "combat/LevelRecords.h"
#include "platform/core/Component.h"

namespace kestrel {

// The combat scene's handler: builds the current level's map and controller from the level
// table when the scene starts.
class GameSceneHandler : public platform::Component {
 public:
  std::vector<LevelDetalis> Levels;  // index = level number - 1; filled from the level content
  // The level built when the scene starts without a game manager (started on its own).
  int32_t standaloneLevel = 1;
  int32_t builtLevel = 0;  // run-time: 0 when nothing was built

  // Builds level `levelNumber`; false (with the reason logged) when it has no entry or was
  // refused.
  bool BuildLevel(int32_t levelNumber);

  void Awake() override;
};

}  // namespace kestrel

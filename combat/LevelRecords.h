#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"

namespace kestrel {

// One mission of a level: authored target and texts, then the progress loaded and saved by the
// mission counters.
struct LevelMission {
  std::string id;  // "M01".."M27"; compared after trimming spaces
  std::string DesFA;
  std::string DesEN;
  int32_t value = 0;
  bool active = false;
  bool claimed = false;
  int32_t currentValue = 0;

  // The id without surrounding spaces ("M05 " -> "M05").
  std::string_view TrimmedId() const;
};

// One entry of the game manager's level list (index = level number - 1).
struct LevelDetaile {
  int32_t level = 0;
  std::string levelName;    // Persian
  std::string levelNameEn;  // English
  // The conversation played before the start panel (a package of content/dialogue), or none.
  std::string dialogue;
  platform::TemplateRef LevelPreview;
  std::vector<LevelMission> LevelMissions;
};

// One entry of the combat scene's level table (index = level number - 1).
struct LevelDetalis {
  platform::TemplateRef LevelMap;
  platform::TemplateRef LevelHandler_;
};

// One unit of a wave, or a follow-up unit released by another unit.
struct EnemyItem {
  platform::TemplateRef Obj;
  std::string Id;  // authoring label only
  int32_t HP = 0;  // authoring value only
  // A wave's own item: seconds of wave time. A follow-up: real seconds after the previous one.
  float StartTime = 0.0f;
  platform::Handle<platform::GameObject> Path;  // its children are the waypoints
  platform::Handle<platform::GameObject> StartShootingPostion;
  std::vector<EnemyItem> Secend;
};

// One wave of a level.
struct EnemyWave {
  int32_t id = 0;
  float time_ = 0.0f;
  bool comeSooner = false;
  int32_t comeSoonerId = 0;
  bool checkLastWave = false;
  int32_t CheckId = -1;
  // Run-time.
  int32_t currentIndex = 0;
  float currentTimer = 0.0f;
  int32_t killCount = 0;
  // Units of this wave that left the fight without being killed (eaten by the friendly unit's
  // trigger, a fuel truck blowing itself up): they can no longer be killed, so the wave must
  // not wait for them.
  int32_t removedCount = 0;
  bool finish = false;
  bool routineStarted = false;
  std::vector<EnemyItem> enemyItems;
};

}  // namespace kestrel

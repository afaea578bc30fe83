#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrel {

// The stored form of one mission of a level.
struct MissionData {
  std::string id;
  bool active = false;
  bool claimed = false;
  int32_t currentValue = 0;

  friend bool operator==(const MissionData&, const MissionData&) = default;
};

// The stored form of one level's missions, in the order of the level's authored missions.
struct MissionList {
  std::vector<MissionData> missions;

  friend bool operator==(const MissionList&, const MissionList&) = default;
};

}  // namespace kestrel

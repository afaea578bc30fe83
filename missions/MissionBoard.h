#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "combat/LevelRecords.h"

// The mission board's rules for one level's missions (the menu screens draw them): load the
// stored record, choose the active missions, claim a completed one and save.
namespace kestrel {

inline constexpr int32_t kMissionClaimGold = 25;

// Loads the level's stored record onto its missions and makes the first three unclaimed ones
// active.
void PrepareMissionBoard(int32_t level, std::vector<LevelMission>& missions);

// Claims the first mission with `id` that is not yet claimed: 25 gold through the game manager
// and the mission becomes claimed. In every case the level's record is then stored, the board's
// active missions are chosen again and the record is sent to the backend. True when a mission
// was claimed (a second tap on the same tile claims nothing).
bool ClaimMission(int32_t level, std::vector<LevelMission>& missions, std::string_view id);

// Stores the level's missions in the current form and sends them (a failure to send changes
// nothing here).
void SaveMissionBoard(int32_t level, const std::vector<LevelMission>& missions);

}  // namespace kestrel

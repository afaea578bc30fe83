/*
 * Works on the caller's mission list and keeps no state; storage and selection come from the
 * MissionStore templates.
 */
#include "missions/MissionBoard.h"

#include "missions/MissionStore.h"
#include "state/GameManager.h"
#include "state/GameServices.h"

namespace kestrel {

void PrepareMissionBoard(int32_t level, std::vector<LevelMission>& missions) {
  LoadStoredMissions(level, missions);
  ChooseActiveMissions(missions);
}

bool ClaimMission(int32_t level, std::vector<LevelMission>& missions, std::string_view id) {
  bool claimed = false;
  for (LevelMission& m : missions) {
    if (m.id != id)
      continue;
    if (!m.claimed) {
      if (GameManager* manager = GameManager::instance())
        manager->AddGold(kMissionClaimGold);
      // Set even without a game manager, in which case no gold is paid.
      m.claimed = true;
      claimed = true;
    }
    break;
  }
  // Stored before the new choice, so the record holds the previous active flags;
  // PrepareMissionBoard computes them afresh after loading.
  SaveMissionBoard(level, missions);
  ChooseActiveMissions(missions);
  return claimed;
}

void SaveMissionBoard(int32_t level, const std::vector<LevelMission>& missions) {
  StoreMissions(level, ToMissionList(missions));
  if (BackendClient* backend = GameServices::Current().backend)
    backend->UpdateMissions(level);
}

}  // namespace kestrel

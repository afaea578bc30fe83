#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>

#include "combat/MissionCounters.h"
#include "combat/EnemyType.h"
#include "platform/base/BlockHeap.h"
#include "platform/core/Component.h"

namespace kestrel {

// The 27 mission counters of one fight, raised by the player's kills and the outcome, and the
// store of the level's mission values when the fight ends. One per combat scene.
class MissionHandler : public platform::Component, public MissionCounters {
 public:
  // Weapon kinds of RegisterKill.
  static constexpr int kBullet = 1;
  static constexpr int kRocket = 2;
  static constexpr int kHeavyWeapon = 3;

  static MissionHandler* Instance();

  int32_t M01 = 0, M02 = 0, M03 = 0, M04 = 0, M05 = 0, M06 = 0, M07 = 0, M08 = 0, M09 = 0;
  int32_t M10 = 0, M11 = 0, M12 = 0, M13 = 0, M14 = 0, M15 = 0, M16 = 0, M17 = 0, M18 = 0;
  int32_t M19 = 0, M20 = 0, M21 = 0, M22 = 0, M23 = 0, M24 = 0, M25 = 0, M26 = 0, M27 = 0;

  // Counter name -> counter, for writing and for reading.
  std::map<std::string, int32_t MissionHandler::*, std::less<>> setters;
  std::map<std::string, int32_t MissionHandler::*, std::less<>> getters;
  // One entry per killing shot, added all fight long: entries live in the block heap.
  std::unordered_set<std::string, std::hash<std::string>, std::equal_to<std::string>,
                     platform::BlockAllocator<std::string>>
      singleShotKilledIds;
  bool done = false;
  // Kills reported in this fight by unit kind (for the fight summary).
  std::array<int32_t, kEnemyTypeCount> killsByKind{};

  // One enemy killed by the player's weapon of `weaponType` (1 bullet, 2 rocket, 3 heavy
  // weapon); `enemyHpAtDeath` is its hit points before the fatal hit, `id` the shot id ("B",
  // "M" or "H" followed by the gun's ammunition count after the shot).
  void RegisterKill(int weaponType, EnemyType enemyType, float enemyHpAtDeath, std::string_view id);
  void SetM01() override;
  // The counter's value; 0 with a warning for a name that is no counter.
  int32_t Get(std::string_view missionId) const;
  void Set(std::string_view missionId, int32_t value) override;
  // Stores the values of the level's active missions, at most once per fight.
  void UpdateActiveMissionValues() override;
  void SendToServer();

  void Awake() override;
  void OnDestroy() override;
};

void RegisterMissionComponents();

}  // namespace kestrel

/*
 * Counts what the player does in one fight and folds the result into the level's missions when it
 * ends. Awake claims the single instance, maps the names "M01" to "M27" to counter members and
 * installs the object as the MissionCounters. Kills then raise the counters directly, while other
 * code can reach them by name through Get and Set. UpdateActiveMissionValues closes the fight: it
 * merges the counters into the active missions, stores the record and notifies the backend.
 */
#include "missions/MissionHandler.h"

#include "combat/LevelHandler.h"
#include "combat/LevelRecords.h"
#include "missions/MissionStore.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SingleInstance.h"
#include "state/GameManager.h"
#include "state/GameServices.h"

namespace kestrel {

using platform::SingleInstance;

namespace {
// Full health: the hit points just before the fatal hit were at least this.
constexpr float kFullHealth = 99.9f;
}  // namespace

MissionHandler* MissionHandler::Instance() {
  return SingleInstance<MissionHandler>::Get();
}

void MissionHandler::Awake() {
  // An instance that fails to claim the slot stops here with empty name maps and is never
  // installed.
  if (!SingleInstance<MissionHandler>::Claim(*this))
    return;
  // The order matters: the loop below builds each name from the array index, so entry 0 must be
  // M01 and entry 26 must be M27.
  int32_t MissionHandler::*const counters[] = {
      &MissionHandler::M01, &MissionHandler::M02, &MissionHandler::M03, &MissionHandler::M04,
      &MissionHandler::M05, &MissionHandler::M06, &MissionHandler::M07, &MissionHandler::M08,
      &MissionHandler::M09, &MissionHandler::M10, &MissionHandler::M11, &MissionHandler::M12,
      &MissionHandler::M13, &MissionHandler::M14, &MissionHandler::M15, &MissionHandler::M16,
      &MissionHandler::M17, &MissionHandler::M18, &MissionHandler::M19, &MissionHandler::M20,
      &MissionHandler::M21, &MissionHandler::M22, &MissionHandler::M23, &MissionHandler::M24,
      &MissionHandler::M25, &MissionHandler::M26, &MissionHandler::M27};
  for (size_t i = 0; i < std::size(counters); ++i) {
    // Pads to two digits: index 8 gives "M09" and index 9 gives "M10".
    const std::string name = (i < 9 ? "M0" : "M") + std::to_string(i + 1);
    setters[name] = counters[i];
    getters[name] = counters[i];
  }
  MissionCounters::Install(this);
}

void MissionHandler::OnDestroy() {
  MissionCounters::Uninstall(this);
  SingleInstance<MissionHandler>::Release(*this);
}

// The cast drops the fraction, so 37.6 counts as 37. Without a level handler the last value stays.
void MissionHandler::SetM01() {
  if (LevelHandler* level = LevelHandler::instance())
    M01 = static_cast<int32_t>(level->progressPercent);
}

// One kill can raise several counters. A rocket kill of a Tank01 at full health raises M02, M07,
// M08, M11, M18 and M20, and M04 as well if the shot id has killed before.
void MissionHandler::RegisterKill(int weaponType, EnemyType enemyType, float hp,
                                  std::string_view id) {
  SetM01();
  M02 += 1;
  const auto kind = static_cast<size_t>(enemyType);
  // Guards the array against an enum value outside its range; a negative one becomes a huge size_t
  // and fails the test too.
  if (kind < killsByKind.size())
    killsByKind[kind] += 1;
  // The insert fails when this shot id already has a kill, so the second and each later kill by
  // one shot add to M04, but the first does not.
  if (!singleShotKilledIds.emplace(id).second)
    M04 += 1;
  const bool bullet = weaponType == kBullet;
  const bool rocket = weaponType == kRocket;
  const bool heavy = weaponType == kHeavyWeapon;
  const bool fullHealth = hp >= kFullHealth;
  if (rocket)
    M07 += 1;
  // There is no default case: a type not listed raises only the counters above.
  switch (enemyType) {
    case EnemyType::Soldier:
      if (bullet) {
        M03 += 1;
      } else if (rocket) {
        if (fullHealth)
          M05 += 1;
        M09 += 1;
      }
      break;
    case EnemyType::Gunship:
    case EnemyType::HelicopterCarryer:
      M22 += 1;
      break;
    case EnemyType::Tank01:
      M08 += 1;
      if (rocket) {
        if (fullHealth)
          M11 += 1;
        M20 += 1;
      }
      M18 += 1;
      break;
    case EnemyType::Tank02:
      M21 += 1;
      if (bullet)
        M12 += 1;
      M18 += 1;
      break;
    case EnemyType::Tank03:
    case EnemyType::Tank04:
      M13 += 1;
      if (rocket) {
        M10 += 1;
        M15 += 1;
      }
      M18 += 1;
      break;
    case EnemyType::TruckSoldier:
      if (fullHealth) {
        M14 += 1;
        // Nested on purpose of the count: M16 needs both full health and the heavy weapon, while
        // M14 needs full health alone.
        if (heavy)
          M16 += 1;
      }
      M18 += 1;
      break;
    case EnemyType::TruckFuel:
      if (rocket)
        M17 += 1;
      M18 += 1;
      break;
    case EnemyType::TruckSSMS:
      if (rocket)
        M19 += 1;
      M18 += 1;
      break;
    case EnemyType::Boat:
      M23 += 1;
      break;
    case EnemyType::Ship:
      M24 += 1;
      break;
    case EnemyType::Torpidor:
      M25 += 1;
      break;
    case EnemyType::QuadCopter:
      M26 += 1;
      break;
    case EnemyType::Drons:
      M27 += 1;
      break;
  }
}

// The map's transparent std::less<> lets a string_view be looked up without building a string.
int32_t MissionHandler::Get(std::string_view missionId) const {
  auto it = getters.find(missionId);
  if (it == getters.end()) {
    platform::LogWarning("Mission ID not found: " + std::string(missionId));
    return 0;
  }
  return this->*(it->second);
}

void MissionHandler::Set(std::string_view missionId, int32_t value) {
  auto it = setters.find(missionId);
  if (it == setters.end()) {
    platform::LogWarning("Invalid mission ID: " + std::string(missionId));
    return;
  }
  this->*(it->second) = value;
}

void MissionHandler::UpdateActiveMissionValues() {
  if (done)
    return;
  // Set before the lookups, so a fight whose level record is not found is not tried again.
  done = true;
  GameManager* manager = GameManager::instance();
  LevelDetaile* level = manager != nullptr ? manager->CurrentLevelDetaile() : nullptr;
  if (level == nullptr) {
    platform::LogWarning("No level record for level " +
                         std::to_string(manager ? manager->currentlevel : 0) +
                         "; mission values not stored.");
    return;
  }
  for (LevelMission& mission : level->LevelMissions) {
    if (!mission.active)
      continue;
    // Counter names match exactly, so blanks around an authored id would make the lookup fail and
    // yield 0.
    const std::string_view id = platform::Trim(mission.id);
    int32_t v = Get(id);
    // M01 and M06 replace the stored value with this fight's; the others add up over fights. A
    // stored 12 and 5 from this fight become 17.
    if (id != "M01" && id != "M06")
      v += mission.currentValue;
    mission.currentValue = v;
  }
  // Stored first, because the backend call passes only the level number and not the values.
  StoreMissions(manager->currentlevel, ToMissionList(level->LevelMissions));
  SendToServer();
}

void MissionHandler::SendToServer() {
  GameManager* manager = GameManager::instance();
  BackendClient* backend = GameServices::Current().backend;
  if (manager == nullptr || backend == nullptr)
    return;
  backend->UpdateMissions(manager->currentlevel);
}

void RegisterMissionComponents() {
  platform::ComponentRegistry::Instance().Register<MissionHandler>("MissionHandler");
}

}  // namespace kestrel

#include "hud/SuperWeaponsList.h"

#include <algorithm>
#include <array>

#include "cards/CardAbilityDispatch.h"
#include "cards/CardSlots.h"
#include "cards/PlayerCardManager.h"
#include "combat/CombatHud.h"
#include "combat/LevelHandler.h"
#include "hud/BtnSuperWeapon.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "weapons/DroneWeaponsController.h"

namespace kestrel {

using platform::LogError;
using platform::SingleInstance;

namespace {

constexpr std::array<AbilityEntry<SuperWeaponsList>, 9> kAbilities = {{
    {"RE01", &SuperWeaponsList::RE01},
    {"RE02", &SuperWeaponsList::RE02},
    {"RE05", &SuperWeaponsList::RE05},
    {"RE11", &SuperWeaponsList::RE11},
    {"SU02", &SuperWeaponsList::SU02},
    {"SU03", &SuperWeaponsList::SU03},
    {"SU05", &SuperWeaponsList::SU05},
    {"SU13", &SuperWeaponsList::SU13},
    {"SU14", &SuperWeaponsList::SU14},
}};

constexpr float kHealCap = 1000.0f;
constexpr int kMaxSlotIndex = 9;

}  // namespace

SuperWeaponsList* SuperWeaponsList::instance() {
  return SingleInstance<SuperWeaponsList>::Get();
}

void SuperWeaponsList::Awake() {
  SingleInstance<SuperWeaponsList>::Claim(*this);
}

void SuperWeaponsList::OnDestroy() {
  SingleInstance<SuperWeaponsList>::Release(*this);
}

std::vector<std::string> SuperWeaponsList::EquippedInOrder() {
  const auto reinforcements = CardSlots::Keys(Item::Reinforcement);
  const auto superWeapons = CardSlots::Keys(Item::SuperWeapon);
  std::vector<std::string> ids;
  for (size_t i = 0; i < kMaxSlotIndex; ++i) {
    for (auto keys : {reinforcements, superWeapons}) {
      if (i >= keys.size())
        continue;
      std::string id = platform::PlayerPrefs::GetString(keys[i]);
      if (!TrimAbilityName(id).empty())
        ids.push_back(std::move(id));
    }
  }
  return ids;
}

void SuperWeaponsList::Start() {
  platform::GameObject* parent = list.Get();
  if (parent == nullptr || weapon.empty())
    return;
  for (const std::string& id : EquippedInOrder()) {
    platform::GameObject* button = platform::Instantiate(
        weapon.name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), &parent->transform());
    if (button == nullptr)
      continue;
    if (BtnSuperWeapon* btn = button->GetComponent<BtnSuperWeapon>())
      btn->setinfo(id);
  }
}

bool SuperWeaponsList::use(std::string_view id) {
  if (TrimAbilityName(id).empty())
    return false;
  platform::LogInfo("[SuperWeapons] Trying to use: " + std::string(id));
  return TryInvoke(id);
}

bool SuperWeaponsList::TryInvoke(std::string_view methodName) {
  keep_ = false;
  const AbilityLookup found = DispatchAbility(*this, kAbilities, methodName);
  if (found == AbilityLookup::Blank)
    return false;
  if (found == AbilityLookup::NotFound)
    LogError("Method '" + std::string(methodName) + "' not found in SuperWeaponsList!");
  if (CombatHud* hud = CombatHud::Current())
    hud->SetAmmoText();
  return !keep_;
}

void SuperWeaponsList::Heal(std::string_view id) {
  LevelHandler* level = LevelHandler::instance();
  const std::optional<float> v = OwnedCardValue1(id);
  if (level == nullptr || !v)
    return;
  if (level->friendlyCurrentHp < kHealCap)
    level->friendlyCurrentHp = std::min(level->friendlyCurrentHp + *v, kHealCap);
  if (CombatHud::Current() != nullptr)
    level->SetFirendlyHpBar();
}

// The air strike and the helicopter come with the support units; until they exist a press
// says so and leaves the button for a later try.
void SuperWeaponsList::NotBuilt(std::string_view id, std::string_view weaponName) {
  LogError("Error in " + std::string(id) + ": the " + std::string(weaponName) + " is not built");
  keep_ = true;
}

void SuperWeaponsList::RE01() {
  Heal("RE01");
}

void SuperWeaponsList::RE02() {
  Heal("RE02");
}

void SuperWeaponsList::RE05() {
  if (!OwnedCardValue1("RE05") || DroneWeaponsController::instance() == nullptr)
    return;
  NotBuilt("RE05", "air strike");
}

void SuperWeaponsList::RE11() {
  const PlayerCardManager* cards = PlayerCardManager::Instance();
  std::optional<RuntimeCard> card = cards ? cards->GetOwnedCardById("RE11") : std::nullopt;
  if (!card || DroneWeaponsController::instance() == nullptr)
    return;
  // A card without values has no damage to strike with: the press is not spent.
  if (card->card().Value1Number.empty()) {
    LogError("Error in RE11: the card has no value to strike with");
    keep_ = true;
    return;
  }
  NotBuilt("RE11", "air strike");
}

void SuperWeaponsList::SU02() {
  DroneWeaponsController* weapons = DroneWeaponsController::instance();
  if (const std::optional<float> v = OwnedCardValue1("SU02"); weapons != nullptr && v)
    weapons->HyperSonicMissileShoot(*v);
}

void SuperWeaponsList::SU03() {
  DroneWeaponsController* weapons = DroneWeaponsController::instance();
  if (const std::optional<float> v = OwnedCardValue1("SU03"); weapons != nullptr && v)
    weapons->HyperSonicMissileShoot(*v);
}

void SuperWeaponsList::SU05() {
  DroneWeaponsController* weapons = DroneWeaponsController::instance();
  if (const std::optional<float> v = OwnedCardValue1("SU05"); weapons != nullptr && v)
    weapons->OrderToMultipleMissiles(*v);
}

void SuperWeaponsList::SU13() {
  if (!OwnedCardValue1("SU13") || DroneWeaponsController::instance() == nullptr)
    return;
  NotBuilt("SU13", "air strike");
}

void SuperWeaponsList::SU14() {
  DroneWeaponsController* weapons = DroneWeaponsController::instance();
  if (const std::optional<float> v = OwnedCardValue1("SU14"); weapons != nullptr && v)
    weapons->ClusterMissileShoot(*v);
}

}  // namespace kestrel

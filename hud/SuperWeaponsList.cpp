/*
 * Builds the HUD buttons for the equipped cards and runs a card's ability when asked. Start reads
 * the card ids from the saved slots and creates one button for each; use later takes such an id
 * and finds the member function of the same name through kAbilities. The abilities return nothing,
 * so they report a press that must not be spent through keep_, which TryInvoke clears before and
 * reads after the call.
 */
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

// Maps a card id to its ability. A new card needs an entry here and a larger array size; too large
// a size would leave empty entries at the end.
constexpr std::array<AbilityEntry<SuperWeaponsList>, 10> kAbilities = {{
    {"RE01", &SuperWeaponsList::RE01},
    {"RE02", &SuperWeaponsList::RE02},
    {"RE05", &SuperWeaponsList::RE05},
    {"RE07", &SuperWeaponsList::RE07},
    {"RE11", &SuperWeaponsList::RE11},
    {"SU02", &SuperWeaponsList::SU02},
    {"SU03", &SuperWeaponsList::SU03},
    {"SU05", &SuperWeaponsList::SU05},
    {"SU13", &SuperWeaponsList::SU13},
    {"SU14", &SuperWeaponsList::SU14},
}};

constexpr float kHealCap = 1000.0f;
// A helicopter card without a second value stays this long.
constexpr float kDefaultHelicopterSeconds = 20.0f;
// Used as an exclusive bound, so the slots read are indexes 0 to 8.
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
  // Walks both slot lists side by side and skips blank slots without leaving a gap. Reinforcements
  // A, blank, B with super weapons S, T give A, S, T, B.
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
    // The desktop binds a key to the support helicopter's button by this name.
    if (IsHelicopterCard(id))
      button->SetName(std::string(kSupportHelicopterButton));
  }
}

bool SuperWeaponsList::use(std::string_view id) {
  // A blank id is turned away before anything is logged, and the press is not spent.
  if (TrimAbilityName(id).empty())
    return false;
  platform::LogInfo("[SuperWeapons] Trying to use: " + std::string(id));
  return TryInvoke(id);
}

bool SuperWeaponsList::TryInvoke(std::string_view methodName) {
  // Cleared on each call, so a failed launch from an earlier press cannot keep this button.
  keep_ = false;
  const AbilityLookup found = DispatchAbility(*this, kAbilities, methodName);
  if (found == AbilityLookup::Blank)
    return false;
  // An unknown name is logged but does not end the call: the ammo texts are refreshed and, with
  // keep_ still false, the result is true.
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
  // Health stops at the cap: 900 plus a value of 250 becomes 1000, not 1150. Health already at or
  // above the cap is left alone, since the min would otherwise lower it.
  if (level->friendlyCurrentHp < kHealCap)
    level->friendlyCurrentHp = std::min(level->friendlyCurrentHp + *v, kHealCap);
  if (CombatHud::Current() != nullptr)
    level->SetFirendlyHpBar();
}

void SuperWeaponsList::RE01() {
  Heal("RE01");
}

void SuperWeaponsList::RE02() {
  Heal("RE02");
}

bool SuperWeaponsList::IsHelicopterCard(std::string_view id) {
  return TrimAbilityName(id) == "RE07";
}

// A launch that made nothing (a missing template) leaves the button for a later try.
void SuperWeaponsList::Launched(std::string_view id, const platform::GameObject* made) {
  if (made != nullptr)
    return;
  LogError("Error in " + std::string(id) + ": nothing was launched");
  keep_ = true;
}

void SuperWeaponsList::RE05() {
  DroneWeaponsController* weapons = DroneWeaponsController::instance();
  // The card value is looked up in the condition, and the order goes out only if both the value
  // and the weapons controller exist.
  if (const std::optional<float> v = OwnedCardValue1("RE05"); weapons != nullptr && v)
    Launched("RE05", weapons->OrderToAirCraft(false, *v));
}

void SuperWeaponsList::RE07() {
  const PlayerCardManager* cards = PlayerCardManager::Instance();
  std::optional<RuntimeCard> card = cards ? cards->GetOwnedCardById("RE07") : std::nullopt;
  DroneWeaponsController* weapons = DroneWeaponsController::instance();
  if (!card || weapons == nullptr)
    return;
  const std::vector<float>& seconds = card->card().Value2Number;
  float combatDuration = kDefaultHelicopterSeconds;
  if (!seconds.empty()) {
    // Level 1 reads the first entry. The index is clamped, so with three entries level 5 uses the
    // third and level 0 the first. The list must not be empty here, or the upper bound would fall
    // below the lower one.
    const size_t at = static_cast<size_t>(
        std::clamp<int32_t>(card->currentLevel - 1, 0, static_cast<int32_t>(seconds.size()) - 1));
    combatDuration = seconds[at];
  }
  Launched("RE07", weapons->SummonHelicopter(card->GetCurrentValue1(), combatDuration, true));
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
  // The level is read without clamping: a level past the list is an error, not the last entry.
  const std::vector<float>& values = card->card().Value1Number;
  // Levels count from 1 and entries from 0: with three values, levels 1 to 3 are accepted, while 0
  // and 4 are logged and leave the button unspent.
  const int32_t index = card->currentLevel - 1;
  if (index < 0 || index >= static_cast<int32_t>(values.size())) {
    LogError("Error in RE11: level " + std::to_string(card->currentLevel) +
             " lies beyond the card's " + std::to_string(values.size()) + " values");
    keep_ = true;
    return;
  }
  Launched("RE11", DroneWeaponsController::instance()->OrderToAirCraft(
                       false, values[static_cast<size_t>(index)]));
}

// Does not go through Launched, so keep_ stays false and the press counts as spent. The same holds
// for SU03, SU05 and SU14.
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
  DroneWeaponsController* weapons = DroneWeaponsController::instance();
  if (const std::optional<float> v = OwnedCardValue1("SU13"); weapons != nullptr && v)
    Launched("SU13", weapons->OrderToAirCraft(true, *v));
}

void SuperWeaponsList::SU14() {
  DroneWeaponsController* weapons = DroneWeaponsController::instance();
  if (const std::optional<float> v = OwnedCardValue1("SU14"); weapons != nullptr && v)
    weapons->ClusterMissileShoot(*v);
}

}  // namespace kestrel

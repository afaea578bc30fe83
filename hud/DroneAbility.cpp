/*
 * Applies the equipped drone cards to the running level by looking up each stored card id in a
 * table of member functions. Start delays setinfo, which reads the saved slots and passes each id
 * to TryInvoke. The chosen method fetches the owned card's value and changes the LevelHandler, the
 * GameMenuHandler or the fire button. The changes build on the current values, so running setinfo
 * twice would apply them twice.
 */
#include "hud/DroneAbility.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "cards/CardAbilityDispatch.h"
#include "cards/CardSlots.h"
#include "combat/CombatHud.h"
#include "combat/LevelHandler.h"
#include "hud/GameMenuHandler.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/GameObject.h"
#include "weapons/UIFireButton.h"

namespace kestrel {

namespace {

// TryInvoke finds abilities only through this table. A new one needs an entry here and a larger
// array size as well as its method.
constexpr std::array<AbilityEntry<DroneAbility>, 10> kAbilities = {{
    {"DR01", &DroneAbility::DR01},
    {"DR03", &DroneAbility::DR03},
    {"DR04", &DroneAbility::DR04},
    {"DR06", &DroneAbility::DR06},
    {"DR07", &DroneAbility::DR07},
    {"DR08", &DroneAbility::DR08},
    {"DR09", &DroneAbility::DR09},
    {"DR12", &DroneAbility::DR12},
    {"DR13", &DroneAbility::DR13},
    {"DR14", &DroneAbility::DR14},
}};

// Adds without wrapping: a server card with a huge value fills the gun instead of emptying it.
void AddRounds(int32_t& count, int32_t extra) {
  // The sum is formed in 64 bits and then clamped. A count of 100 plus 2147483647 stays at
  // 2147483647, and 10 plus -30 ends at 0.
  const int64_t sum = static_cast<int64_t>(count) + extra;
  count = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

// The level and the owned card's value, or nothing to do.
LevelHandler* LevelWithCard(std::string_view id, float& value1) {
  // value1 is written only when both the level and the card exist, so callers must test the
  // returned pointer before using it.
  LevelHandler* level = LevelHandler::instance();
  const std::optional<float> v = OwnedCardValue1(id);
  if (level == nullptr || !v)
    return nullptr;
  value1 = *v;
  return level;
}

GameMenuHandler* HudWithCard(std::string_view id, float& value1) {
  GameMenuHandler* hud = GameMenuHandler::instance();
  const std::optional<float> v = OwnedCardValue1(id);
  if (hud == nullptr || !v)
    return nullptr;
  value1 = *v;
  return hud;
}

}  // namespace

void DroneAbility::Start() {
  Invoke(
      "setinfo", [this] { setinfo(); }, kDelay);
}

void DroneAbility::setinfo() {
  // Nothing here filters repeated ids, so a card stored under two keys is dispatched twice.
  for (std::string_view key : CardSlots::Keys(Item::Drone))
    TryInvoke(platform::PlayerPrefs::GetString(key));
}

void DroneAbility::TryInvoke(std::string_view methodName) {
  const AbilityLookup found = DispatchAbility(*this, kAbilities, methodName);
  if (found == AbilityLookup::Blank)
    return;
  // An unknown id is only logged, and the ammunition text is still redrawn; a blank slot returns
  // before both.
  if (found == AbilityLookup::NotFound)
    platform::LogWarning("method '" + std::string(methodName) + "'not Found!");
  if (CombatHud* hud = CombatHud::Current())
    hud->SetAmmoText();
}

void DroneAbility::DR01() {
  float v = 0;
  if (LevelHandler* level = LevelWithCard("DR01", v))
    level->smallGunDamage += static_cast<float>(TruncValue(v));
}

void DroneAbility::DR03() {
  float v = 0;
  if (LevelHandler* level = LevelWithCard("DR03", v))
    AddRounds(level->mediumGun, TruncValue(v));
}

void DroneAbility::DR04() {
  float v = 0;
  if (GameMenuHandler* hud = HudWithCard("DR04", v))
    hud->maxHellFireTime = ShortenByPercent(hud->maxHellFireTime, v);
}

void DroneAbility::DR06() {
  float v = 0;
  GameMenuHandler* hud = HudWithCard("DR06", v);
  if (hud == nullptr)
    return;
  // The fire rate lives on the button's own component, so a missing button or component leaves the
  // card without effect.
  if (platform::GameObject* button = hud->bulletBtn.Get()) {
    if (UIFireButton* fire = button->GetComponent<UIFireButton>())
      fire->fireRate = ShortenByPercent(fire->fireRate, v);
  }
}

void DroneAbility::DR07() {
  float v = 0;
  if (LevelHandler* level = LevelWithCard("DR07", v))
    AddRounds(level->smallGun, TruncValue(v));
}

void DroneAbility::DR08() {
  float v = 0;
  if (LevelHandler* level = LevelWithCard("DR08", v))
    level->mediumGunDamage += static_cast<float>(TruncValue(v));
}

void DroneAbility::DR09() {
  float v = 0;
  if (GameMenuHandler* hud = HudWithCard("DR09", v))
    hud->maxMissileTime = ShortenByPercent(hud->maxMissileTime, v);
}

void DroneAbility::DR12() {
  float v = 0;
  if (LevelHandler* level = LevelWithCard("DR12", v))
    AddRounds(level->largeGun, TruncValue(v));
}

void DroneAbility::DR13() {
  float v = 0;
  if (LevelHandler* level = LevelWithCard("DR13", v))
    level->largeGunDamage += static_cast<float>(TruncValue(v));
}

void DroneAbility::DR14() {
  float v = 0;
  // The value is added without TruncValue, so fractions count, and no upper limit is applied here.
  if (LevelHandler* level = LevelWithCard("DR14", v))
    level->friendlyCurrentHp += v;
}

}  // namespace kestrel

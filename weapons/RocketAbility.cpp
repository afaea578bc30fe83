/*
 * Applies the equipped rocket cards to the BulletHandler on the same object. Start reads a card id
 * from each rocket slot and looks it up in the table, which leads to the method that changes a
 * damage bonus, the radius or the level's ammunition.
 */
#include "weapons/RocketAbility.h"

#include <array>

#include "cards/CardAbilityDispatch.h"
#include "cards/CardSlots.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/Random.h"
#include "weapons/BulletHandler.h"
#include "weapons/ProjectileAbilityRun.h"

namespace kestrel {

namespace {
constexpr std::array<AbilityEntry<RocketAbility>, 4> kAbilities = {{
    {"RO06", &RocketAbility::RO06},
    {"RO07", &RocketAbility::RO07},
    {"RO12", &RocketAbility::RO12},
    {"RO13", &RocketAbility::RO13},
}};
}  // namespace

void RocketAbility::TryInvoke(std::string_view methodName) {
  InvokeProjectileAbility(*this, kAbilities, methodName);
}

void RocketAbility::Start() {
  if (BulletHandler* missile = GetComponent<BulletHandler>())
    missile->TakeDamageValue();
  for (std::string_view key : CardSlots::Keys(Item::Rocket))
    TryInvoke(platform::PlayerPrefs::GetString(key));
}

void RocketAbility::RO06() {
  BulletHandler* missile = GetComponent<BulletHandler>();
  // The value is added to what is there, so running the card twice counts it twice.
  if (const std::optional<float> v = OwnedCardValue1("RO06"); missile != nullptr && v)
    missile->extraWheelVehiclesDamage += *v;
}

void RocketAbility::RO07() {
  BulletHandler* missile = GetComponent<BulletHandler>();
  if (const std::optional<float> v = OwnedCardValue1("RO07"); missile != nullptr && v)
    missile->extraTrackedVehiclesDamage += *v;
}

void RocketAbility::RO12() {
  BulletHandler* missile = GetComponent<BulletHandler>();
  // Growth starts from the current radius, so repeated calls compound.
  if (const std::optional<float> v = OwnedCardValue1("RO12"); missile != nullptr && v)
    missile->radius = GrowByPercent(missile->radius, *v);
}

void RocketAbility::RO13() {
  const std::optional<float> v = OwnedCardValue1("RO13");
  if (!v)
    return;
  // A value of 25 wins on rolls 0 to 24, and a value of 0 cannot win. The round goes to the level,
  // so no BulletHandler is needed.
  if (*v > static_cast<float>(platform::Random::Shared().Range(0, 100)))
    AddRound(LevelGun::Medium);
}

}  // namespace kestrel

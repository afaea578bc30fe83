/*
 * Applies the equipped shooter cards to the BulletHandler on the same object. Start passes the id
 * stored for each slot through the table to its method. Some cards always add their value, while
 * others first have to win a roll from the shared random source.
 */
#include "weapons/ShooterAbilites.h"

#include <array>

#include "cards/CardAbilityDispatch.h"
#include "cards/CardSlots.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/Random.h"
#include "weapons/BulletHandler.h"
#include "weapons/ProjectileAbilityRun.h"

namespace kestrel {

namespace {
constexpr std::array<AbilityEntry<ShooterAbilites>, 6> kAbilities = {{
    {"SH01", &ShooterAbilites::SH01},
    {"SH02", &ShooterAbilites::SH02},
    {"SH03", &ShooterAbilites::SH03},
    {"SH06", &ShooterAbilites::SH06},
    {"SH08", &ShooterAbilites::SH08},
    {"SH11", &ShooterAbilites::SH11},
}};
}  // namespace

void ShooterAbilites::TryInvoke(std::string_view methodName) {
  InvokeProjectileAbility(*this, kAbilities, methodName);
}

void ShooterAbilites::Start() {
  if (BulletHandler* bullet = GetComponent<BulletHandler>())
    bullet->TakeDamageValue();
  for (std::string_view key : CardSlots::Keys(Item::Shooter))
    TryInvoke(platform::PlayerPrefs::GetString(key));
}

void ShooterAbilites::SH01() {
  BulletHandler* bullet = GetComponent<BulletHandler>();
  const std::optional<float> v = OwnedCardValue1("SH01");
  // Leaving before the roll also keeps the shared random sequence untouched when the card has no
  // effect.
  if (bullet == nullptr || !v)
    return;
  // Rolls 0 to 9 win, ten values against a bound of 70, so roughly one in seven.
  if (platform::Random::Shared().Range(0, 70) <= 9)
    bullet->maxDamage += *v;
}

void ShooterAbilites::SH02() {
  BulletHandler* bullet = GetComponent<BulletHandler>();
  const std::optional<float> v = OwnedCardValue1("SH02");
  if (bullet == nullptr || !v)
    return;
  // The same ten winning rolls against a bound of 90 make this rarer, about one in nine.
  if (platform::Random::Shared().Range(0, 90) <= 9)
    bullet->extraWheelVehiclesDamage += *v;
}

void ShooterAbilites::SH03() {
  BulletHandler* bullet = GetComponent<BulletHandler>();
  if (const std::optional<float> v = OwnedCardValue1("SH03"); bullet != nullptr && v)
    bullet->extraTrackedVehiclesDamage += *v;
}

void ShooterAbilites::SH06() {
  BulletHandler* bullet = GetComponent<BulletHandler>();
  if (const std::optional<float> v = OwnedCardValue1("SH06"); bullet != nullptr && v)
    bullet->extraWheelVehiclesDamage += *v;
}

void ShooterAbilites::SH08() {
  // Only the presence of a card value matters; its size does not alter the chance.
  if (!OwnedCardValue1("SH08"))
    return;
  // Rolls 0 to 4 win, about one in twenty.
  if (platform::Random::Shared().Range(0, 100) <= 4)
    AddRound(LevelGun::Small);
}

void ShooterAbilites::SH11() {
  BulletHandler* bullet = GetComponent<BulletHandler>();
  // Growth is taken from the current radius, so a second run would compound it.
  if (const std::optional<float> v = OwnedCardValue1("SH11"); bullet != nullptr && v)
    bullet->radius = GrowByPercent(bullet->radius, *v);
}

}  // namespace kestrel

/*
 * Changes a hellfire's blast radius and damage bonuses according to the equipped missile cards.
 * Start reads the name saved under each card slot key and passes it to TryInvoke, which picks the
 * method from a fixed table. That method edits the FireLaserControl on the same object, and does
 * nothing without one or without a value for the card.
 */
#include "weapons/MissileAbilities.h"

#include <array>

#include "cards/CardAbilityDispatch.h"
#include "cards/CardSlots.h"
#include "platform/base/PlayerPrefs.h"
#include "weapons/FireLaserControl.h"
#include "weapons/ProjectileAbilityRun.h"

namespace kestrel {

namespace {
// A new card needs its entry here and a larger array size; a method alone is not reachable by
// name.
constexpr std::array<AbilityEntry<MissileAbilities>, 4> kAbilities = {{
    {"MI03", &MissileAbilities::MI03},
    {"MI04", &MissileAbilities::MI04},
    {"MI05", &MissileAbilities::MI05},
    {"MI08", &MissileAbilities::MI08},
}};
}  // namespace

void MissileAbilities::TryInvoke(std::string_view methodName) {
  InvokeProjectileAbility(*this, kAbilities, methodName);
}

void MissileAbilities::Start() {
  if (FireLaserControl* hellfire = GetComponent<FireLaserControl>())
    hellfire->TakeDamageValue();
  for (std::string_view key : CardSlots::Keys(Item::Missile))
    TryInvoke(platform::PlayerPrefs::GetString(key));
}

void MissileAbilities::MI03() {
  FireLaserControl* hellfire = GetComponent<FireLaserControl>();
  if (const std::optional<float> v = OwnedCardValue1("MI03"); hellfire != nullptr && v)
    hellfire->radius = GrowByPercent(hellfire->radius, *v);
}

void MissileAbilities::MI04() {
  FireLaserControl* hellfire = GetComponent<FireLaserControl>();
  // Adds to the bonus, so running the same card twice counts twice: a value of 10 gives 20.
  if (const std::optional<float> v = OwnedCardValue1("MI04"); hellfire != nullptr && v)
    hellfire->extraTrackedVehiclesDamage += *v;
}

void MissileAbilities::MI05() {
  FireLaserControl* hellfire = GetComponent<FireLaserControl>();
  if (const std::optional<float> v = OwnedCardValue1("MI05"); hellfire != nullptr && v)
    hellfire->extraSoliderDamage += *v;
}

void MissileAbilities::MI08() {
  FireLaserControl* hellfire = GetComponent<FireLaserControl>();
  if (const std::optional<float> v = OwnedCardValue1("MI08"); hellfire != nullptr && v)
    hellfire->extraWheelVehiclesDamage += *v;
}

}  // namespace kestrel

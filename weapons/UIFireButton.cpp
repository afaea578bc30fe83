/*
 * A press starts a firing loop that never ends by itself; the release stops it through the stored
 * handle.
 */
#include "weapons/UIFireButton.h"

#include "weapons/DroneWeaponsController.h"

namespace kestrel {

void UIFireButton::OnPointerDown(const platform::PointerEventData&) {
  // A second press would otherwise overwrite the handle and leave the first loop unstoppable.
  if (!firing())
    fireRoutine_ = StartRoutine(Fire());
}

void UIFireButton::OnPointerUp(const platform::PointerEventData&) {
  StopRoutine(fireRoutine_);
  fireRoutine_ = {};
}

platform::Routine UIFireButton::Fire() {
  while (true) {
    if (DroneWeaponsController* weapons = DroneWeaponsController::instance())
      weapons->BulletShoot();
    co_await platform::WaitForSeconds{fireRate};
  }
}

}  // namespace kestrel

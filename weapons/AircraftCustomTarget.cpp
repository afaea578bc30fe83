#include "weapons/AircraftCustomTarget.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"
#include "weapons/AirCraftController.h"
#include "weapons/DroneWeaponsController.h"
#include "weapons/TargetLight.h"

namespace kestrel {

using platform::GameObject;

void AircraftCustomTarget::Start() {
  rb = platform::Handle<platform::Rigidbody>(GetComponent<platform::Rigidbody>());
  weaponsController = platform::Handle<DroneWeaponsController>(DroneWeaponsController::instance());
}

void AircraftCustomTarget::OnCollisionEnter(const platform::Collision&) {
  ActivateTarget();
}

void AircraftCustomTarget::ActivateTarget() {
  // Only the first contact calls an aircraft; a marker that bounces stays one strike.
  if (sleep_)
    return;
  StartRoutine(ActivateTargetRoutine());
}

platform::Routine AircraftCustomTarget::ActivateTargetRoutine() {
  sleep_ = true;
  if (GameObject* made = SpawnTargetLight(customTargetLight, transform()))
    light_ = platform::Handle<GameObject>(made);
  platform::Rigidbody* body = rb.Get();
  if (body == nullptr)
    body = GetComponent<platform::Rigidbody>();
  if (body != nullptr) {
    // Held where it touched down: the aircraft plans its run over this spot.
    body->SetVelocity(glm::vec3(0.0f));
    body->SetAngularVelocity(glm::vec3(0.0f));
    body->SetIsKinematic(true);
  }
  co_await platform::WaitForSeconds{orderTime};
  DroneWeaponsController* weapons = weaponsController.Get();
  if (weapons == nullptr)
    weapons = DroneWeaponsController::instance();
  if (weapons == nullptr || weapons->airCraftTemplate.empty())
    co_return;
  GameObject* made = platform::Instantiate(weapons->airCraftTemplate.name,
                                           glm::vec3(-500.0f, 0.0f, 0.0f), glm::quat(1, 0, 0, 0));
  if (made == nullptr)
    co_return;
  aircraft = platform::Handle<GameObject>(made);
  if (auto* controller = made->GetComponent<AirCraftController>()) {
    controller->customTarget = true;
    controller->customTargetMarker = platform::Handle<GameObject>(&gameObject());
    // Given to each missile as it is fired: the shared template keeps its own damage.
    controller->missileDamage = maxDamage;
    controller->hasMissileDamage = true;
  }
}

void AircraftCustomTarget::OnDisable() {
  if (GameObject* made = light_.Get())
    platform::KillTweens(*made);
}

}  // namespace kestrel

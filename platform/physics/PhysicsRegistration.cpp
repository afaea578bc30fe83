/*
 * Makes the physics components known to the component registry by name, together with the
 * properties that can be set on them. Most properties pass through a small lambda that calls the
 * component's setter, so a value set by name takes the same path as one set from code; the rest
 * are bound straight to data members. Some lambdas also convert or limit the incoming value,
 * because it arrives as a plain int or bool.
 */
#include "platform/core/ComponentRegistry.h"
#include "platform/core/PropertyField.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"

namespace kestrel::platform {

namespace {

// The isTrigger binding shared by the box, sphere and capsule colliders. T must offer
// SetIsTrigger(bool); the setter matters because a trigger and a solid collider are built
// differently in the physics world.
template <class T>
FieldBinding TriggerField() {
  return detail::PropertyField<T, bool>("isTrigger", [](T& c, bool v) { c.SetIsTrigger(v); });
}

}  // namespace

void RegisterPhysicsComponents() {
  using detail::PropertyField;
  auto& registry = ComponentRegistry::Instance();
  // Rigidbody stands for the whole set: it is registered first, so finding it means an earlier
  // call has been here. Keep it in this function, or a second call would register the others
  // again.
  if (registry.Find("Rigidbody") != nullptr)
    return;  // already registered

  registry.Register<Rigidbody>("Rigidbody")
      .Custom(PropertyField<Rigidbody, float>("mass", [](Rigidbody& r, float v) { r.SetMass(v); }))
      .Custom(PropertyField<Rigidbody, float>("drag", [](Rigidbody& r, float v) { r.SetDrag(v); }))
      .Custom(PropertyField<Rigidbody, float>("angularDrag",
                                              [](Rigidbody& r, float v) { r.SetAngularDrag(v); }))
      .Custom(PropertyField<Rigidbody, bool>("useGravity",
                                             [](Rigidbody& r, bool v) { r.SetUseGravity(v); }))
      .Custom(PropertyField<Rigidbody, bool>("isKinematic",
                                             [](Rigidbody& r, bool v) { r.SetIsKinematic(v); }))
      .Custom(PropertyField<Rigidbody, int>(
          "constraints",
          [](Rigidbody& r, int v) {
            // 126 is the sum of bits 1 to 6, the same set as FreezeAll. Other bits are dropped, so
            // 127 becomes 126 and 1 becomes None.
            r.SetConstraints(static_cast<RigidbodyConstraints>(static_cast<uint32_t>(v) & 126u));
          }))
      .Custom(PropertyField<Rigidbody, bool>("continuous",
                                             [](Rigidbody& r, bool v) {
                                               // The bool reaches two of the four modes. The
                                               // simulation settings treat each mode other than
                                               // Discrete alike, so Continuous stands for them
                                               // here.
                                               r.SetCollisionDetectionMode(
                                                   v ? CollisionDetectionMode::Continuous
                                                     : CollisionDetectionMode::Discrete);
                                             }))
      .Custom(PropertyField<Rigidbody, glm::vec3>(
          "centerOfMass", [](Rigidbody& r, glm::vec3 v) { r.SetCenterOfMass(v); }));

  registry.Register<BoxCollider>("BoxCollider")
      .Custom(TriggerField<BoxCollider>())
      .Custom(PropertyField<BoxCollider, glm::vec3>(
          "center", [](BoxCollider& c, glm::vec3 v) { c.SetCenter(v); }))
      .Custom(PropertyField<BoxCollider, glm::vec3>(
          "size", [](BoxCollider& c, glm::vec3 v) { c.SetSize(v); }));

  registry.Register<SphereCollider>("SphereCollider")
      .Custom(TriggerField<SphereCollider>())
      .Custom(PropertyField<SphereCollider, glm::vec3>(
          "center", [](SphereCollider& c, glm::vec3 v) { c.SetCenter(v); }))
      .Custom(PropertyField<SphereCollider, float>(
          "radius", [](SphereCollider& c, float v) { c.SetRadius(v); }));

  // A direction outside 0 to 2 falls back to 1: -1 and 3 both become 1, while 0 and 2 pass
  // unchanged.
  registry.Register<CapsuleCollider>("CapsuleCollider")
      .Custom(TriggerField<CapsuleCollider>())
      .Custom(PropertyField<CapsuleCollider, glm::vec3>(
          "center", [](CapsuleCollider& c, glm::vec3 v) { c.SetCenter(v); }))
      .Custom(PropertyField<CapsuleCollider, float>(
          "radius", [](CapsuleCollider& c, float v) { c.SetRadius(v); }))
      .Custom(PropertyField<CapsuleCollider, float>(
          "height", [](CapsuleCollider& c, float v) { c.SetHeight(v); }))
      .Custom(PropertyField<CapsuleCollider, int>(
          "direction", [](CapsuleCollider& c, int v) { c.SetDirection(v < 0 || v > 2 ? 1 : v); }));

  // No isTrigger here: a wheel gets no collision object in the world. The centre goes through its
  // setter, while the remaining values are written directly to the members.
  registry.Register<WheelCollider>("WheelCollider")
      .Custom(PropertyField<WheelCollider, glm::vec3>(
          "center", [](WheelCollider& c, glm::vec3 v) { c.SetCenter(v); }))
      .Field("radius", &WheelCollider::radius)
      .Field("mass", &WheelCollider::mass)
      .Field("suspensionDistance", &WheelCollider::suspensionDistance)
      .Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
      .Field("wheelDampingRate", &WheelCollider::wheelDampingRate);

  // The three shape values use setters; slopeLimit, stepOffset and skinWidth are plain members, so
  // writing them runs no code of the component.
  registry.Register<CharacterController>("CharacterController")
      .Custom(PropertyField<CharacterController, glm::vec3>(
          "center", [](CharacterController& c, glm::vec3 v) { c.SetCenter(v); }))
      .Custom(PropertyField<CharacterController, float>(
          "radius", [](CharacterController& c, float v) { c.SetRadius(v); }))
      .Custom(PropertyField<CharacterController, float>(
          "height", [](CharacterController& c, float v) { c.SetHeight(v); }))
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("skinWidth", &CharacterController::skinWidth);
}

}  // namespace kestrel::platform

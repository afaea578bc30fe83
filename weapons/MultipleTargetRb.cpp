#include "weapons/MultipleTargetRb.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tweens.h"
#include "weapons/TargetLight.h"

namespace kestrel {

using platform::GameObject;

void MultipleTargetRb::Start() {
  StartRoutine(Run());
}

platform::Routine MultipleTargetRb::Run() {
  rb = platform::Handle<platform::Rigidbody>(GetComponent<platform::Rigidbody>());
  if (hideIndicator) {
    for (const platform::Handle<GameObject>& h : indicatorObjects) {
      if (GameObject* indicator = h.Get())
        indicator->SetActive(false);
    }
    co_await platform::WaitForSeconds{2.5f};
    gameObject().SetActive(false);
    co_return;
  }
  co_await platform::WaitForSeconds{0.5f};
  if (GameObject* made = SpawnTargetLight(customTargetLight, transform()))
    light = platform::Handle<GameObject>(made);
  co_await platform::WaitForSeconds{2.5f};
  gameObject().SetActive(false);
}

void MultipleTargetRb::StopLight() {
  if (GameObject* made = light.Get())
    platform::KillTweens(*made);
}

void MultipleTargetRb::OnDisable() {
  // A target that has gone out keeps no endless blink running.
  StopLight();
}

void MultipleTargetRb::OnCollisionEnter(const platform::Collision& collision) {
  platform::Rigidbody* body = rb.Get();
  if (body == nullptr)
    body = GetComponent<platform::Rigidbody>();
  if (body == nullptr)
    return;
  if (body->isKinematic())
    return;
  // Held where it first touched down: a throw this fast slides on for a step before the
  // contact is reported, and a kinematic body would keep its speed.
  body->SetVelocity(glm::vec3(0.0f));
  body->SetAngularVelocity(glm::vec3(0.0f));
  body->SetIsKinematic(true);
  if (collision.contactCount() > 0)
    body->SetPosition(collision.GetContact(0).point);
}

}  // namespace kestrel

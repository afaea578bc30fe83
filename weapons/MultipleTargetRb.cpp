#include "weapons/MultipleTargetRb.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/MeshRenderer.h"
#include "platform/tween/Tweens.h"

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
  if (!customTargetLight.empty()) {
    const glm::quat flat = glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    if (GameObject* made =
            platform::Instantiate(customTargetLight.name, transform().position(), flat)) {
      light = platform::Handle<GameObject>(made);
      // The endless blink belongs to the light: it stops when the light goes.
      if (auto* renderer = made->GetComponentInChildren<platform::MeshRenderer>()) {
        const platform::Handle<platform::MeshRenderer> r(renderer);
        platform::FadeTo(
            made->id(), [r] { return r.Get() != nullptr ? r->color.a : 0.0f; },
            [r](float a) {
              if (platform::MeshRenderer* m = r.Get())
                m->color.a = a;
            },
            0.1f, 0.3f)
            .SetLoops(-1, platform::LoopType::Yoyo)
            .SetEase(platform::Ease::InOutQuad);
      }
      platform::ScaleTo(made->transform(), 1.2f, 0.3f)
          .SetLoops(-1, platform::LoopType::Yoyo)
          .SetEase(platform::Ease::InOutSine);
      made->transform().SetParent(&transform(), true);
    }
  }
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

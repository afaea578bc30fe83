#include "enemies/SSMS.h"

#include "combat/LevelHandler.h"
#include "enemies/EnemyBulletHandler.h"
#include "platform/base/MathUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/MeshRenderer.h"

namespace kestrel {

using platform::Time;

namespace {
constexpr float kMissileDamage = 3000.0f;
}

void SSMS::Start() {
  if (LevelHandler* level = LevelHandler::instance())
    target = level->friendly;
  startTime = Time::time();
  Invoke(
      "Release",
      [this] {
        if (platform::Rigidbody* body = GetComponent<platform::Rigidbody>())
          body->SetIsKinematic(false);
      },
      2.0f);
}

void SSMS::FixedUpdate() {
  platform::GameObject* t = target.Get();
  if (t == nullptr || expoled)
    return;
  platform::Transform& self = transform();
  const float step = Time::deltaTime();
  if (Time::time() - startTime < ascentDuration) {
    // The climb's forward part is per step, not per second, as authored.
    self.SetPosition(self.position() + self.forward() * ascentSpeed + self.up() * step);
    return;
  }
  isSeeking = true;
  const glm::vec3 aim = t->transform().position() + glm::vec3(0.0f, 2.0f, 0.0f) - self.position();
  if (glm::dot(aim, aim) > 0.0f)
    self.SetRotation(platform::Slerp(self.rotation(), platform::LookRotation(aim), step * 5.0f));
  self.SetPosition(self.position() + self.forward() * seekingSpeed * step);
}

void SSMS::Explode() {
  expoled = true;
  if (platform::GameObject* tr = trail.Get())
    tr->SetActive(false);
  if (platform::MeshRenderer* mesh = GetComponent<platform::MeshRenderer>())
    mesh->SetEnabled(false);
  if (platform::GameObject* fx = exploadEffect.Get())
    fx->SetActive(true);
  platform::Destroy(&gameObject(), 2.0f);
}

void SSMS::OnCollisionEnter(const platform::Collision&) {
  if (!expoled)
    Explode();
}

void SSMS::OnTriggerEnter(platform::Collider& other) {
  // Only the missile entering a trigger counts. Its own trigger parts (the launch flash) also
  // report here when they touch something solid, such as the truck that launches it; exploding
  // on those would blow every missile up on its launcher.
  if (expoled || !other.isTrigger())
    return;
  Explode();
  if (IsFriendlyObject(&other.gameObject())) {
    LevelHandler* level = LevelHandler::instance();
    if (level != nullptr && level->friendlyCurrentHp > 0.0f)
      level->DamageFriendly(kMissileDamage);
  }
}

}  // namespace kestrel

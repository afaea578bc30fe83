/*
 * Gives effect objects short-lived behaviour driven by engine callbacks. An enable or start
 * callback makes the random choice or applies the push, and where something must follow later it
 * queues a lambda with Invoke, or a delayed Destroy. The spinners and the practice target instead
 * move their transform a little on each physics step or frame. The components share no state with
 * each other.
 */
#include "combat/CombatEffects.h"

#include <cmath>

#include "platform/base/MathUtil.h"
#include "platform/base/Random.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/ParticleEffect.h"

namespace kestrel {

using platform::Random;

void DestroyMe::OnEnable() {
  Invoke(
      "SwitchOff", [this] { gameObject().SetActive(false); }, 2.0f);
}

void DestroyExplosion::Start() {
  // Layer 15 is kWreckLayer in CombatLayers.h.
  gameObject().SetLayer(15);
}

void DestroyExplosion::OnEnable() {
  if (platform::Rigidbody* body = GetComponent<platform::Rigidbody>()) {
    Random& r = Random::Shared();
    // The upward force lies between 600 and 1800; the torque below reaches 900 about y and 600
    // about z.
    body->AddForce(glm::vec3(0.0f, r.Range(20.0f, 60.0f) * 30.0f, 0.0f));
    const float y = r.Range(0.0f, 30.0f) * 30.0f;
    const float z = r.Range(0.0f, 20.0f) * 30.0f;
    body->AddTorque(glm::vec3(0.0f, y, z));
  }
  Invoke(
      "FinalExplosion",
      [this] {
        // An unset template makes the debris end without an explosion. The position is read when
        // the timer fires, so the explosion appears where the debris has landed.
        if (!FinalExplosion.empty())
          platform::Instantiate(FinalExplosion.name, transform().position(), glm::quat(1, 0, 0, 0));
      },
      timer);
}

void FxRandomActivator::OnEnable() {
  if (Obj.empty())
    return;
  // The integer Range leaves out its upper bound, so the index stays inside Obj; the early return
  // above keeps the range from being empty.
  sndIndex = Random::Shared().Range(0, static_cast<int>(Obj.size()));
  platform::GameObject* chosen = Obj[static_cast<size_t>(sndIndex)].Get();
  if (chosen != nullptr)
    chosen->SetActive(true);
  // destroy wins over deactive and removes this whole object, while deactive switches off only the
  // chosen entry. With neither set, the entry stays on.
  if (destroy) {
    platform::Destroy(&gameObject(), timer);
  } else if (deactive) {
    // The lambda keeps a handle and resolves it again after the delay, because the chosen object
    // may be gone by then.
    platform::Handle<platform::GameObject> h = chosen;
    Invoke(
        "Deactivate",
        [h] {
          if (platform::GameObject* o = h.Get())
            o->SetActive(false);
        },
        timer);
  }
}

void bulletEffectManager::Start() {
  psRenderer = GetComponent<platform::ParticleEffect>();
  if (Random::Shared().Range(0, 9) % 2 == 0) {
    if (platform::ParticleEffect* ps = psRenderer.Get())
      ps->SetEnabled(false);
  }
}

void HeliRotation::FixedUpdate() {
  transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), 10.0f, platform::Space::Self);
}

void RadarSpinner::Update() {
  // Scaling by the frame time makes spinSpeed degrees per second: at 20, a full turn takes 18
  // seconds.
  transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), spinSpeed * platform::Time::deltaTime(),
                     platform::Space::World);
}

void SimpleDecalSpawner::Start() {
  Invoke(
      "Spawn",
      [this] {
        platform::RaycastHit hit;
        if (decalTemplate.empty() ||
            !platform::Physics::Raycast(transform().position(), glm::vec3(0, -1, 0), hit, 10.0f))
          return;
        // The decal's back faces the surface: it looks into the surface along -normal.
        glm::quat rotation = platform::LookRotation(-hit.normal);
        // Multiplying on the right turns the decal about its own z axis, which lies along the
        // normal, so it stays flat on the surface.
        rotation = rotation *
                   platform::AngleAxis(Random::Shared().Range(0.0f, 360.0f), glm::vec3(0, 0, 1));
        platform::Instantiate(decalTemplate.name, hit.point, rotation);
      },
      spawnDelay);
}

void enemyTest::Start() {
  rb = GetComponent<platform::Rigidbody>();
  startTime_ = platform::Time::time();
}

void enemyTest::Update() {
  const float t = platform::Time::time() - startTime_;
  transform().Translate(glm::vec3(std::sin(t) * 0.1f, 0.0f, std::cos(t) * 0.1f),
                        platform::Space::World);
}

void enemyTest::OnCollisionEnter(const platform::Collision& collision) {
  gameObject().SetActive(hp > 0);
  if (collision.gameObject != nullptr && collision.gameObject->CompareTag("bullet"))
    hp -= 1;
}

}  // namespace kestrel

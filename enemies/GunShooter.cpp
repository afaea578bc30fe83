/*
 * Turns a held mouse button into paced shots, each sending a trail object from the muzzle to the
 * aimed point. Update decides when a shot is due, Fire spends a round and starts the flight, and
 * damage is dealt by the callback when the flight reports a hit, not when the button is pressed.
 * With an empty magazine Fire starts Reload instead, and isReloading holds back further shots
 * until that routine has refilled it.
 */
#include "enemies/GunShooter.h"

#include <algorithm>

#include "enemies/EnemyHealth.h"
#include "enemies/KitProjectile.h"
#include "platform/base/MathUtil.h"
#include "platform/base/TextFormat.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/present/AudioSource.h"
#include "platform/present/ParticleEffect.h"
#include "platform/present/TrailRenderer.h"
#include "platform/ui/Text.h"

namespace kestrel {

namespace {
constexpr float kBulletDamage = 20.0f;
constexpr float kHitEffectLife = 2.0f;

platform::GameObject* Create(const platform::TemplateRef& ref, const glm::vec3& at,
                             const glm::quat& rotation) {
  if (ref.empty() || platform::TemplateLibrary::Instance().Find(ref.name) == nullptr)
    return nullptr;
  return platform::Instantiate(ref.name, at, rotation);
}
}  // namespace

void GunShooter::Start() {
  currentBullets = magazineSize;
  Redraw();
}

void GunShooter::OnEnable() {
  // A reload cut short by disabling is not half-done when the gun comes back.
  isReloading = false;
  isHoldingFire = false;
}

void GunShooter::OnDisable() {
  // Rounds are added only at the end of Reload, so a magazine whose reload is cut short is still
  // empty, and the next held shot starts the full wait again.
  if (isReloading)
    StopRoutine(reload_);
  isReloading = false;
}

void GunShooter::OnDestroy() {
  for (auto& shot : inFlight_) {
    if (platform::GameObject* s = shot.Get())
      platform::Destroy(s);
  }
  inFlight_.clear();
}

void GunShooter::Redraw() {
  if (platform::Text* text = ammoText.Get())
    text->SetText("Ammo: " + std::to_string(currentBullets) + "/" + std::to_string(magazineSize));
}

platform::Routine GunShooter::Reload() {
  co_await platform::WaitForSeconds{reloadTime};
  currentBullets = magazineSize;
  Redraw();
  isReloading = false;
}

void GunShooter::Update() {
  IsFiring = false;
  if (platform::Input::GetMouseButtonDown(0))
    isHoldingFire = true;
  if (platform::Input::GetMouseButtonUp(0))
    isHoldingFire = false;
  if (isHoldingFire && platform::Time::time() >= nextFireTime && !isReloading)
    Fire();
}

void GunShooter::Fire() {
  if (currentBullets <= 0) {
    if (!isReloading) {
      isReloading = true;
      ++reloadsStarted_;
      reload_ = StartRoutine(Reload());
    }
    return;
  }
  --currentBullets;
  Redraw();
  IsFiring = true;
  // Here fireRate is the gap in seconds between shots: 0.2 allows at most five a second.
  nextFireTime = platform::Time::time() + fireRate;
  platform::GameObject* eye = playerCamera.Get();
  const platform::Transform& aim = eye != nullptr ? eye->transform() : transform();
  const glm::vec3 target = KitAimPoint(aim.position(), aim.forward(), maxRange, hitLayers);
  if (platform::ParticleEffect* flash = muzzleFlash.Get())
    flash->Play();
  if (platform::AudioSource* audio = fireAudio.Get())
    audio->Play();
  platform::GameObject* muzzle = muzzlePoint.Get();
  if (muzzle == nullptr)
    return;
  platform::GameObject* trail =
      Create(bulletTrailTemplate, muzzle->transform().position(), muzzle->transform().rotation());
  if (trail == nullptr)
    return;
  // Handles whose trail is already gone are dropped first, so the list does not grow with each
  // shot.
  std::erase_if(inFlight_, [](const auto& h) { return h.Get() == nullptr; });
  inFlight_.emplace_back(trail);
  platform::Handle<platform::GameObject> handle = trail;
  // The lambda captures nothing and takes its values as parameters: a coroutine keeps its
  // parameters in its own frame, while captures would go with the closure when Fire returns.
  auto routine = [](GunShooter* self, platform::Handle<platform::GameObject> shot, glm::vec3 from,
                    glm::vec3 to) -> platform::Routine {
    co_await FlyKitShot(
        shot, from, to, self->bulletSpeed, self->hitLayers,
        [self](const platform::RaycastHit& hit) {
          if (hit.collider != nullptr) {
            if (auto* target = hit.collider->gameObject().GetComponentInParent<EnemyHealth>())
              target->TakeDamage(kBulletDamage);
          }
          if (platform::GameObject* fx =
                  Create(self->hitEffectTemplate, hit.point, platform::LookRotation(hit.normal)))
            platform::Destroy(fx, kHitEffectLife);
        });
    // The trail can be destroyed during the flight, so the handle is read again. The delay lets
    // the tail fade out before the object goes.
    if (platform::GameObject* s = shot.Get()) {
      const auto* fade = s->GetComponent<platform::TrailRenderer>();
      platform::Destroy(s, fade != nullptr ? fade->time : 0.0f);
    }
  };
  StartRoutine(routine(this, handle, muzzle->transform().position(), target));
}

}  // namespace kestrel

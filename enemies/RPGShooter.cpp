/*
 * Runs a rocket launcher from mouse button to impact. Update tracks the held button and calls
 * Fire, which detaches the rocket on the muzzle, starts its flight and schedules the next load, or
 * starts a reload once the magazine is empty. The count of rockets and the one on the muzzle are
 * separate state: a shot needs both. Enabling and disabling reset the timed steps between them.
 */
#include "enemies/RPGShooter.h"

#include "enemies/EnemyHealth.h"
#include "enemies/KitProjectile.h"
#include "platform/base/MathUtil.h"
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
constexpr float kRocketDamage = 50.0f;
constexpr float kHitEffectLife = 2.0f;

// Gives null for an empty reference or an unknown template, so callers must test the result.
platform::GameObject* Create(const platform::TemplateRef& ref, const glm::vec3& at,
                             const glm::quat& rotation, platform::Transform* parent = nullptr) {
  if (ref.empty() || platform::TemplateLibrary::Instance().Find(ref.name) == nullptr)
    return nullptr;
  return platform::Instantiate(ref.name, at, rotation, parent);
}
}  // namespace

void RPGShooter::Start() {
  currentRockets = rocketMagazineSize;
  Redraw();
  LoadRocket();
  started_ = true;
}

void RPGShooter::OnEnable() {
  isReloading = false;
  // The first enable may come before Start has filled the magazine, hence the started_ test. With
  // an empty magazine nothing is loaded, and the next Fire begins a new reload.
  isHoldingFire = false;
  // A load or reload cut short by disabling would leave rockets in the magazine and none on
  // the muzzle for good.
  if (started_ && currentRockets > 0)
    LoadRocket();
}

void RPGShooter::OnDisable() {
  if (isReloading)
    StopRoutine(reload_);
  isReloading = false;
  CancelInvoke("LoadRocket");
}

// Fired rockets are no longer children of the muzzle and would not go with it, so they are
// destroyed here.
void RPGShooter::OnDestroy() {
  for (auto& shot : inFlight_) {
    if (platform::GameObject* s = shot.Get())
      platform::Destroy(s);
  }
  inFlight_.clear();
}

void RPGShooter::Redraw() {
  if (platform::Text* text = rocketsText.Get())
    text->SetText("Rockets: " + std::to_string(currentRockets) + "/" +
                  std::to_string(rocketMagazineSize));
}

void RPGShooter::LoadRocket() {
  platform::GameObject* muzzle = muzzlePoint.Get();
  // A rocket already on the muzzle is kept, which makes repeated calls harmless.
  if (loadedRocket.Get() != nullptr || muzzle == nullptr)
    return;
  loadedRocket = Create(rocketTemplate, muzzle->transform().position(),
                        muzzle->transform().rotation(), &muzzle->transform());
}

platform::Routine RPGShooter::Reload() {
  co_await platform::WaitForSeconds{reloadTime};
  currentRockets = rocketMagazineSize;
  Redraw();
  LoadRocket();
  // Cleared last, so Update cannot fire before the magazine and muzzle are filled.
  isReloading = false;
}

void RPGShooter::Update() {
  IsFiring = false;
  if (platform::Input::GetMouseButtonDown(0))
    isHoldingFire = true;
  if (platform::Input::GetMouseButtonUp(0))
    isHoldingFire = false;
  if (isHoldingFire && platform::Time::time() >= nextFireTime && !isReloading)
    Fire();
}

void RPGShooter::Fire() {
  if (currentRockets <= 0) {
    if (!isReloading) {
      isReloading = true;
      reload_ = StartRoutine(Reload());
    }
    return;
  }
  platform::GameObject* rocket = loadedRocket.Get();
  // The next rocket is not on the muzzle yet. No ammunition or fire time is spent, so a held
  // button tries again next frame. With the defaults, fireRate allows a shot after 0.5 seconds but
  // loading takes 1, so loading sets the pace.
  if (rocket == nullptr)
    return;
  --currentRockets;
  Redraw();
  IsFiring = true;
  nextFireTime = platform::Time::time() + fireRate;
  if (platform::AudioSource* audio = fireAudio.Get())
    audio->Play();
  // The muzzle must be free before LoadRocket runs again, as it does nothing while a rocket is
  // held.
  loadedRocket = nullptr;
  rocket->transform().SetParent(nullptr, true);
  if (auto* effect = rocket->GetComponentInChildren<platform::ParticleEffect>(true))
    effect->Play();
  if (auto* trail = rocket->GetComponentInChildren<platform::TrailRenderer>(true))
    trail->SetEnabled(true);
  platform::GameObject* eye = playerCamera.Get();
  const platform::Transform& aim = eye != nullptr ? eye->transform() : transform();
  const glm::vec3 target = KitAimPoint(aim.position(), aim.forward(), maxRange, hitLayers);
  // Drops the handles of rockets already gone, so the list does not grow with every shot.
  std::erase_if(inFlight_, [](const auto& h) { return h.Get() == nullptr; });
  inFlight_.emplace_back(rocket);
  // The lambda captures nothing on purpose: its closure dies when Fire returns, while parameters
  // are kept in the coroutine's own frame until the flight ends.
  auto routine = [](RPGShooter* self, platform::Handle<platform::GameObject> shot, glm::vec3 from,
                    glm::vec3 to) -> platform::Routine {
    co_await FlyKitShot(
        shot, from, to, self->rocketSpeed, self->hitLayers,
        [self](const platform::RaycastHit& hit) {
          if (hit.collider != nullptr) {
            if (auto* target = hit.collider->gameObject().GetComponentInParent<EnemyHealth>())
              target->TakeDamage(kRocketDamage);
          }
          if (platform::GameObject* fx =
                  Create(self->hitEffectTemplate, hit.point, platform::LookRotation(hit.normal)))
            platform::Destroy(fx, kHitEffectLife);
        });
    // Reached after a hit and after a miss alike, so a rocket that strikes nothing is removed at
    // the end of its range.
    if (platform::GameObject* s = shot.Get())
      platform::Destroy(s);
  };
  StartRoutine(routine(this, rocket, rocket->transform().position(), target));
  // Going from 5 to 4 rockets schedules a load; going from 1 to 0 does not, and the next Fire
  // starts the reload instead.
  if (currentRockets > 0)
    Invoke(
        "LoadRocket", [this] { LoadRocket(); }, reloadRocketDelay);
}

}  // namespace kestrel

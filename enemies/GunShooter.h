#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"
#include "platform/physics/PhysicsTypes.h"

namespace kestrel::platform {
class AudioSource;
class ParticleEffect;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

// The gun kit's rifle: fires traced bullets along the camera's aim while the fire control (the
// left mouse button) is held, from a magazine that reloads when it runs dry.
class GunShooter : public platform::Component {
 public:
  platform::Handle<platform::GameObject> playerCamera;
  platform::Handle<platform::GameObject> muzzlePoint;
  platform::Handle<platform::ParticleEffect> muzzleFlash;
  platform::TemplateRef bulletTrailTemplate;
  platform::TemplateRef hitEffectTemplate;
  platform::Handle<platform::Text> ammoText;
  platform::Handle<platform::AudioSource> fireAudio;
  float fireRate = 0.2f;
  float maxRange = 100.0f;
  float bulletSpeed = 200.0f;
  int32_t hitLayers = platform::kAllLayers;
  int32_t magazineSize = 30;
  float reloadTime = 2.0f;
  int32_t currentBullets = 0;
  float nextFireTime = 0.0f;
  bool isHoldingFire = false;
  bool isReloading = false;
  bool IsFiring = false;

  // Number of reloads begun, for the range's display and for checks.
  int32_t reloadsStarted() const { return reloadsStarted_; }

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Fire();
  void Redraw();
  platform::Routine Reload();

  platform::RoutineHandle reload_;
  int32_t reloadsStarted_ = 0;
  std::vector<platform::Handle<platform::GameObject>> inFlight_;
};

}  // namespace kestrel

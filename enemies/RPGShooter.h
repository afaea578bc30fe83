#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"
#include "platform/physics/PhysicsTypes.h"

namespace kestrel::platform {
class AudioSource;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

// The gun kit's launcher: a visible rocket waits on the muzzle, flies to the camera's aim point
// when fired, and the next one is loaded a moment later until the magazine is empty.
class RPGShooter : public platform::Component {
 public:
  platform::Handle<platform::GameObject> playerCamera;
  platform::Handle<platform::GameObject> muzzlePoint;
  platform::TemplateRef rocketTemplate;
  platform::TemplateRef hitEffectTemplate;
  platform::Handle<platform::Text> rocketsText;
  platform::Handle<platform::AudioSource> fireAudio;
  float fireRate = 0.5f;
  float maxRange = 200.0f;
  float rocketSpeed = 100.0f;
  int32_t hitLayers = platform::kAllLayers;
  int32_t rocketMagazineSize = 5;
  float reloadTime = 3.0f;
  float reloadRocketDelay = 1.0f;
  int32_t currentRockets = 0;
  float nextFireTime = 0.0f;
  bool isHoldingFire = false;
  bool isReloading = false;
  platform::Handle<platform::GameObject> loadedRocket;
  bool IsFiring = false;

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Fire();
  void Redraw();
  void LoadRocket();
  platform::Routine Reload();

  bool started_ = false;
  platform::RoutineHandle reload_;
  std::vector<platform::Handle<platform::GameObject>> inFlight_;
};

}  // namespace kestrel

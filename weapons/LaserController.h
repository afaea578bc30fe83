#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {
class LineRenderer;
}

namespace kestrel {

class FireLaserControl;

// The laser designator of a fight: while a laser-guided hellfire is in the air it casts along
// its own forward axis (the aiming camera's centre line), hands the point it strikes to that
// hellfire and draws the beam and a marker there. One per level.
class LaserController : public platform::Component {
 public:
  static LaserController* instance();

  platform::Handle<platform::GameObject> LaserLine;
  float laserRange = 500.0f;
  platform::Color laserColor{0.0f, 1.0f, 0.0f, 1.0f};
  float laserWidth = 0.1f;
  float startOffsetDistance = 0.2f;
  float hitPointOffset = 0.01f;
  platform::Handle<FireLaserControl> activeMissile;
  platform::TemplateRef targetIndicatorTemplate;
  platform::Handle<platform::GameObject> targetIndicator;
  int32_t hitLayers = platform::kAllLayers;
  platform::Handle<platform::LineRenderer> lineRenderer;

  void SetMissile(FireLaserControl* missile);
  // Stops guiding `missile`; a newer hellfire that took the laser over keeps it.
  void ReleaseMissile(const FireLaserControl* missile);
  bool guiding() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Show(bool line, bool indicator);
};

}  // namespace kestrel

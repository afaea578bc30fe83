#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/BlockHeap.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class ParticleEffect;
class Rigidbody;
}  // namespace kestrel::platform

namespace kestrel {

// Small effect components placed on templates (explosions, debris, props). Each is a few lines
// of behaviour, so they share one header.

// Switches its own object off 2 seconds after it is enabled.
class DestroyMe : public platform::Component {
 public:
  void OnEnable() override;
};

// Debris thrown up and spun when enabled; creates the final explosion after `timer` seconds.
class DestroyExplosion : public platform::Component {
 public:
  platform::TemplateRef FinalExplosion;
  float timer = 5.8f;
  void Start() override;
  void OnEnable() override;
};

// Switches on one random entry of `Obj` when enabled.
class FxRandomActivator : public platform::Component {
 public:
  platform::BlockVector<platform::Handle<platform::GameObject>> Obj;
  float timer = 0.0f;
  bool destroy = false;
  bool deactive = false;
  int32_t sndIndex = 0;
  void OnEnable() override;
};

// Hides its particle effect on 5 chances in 9, so not every bullet impact shows sparks.
class bulletEffectManager : public platform::Component {
 public:
  platform::Handle<platform::ParticleEffect> psRenderer;
  void Start() override;
};

// Rotor spin: 10 degrees about its up axis every physics step.
class HeliRotation : public platform::Component {
 public:
  void FixedUpdate() override;
};

class RadarSpinner : public platform::Component {
 public:
  float spinSpeed = 20.0f;
  void Update() override;
};

// Places a decal on the surface below it, `spawnDelay` seconds after start.
class SimpleDecalSpawner : public platform::Component {
 public:
  platform::TemplateRef decalTemplate;
  float spawnDelay = 0.0f;
  void Start() override;
};

// Marks the spot of the 3D preview on the level-select screen; no behaviour.
class LevelPreviewSource : public platform::Component {};

// A practice target that sways and loses a hit point per bullet.
class enemyTest : public platform::Component {
 public:
  int32_t hp = 0;
  platform::Handle<platform::Rigidbody> rb;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const platform::Collision& collision) override;

 private:
  float startTime_ = 0.0f;
};

}  // namespace kestrel

#pragma once

#include <memory>

#include "platform/core/EngineSystem.h"

namespace kestrel::platform {

class Collider;
class Rigidbody;

// The simulation of the running engine. It comes into being when the first Rigidbody or
// Collider is enabled and adds itself to the engine; game code never needs to create it.
//
// Each fixed step: transforms of static colliders and kinematic bodies that moved are applied,
// wheels and drag act, one simulation step of exactly the fixed delta time runs (so a run is
// reproducible), dynamic bodies' transforms are written back, and the step's contacts are
// reported to the components of both objects (and of the body's object when the collider sits
// on a child). Reports are collected first and delivered after, so callbacks may destroy
// objects, disable colliders or switch triggers freely.
class PhysicsWorld final : public EngineSystem {
 public:
  ~PhysicsWorld() override;

  // The world of the running engine, or nullptr when none exists yet.
  static PhysicsWorld* Find();
  // The world of the running engine, created on first use.
  static PhysicsWorld& Get();

  int bodyCount() const;
  int colliderCount() const;
  // Fixed steps simulated so far.
  int64_t stepCount() const;

  void OnFixedStep(float fixedDeltaTime) override;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  PhysicsWorld();
  std::unique_ptr<Impl> impl_;
};

// Registers the physics components (Rigidbody, BoxCollider, SphereCollider, CapsuleCollider,
// WheelCollider, CharacterController) and their authored fields for templates.
void RegisterPhysicsComponents();

}  // namespace kestrel::platform

#pragma once

#include <memory>

#include "platform/core/EngineSystem.h"
#include "platform/physics/PhysicsWorldOptions.h"

namespace kestrel::platform {

class Collider;
class Engine;
class Rigidbody;

namespace detail {
struct Settings;
}

// The simulation of the running engine, owned by that engine. It comes into being when the
// first Rigidbody or Collider is enabled and adds itself to the engine's systems; it goes when
// the engine does, or earlier when its last collider and body leave outside a frame (so the next
// scene built outside a frame starts from a fresh simulation). Game code never creates it.
//
// Each fixed step: transforms of static colliders and kinematic bodies that moved are applied,
// wheels and drag act, one simulation step of exactly the fixed delta time runs (so a run is
// reproducible), dynamic bodies' transforms are written back, and the step's contacts are
// reported to the components of both objects (and of the body's object when the collider sits
// on a child). Reports are collected first and delivered after, so callbacks may destroy
// objects, disable colliders or switch triggers freely.
class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld(Engine& engine, const PhysicsWorldOptions& options, detail::Settings& settings);
  ~PhysicsWorld() override;

  // The world of the running engine, or nullptr when none exists yet.
  static PhysicsWorld* Find();
  // The world of the running engine, created on first use.
  static PhysicsWorld& Get();
  // Options for the worlds the running engine creates from now on; a world that exists already
  // makes the room they ask for beyond what it has.
  static void SetOptions(const PhysicsWorldOptions& options);

  const PhysicsWorldOptions& options() const;
  int bodyCount() const;
  int colliderCount() const;
  // Fixed steps simulated so far.
  int64_t stepCount() const;

  void OnFixedStep(float fixedDeltaTime) override;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

// Registers the physics components (Rigidbody, BoxCollider, SphereCollider, CapsuleCollider,
// WheelCollider, CharacterController) and their authored fields for templates.
void RegisterPhysicsComponents();

}  // namespace kestrel::platform

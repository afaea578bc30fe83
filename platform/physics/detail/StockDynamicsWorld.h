#pragma once

#include <cstddef>

#include <btBulletDynamicsCommon.h>

namespace kestrel::platform::detail {

// Bullet's own discrete world, stepped as it comes, for Bullet releases other than the one the
// engine's own world (DynamicsWorld) was proven on. It offers the same few calls the engine
// makes of that world, none of which changes Bullet's step.
class StockDynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  void ReserveSolverBatch(size_t /*objects*/) {}
  // The engine has derived a kinematic body's velocity from `previous` to its current pose;
  // Bullet's step derives it again, so it needs the previous pose back as its starting point.
  void NoteKinematicVelocity(btRigidBody& body, const btTransform& previous,
                             btScalar /*timeStep*/) {
    body.setInterpolationWorldTransform(previous);
  }
  void ForgetKinematicNotes() {}
};

}  // namespace kestrel::platform::detail

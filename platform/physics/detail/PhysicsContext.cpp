/*
 * Ties one physics world's life to its engine: built on demand, listed there by raw pointer, and
 * taken off that list before it is deleted.
 */
#include "platform/physics/detail/PhysicsContext.h"

#include <cassert>

#include "platform/core/Engine.h"

namespace kestrel::platform::detail {

PhysicsContext::PhysicsContext(Engine& engine) : engine_(engine) {}

PhysicsContext::~PhysicsContext() {
  if (world_)
    engine_.RemoveSystem(world_.get());
  world_.reset();
}

PhysicsContext* PhysicsContext::Find() {
  return Engine::HasCurrent() ? Engine::Current().FindSubsystem<PhysicsContext>() : nullptr;
}

PhysicsContext& PhysicsContext::Get() {
  assert(Engine::HasCurrent() && "physics needs a running engine");
  return Engine::Current().Subsystem<PhysicsContext>();
}

void PhysicsContext::SetOptions(const PhysicsWorldOptions& options) {
  // Read only when World() builds a world, so one that already exists is not told of the change.
  options_ = options;
}

PhysicsWorld& PhysicsContext::World() {
  if (!world_)
    world_ = std::make_unique<PhysicsWorld>(engine_, options_, settings_);
  engine_.AddSystem(world_.get());
  return *world_;
}

void PhysicsContext::ReleaseWorldIfEmpty() {
  // A collider can stand without a body, so both counts must be zero.
  if (!world_ || world_->bodyCount() > 0 || world_->colliderCount() > 0 || engine_.inFrame())
    return;
  engine_.RemoveSystem(world_.get());
  world_.reset();
}

}  // namespace kestrel::platform::detail

// How components reach the running engine's physics: its settings and world, and the links
// between a component and its state in that world.

#include "platform/core/Engine.h"
#include "platform/physics/detail/PhysicsContext.h"
#include "platform/physics/detail/PhysicsInternal.h"

namespace kestrel::platform {

using detail::BodyState;
using detail::ColliderState;

namespace detail {

Settings& CurrentSettings() {
  if (PhysicsContext* context = PhysicsContext::Find())
    return context->settings();
  if (Engine::HasCurrent())
    return PhysicsContext::Get().settings();
  static Settings scratch;
  scratch = Settings{};
  return scratch;
}

bool LayersCollide(int a, int b) {
  return CurrentSettings().LayersCollide(a, b);
}

PhysicsWorld::Impl* FindImpl() {
  PhysicsWorld* w = PhysicsWorld::Find();
  return w ? &w->impl() : nullptr;
}

PhysicsWorld::Impl& GetImpl() {
  return PhysicsWorld::Get().impl();
}

// Whatever the running engine, the world that parked a state is the one alive (a world that
// goes clears its parked states' links).
void DropParkedState(Collider& c) {
  if (PhysicsWorld::Impl* impl = FindImpl())
    impl->DropParked(c);
  ColliderState::ParkedOf(c) = nullptr;
}

void DropParkedState(Rigidbody& rb) {
  if (PhysicsWorld::Impl* impl = FindImpl())
    impl->DropParked(rb);
  BodyState::ParkedOf(rb) = nullptr;
}

void ReleaseWorldIfEmpty() {
  if (PhysicsContext* context = PhysicsContext::Find())
    context->ReleaseWorldIfEmpty();
}

namespace {

void RemoveFrom(PhysicsWorld::Impl& impl, Collider& c, bool keepForReuse) {
  impl.RemoveCollider(c, keepForReuse);
}

void RemoveFrom(PhysicsWorld::Impl& impl, Rigidbody& rb, bool keepForReuse) {
  impl.RemoveBody(rb, keepForReuse);
}

template <class Owner, class State>
void ForgetFreedComponent(Owner& owner) {
  if (State::ParkedOf(owner) != nullptr)
    DropParkedState(owner);
  if (State::Of(owner) == nullptr)
    return;
  // A world that goes cuts the links of the components still in it, so a state here belongs to
  // the running engine's world.
  if (PhysicsWorld::Impl* impl = FindImpl()) {
    RemoveFrom(*impl, owner, false);
    ReleaseWorldIfEmpty();
  }
  State::Of(owner) = nullptr;
}

template <class Owner, class State>
void LeaveWorldComponent(Owner& owner) {
  if (State::Of(owner) == nullptr)
    return;
  if (PhysicsWorld::Impl* impl = FindImpl()) {
    // Kept for the next enable (pooled objects come back often), unless it is going for good.
    RemoveFrom(*impl, owner, !owner.IsDestroyed());
    ReleaseWorldIfEmpty();
  }
}

}  // namespace

void ForgetFreed(Collider& c) {
  ForgetFreedComponent<Collider, ColliderState>(c);
}

void ForgetFreed(Rigidbody& rb) {
  ForgetFreedComponent<Rigidbody, BodyState>(rb);
}

void LeaveWorld(Collider& c) {
  LeaveWorldComponent<Collider, ColliderState>(c);
}

void LeaveWorld(Rigidbody& rb) {
  LeaveWorldComponent<Rigidbody, BodyState>(rb);
}

}  // namespace detail

}  // namespace kestrel::platform

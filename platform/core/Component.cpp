/*
 * Passes a component's requests to the running engine: enable changes, timed routines and
 * scheduled calls. Routines and calls are filed under the component's id, which is how they are
 * found again to be stopped. Starting work needs a current engine; stopping, cancelling and
 * querying do nothing or answer false without one.
 */
#include "platform/core/Component.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/InvokeScheduler.h"
#include "platform/core/RoutineScheduler.h"

namespace kestrel::platform {

Component::~Component() {
  // A cache that read this component's object holds a pointer to it.
  if (owner_ != nullptr && owner_->structureChannel_ != 0)
    ++GameObject::structureVersions_[owner_->structureChannel_];
}

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  // Set before the engine is told, because the engine reads the flag to choose between enabling
  // and disabling the callbacks.
  enabled_ = enabled;
  if (!IsDestroyed() && Engine::HasCurrent())
    Engine::Current().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !IsDestroyed() && owner_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (IsDestroyed() || !owner_->activeInHierarchy()) {
    LogWarning("Routine not started: object \"" + owner_->name() + "\" is inactive or destroyed");
    return {};
  }
  Engine& e = Engine::Current();
  // Start runs the routine up to its first wait, so the scheduler's clocks are brought up to date
  // before it.
  e.routines().now = e.time();
  e.routines().unscaledNow = e.unscaledTime();
  return e.routines().Start(id(), std::move(routine), e.frameCount());
}

void Component::StopRoutine(RoutineHandle handle) {
  if (Engine::HasCurrent())
    Engine::Current().routines().Stop(handle);
}

void Component::StopAllRoutines() {
  if (Engine::HasCurrent())
    Engine::Current().routines().StopAllOf(id());
}

void Component::Invoke(std::string name, std::function<void()> call, float delay) {
  if (IsDestroyed())
    return;
  Engine& e = Engine::Current();
  e.invokes().Schedule(id(), std::move(name), std::move(call), e.time() + delay, 0.0,
                       e.frameCount());
}

void Component::InvokeRepeating(std::string name, std::function<void()> call, float delay,
                                float rate) {
  if (IsDestroyed())
    return;
  if (rate <= 0.0f) {
    LogWarning("InvokeRepeating \"" + name + "\": the rate must be above 0; called once");
  }
  Engine& e = Engine::Current();
  // The delay counts from scaled time: at time 10 a delay of 2 makes the first call due at 12. An
  // interval of 0 files the same request as Invoke.
  e.invokes().Schedule(id(), std::move(name), std::move(call), e.time() + delay,
                       rate > 0.0f ? rate : 0.0, e.frameCount());
}

void Component::CancelInvoke(std::string_view name) {
  if (Engine::HasCurrent())
    Engine::Current().invokes().Cancel(id(), name);
}

void Component::CancelInvoke() {
  if (Engine::HasCurrent())
    Engine::Current().invokes().CancelAllOf(id());
}

bool Component::IsInvoking(std::string_view name) const {
  return Engine::HasCurrent() && Engine::Current().invokes().IsScheduled(id(), name);
}

bool Component::IsInvoking() const {
  return Engine::HasCurrent() && Engine::Current().invokes().IsScheduled(id());
}

}  // namespace kestrel::platform

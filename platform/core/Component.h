#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace kestrel::platform {

struct Collision;
class Collider;

// Base of everything attached to a GameObject. Override only the callbacks a component answers:
// the engine learns at AddComponent which of Update, FixedUpdate and LateUpdate a type
// overrides and calls only those.
//
// Order for one component: Awake (when its object is first active), OnEnable, Start (before
// its first Update), then per frame FixedUpdate*, Update, LateUpdate; OnDisable when disabled
// or deactivated; OnDestroy at the end of the frame it was destroyed in.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  const std::string& name() const { return owner_->name(); }
  const std::string& tag() const { return owner_->tag(); }
  bool CompareTag(std::string_view t) const { return owner_->CompareTag(t); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
  }

  // Timed routines. A routine runs at once up to its first wait. It stops when this component
  // is destroyed or its object deactivated (not when only the component is disabled).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Scheduled calls on scaled time; they stop when this component is destroyed. The name lets
  // a caller cancel or test calls by purpose.
  void Invoke(std::string name, std::function<void()> call, float delay);
  void InvokeRepeating(std::string name, std::function<void()> call, float delay, float rate);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;

  // Engine callbacks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Contact callbacks, delivered after each physics step.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

 private:
  friend class Engine;
  friend class GameObject;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool callbacksLive_ = false;  // OnEnable ran and OnDisable has not yet
  uint8_t frameCallbacks_ = 0;  // which of Update/FixedUpdate/LateUpdate the type overrides
  int32_t listSlot_[3] = {-1, -1, -1};
  bool pendingStart_ = false;
};

namespace detail {
enum FrameCallback : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };

template <class T>
constexpr uint8_t FrameCallbacksOf() {
  uint8_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) {
    mask |= kFixedUpdate;
  }
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
    mask |= kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) {
    mask |= kLateUpdate;
  }
  return mask;
}
}  // namespace detail

}  // namespace kestrel::platform

#include "platform/core/GameObject.inl"

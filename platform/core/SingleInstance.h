#pragma once

#include "platform/core/Engine.h"

namespace kestrel::platform {

// The static accessor of a single-instance component: the first instance to wake claims it; a
// later copy destroys its own object. The accessor tests as empty once the instance is gone.
//
//   void LevelHandler::Awake() { if (!SingleInstance<LevelHandler>::Claim(*this)) return; ... }
//   LevelHandler* level = SingleInstance<LevelHandler>::Get();
template <class T>
class SingleInstance {
 public:
  static T* Get() { return handle_.Get(); }
  // True when `self` is now (or already was) the instance; false when another instance lives,
  // in which case self's object has been destroyed.
  static bool Claim(T& self) {
    T* current = handle_.Get();
    if (current != nullptr && current != &self) {
      Destroy(&self.gameObject());
      return false;
    }
    handle_ = Handle<T>(&self);
    return true;
  }
  static void Release(T& self) {
    if (handle_.Get() == &self)
      handle_.Reset();
  }

 private:
  static inline Handle<T> handle_;
};

}  // namespace kestrel::platform

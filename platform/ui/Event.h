#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

namespace kestrel::platform {

// Identifies one listener of an Event so it can be removed again.
using ListenerId = uint64_t;

// A list of callbacks raised together (button clicks, value changes, animation events).
// Listeners added or removed while the event is being raised take effect from the next Invoke;
// a listener tied to an owner is skipped (and dropped) once that owner is destroyed, so a panel
// that went away does not get called through a dangling pointer.
template <class... Args>
class Event {
 public:
  using Callback = std::function<void(Args...)>;

  Event() = default;
  // A copy takes the listeners, never the state of a call in progress on the original.
  Event(const Event& other) : listeners_(other.listeners_), nextId_(other.nextId_) {}
  Event& operator=(const Event& other) {
    listeners_ = other.listeners_;
    nextId_ = other.nextId_;
    return *this;
  }
  // A listener may destroy the object that holds this event (a button whose click loads
  // another scene): the call in progress then stops without touching the freed event.
  ~Event() {
    if (destroyedDuringInvoke_ != nullptr)
      *destroyedDuringInvoke_ = true;
  }

  ListenerId AddListener(Callback callback) { return Add(std::move(callback), ObjectId{}); }
  // The listener lives only as long as `owner` (a scene object or component).
  ListenerId AddListener(const Object* owner, Callback callback) {
    return Add(std::move(callback), owner ? owner->id() : ObjectId{});
  }
  void RemoveListener(ListenerId id) {
    for (auto& l : listeners_) {
      if (l.id == id)
        l.removed = true;
    }
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& l : listeners_) l.removed = true;
    Compact();
  }
  size_t listenerCount() const {
    size_t n = 0;
    for (const auto& l : listeners_) n += (!l.removed && OwnerAlive(l)) ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) {
    bool destroyed = false;
    bool* const outer = destroyedDuringInvoke_;
    destroyedDuringInvoke_ = &destroyed;
    ++depth_;
    const size_t count = listeners_.size();  // listeners added during the call wait
    for (size_t i = 0; i < count; ++i) {
      if (listeners_[i].removed)
        continue;
      if (!OwnerAlive(listeners_[i])) {
        listeners_[i].removed = true;
        continue;
      }
      Callback call = listeners_[i].callback;  // survives RemoveAllListeners inside the call
      call(args...);
      if (destroyed) {
        if (outer != nullptr)
          *outer = true;  // the enclosing Invoke of the same event stops too
        return;
      }
    }
    destroyedDuringInvoke_ = outer;
    --depth_;
    Compact();
  }

 private:
  struct Listener {
    ListenerId id;
    Callback callback;
    ObjectId owner;
    bool removed = false;
  };

  static bool OwnerAlive(const Listener& l) {
    return l.owner.IsNull() || ResolveObject(l.owner) != nullptr;
  }
  ListenerId Add(Callback callback, ObjectId owner) {
    ListenerId id = ++nextId_;
    listeners_.push_back(Listener{id, std::move(callback), owner});
    return id;
  }
  void Compact() {
    if (depth_ > 0)
      return;
    std::erase_if(listeners_, [](const Listener& l) { return l.removed; });
  }

  std::vector<Listener> listeners_;
  ListenerId nextId_ = 0;
  int depth_ = 0;
  bool* destroyedDuringInvoke_ = nullptr;  // the innermost Invoke's flag while one runs
};

}  // namespace kestrel::platform

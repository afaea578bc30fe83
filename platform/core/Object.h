#pragma once

#include <cstddef>

#include "platform/base/BlockHeap.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {

// Common base of scene objects and components: what the engine's slot table points at.
class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // Scene objects and components live in the block heap, so a unit spawned mid-fight takes the
  // memory of one that is gone instead of asking the system.
  static void* operator new(std::size_t size) { return block_heap::Allocate(size); }
  static void operator delete(void* p) noexcept { block_heap::Release(p); }

  ObjectId id() const { return id_; }
  // True from the moment Destroy is called, although the memory lives to the end of the frame.
  bool IsDestroyed() const { return destroyed_; }

 private:
  friend class Engine;
  ObjectId id_;
  bool destroyed_ = false;
};

template <class T>
Handle<T>::Handle(T* target)
    : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}

}  // namespace kestrel::platform

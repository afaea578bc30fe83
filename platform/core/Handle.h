#pragma once

#include <cstdint>
#include <functional>

namespace kestrel::platform {

class Object;

// Identity of a scene object or component: a slot in the engine's table plus the generation
// that slot had when the thing was created. A reused slot gets a new generation, so an old id
// never resolves to a newcomer.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live thing

  bool IsNull() const { return generation == 0; }
  friend bool operator==(ObjectId, ObjectId) = default;
};

namespace detail {
// One entry of the running engine's id table. A slot holds its thing from creation until the
// thing is destroyed (not freed: from the Destroy call on); then it holds nullptr.
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// The running engine's table, empty while none runs. Handles are resolved everywhere, many
// thousand times a frame, so the lookup is inline and reads the table directly.
struct ObjectTable {
  const ObjectSlot* slots = nullptr;
  uint32_t count = 0;
};
extern ObjectTable g_objectTable;
}  // namespace detail

// Looks an id up in the current engine; nullptr when the thing is gone (destroyed, even if the
// end of the frame has not yet freed it) or when no engine is running.
inline Object* ResolveObject(ObjectId id) {
  const detail::ObjectTable& table = detail::g_objectTable;
  if (id.index >= table.count)
    return nullptr;
  const detail::ObjectSlot& slot = table.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

// A reference to a scene object or component that tests as gone once its target is destroyed.
// This is the only form in which a component may keep another object or component.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  explicit Handle(ObjectId id) : id_(id) {}
  // Implicit from a live pointer (or nullptr); the pointer must be engine-owned.
  Handle(T* target);

  // Handles of a derived component convert to handles of its base.
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : id_(other.id()) {}

  T* Get() const { return static_cast<T*>(ResolveObject(id_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsGone() const { return Get() == nullptr; }

  ObjectId id() const { return id_; }
  void Reset() { id_ = {}; }

  friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }
  friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  ObjectId id_;
};

}  // namespace kestrel::platform

template <>
struct std::hash<kestrel::platform::ObjectId> {
  size_t operator()(kestrel::platform::ObjectId id) const noexcept {
    return (static_cast<size_t>(id.generation) << 32) ^ id.index;
  }
};

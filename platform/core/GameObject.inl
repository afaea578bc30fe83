#pragma once
// Template members of GameObject; included at the end of Component.h, where both classes are
// complete.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace kestrel::platform {

namespace detail {

inline constexpr std::ptrdiff_t kNotConvertible = PTRDIFF_MIN;

// Offsets from a Component to its T part, one per dynamic type, in an open-addressed table
// keyed by the type's type_info address (a lookup is a hash and a compare or two).
class CastTable {
 public:
  // Returns false when `type` has not been seen yet.
  bool Find(const std::type_info* type, std::ptrdiff_t& offset) const {
    if (slots_.empty())
      return false;
    for (size_t i = Hash(type);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.type == type) {
        offset = s.offset;
        return true;
      }
      if (s.type == nullptr)
        return false;
    }
  }

  void Add(const std::type_info* type, std::ptrdiff_t offset) {
    if ((count_ + 1) * 2 > slots_.size())
      Grow();
    Place(type, offset);
    ++count_;
  }

 private:
  struct Slot {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
  };

  size_t Hash(const std::type_info* type) const {
    return (reinterpret_cast<uintptr_t>(type) >> 4) * 0x9E3779B97F4A7C15ull >> 32 & mask_;
  }

  void Place(const std::type_info* type, std::ptrdiff_t offset) {
    size_t i = Hash(type);
    while (slots_[i].type != nullptr) i = (i + 1) & mask_;
    slots_[i] = Slot{type, offset};
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    // Room for 32 dynamic types from the start, so a new kind of unit seen mid-fight
    // seldom grows the table.
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    for (const Slot& s : old) {
      if (s.type != nullptr)
        Place(s.type, s.offset);
    }
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t count_ = 0;
};

// The first sight of a dynamic type: dynamic_cast answers, and the table keeps the answer. Kept
// out of line so that the lookup that answers every later cast needs no stack frame.
template <class Target>
[[gnu::noinline, gnu::cold]] Target* FirstComponentCast(Component* component, CastTable& table,
                                                        const std::type_info* type) {
  Target* cast = dynamic_cast<Target*>(component);
  table.Add(type, cast == nullptr
                      ? kNotConvertible
                      : reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component));
  return cast;
}
}  // namespace detail

// dynamic_cast<T*> for components, answered from a per-thread table after the first sight of
// each dynamic type. dynamic_cast itself walks the class tree and compares type names with
// strcmp, which made looking up components the costliest thing in a frame. The offset from
// one base to another is fixed for a given complete type, so it is safe to remember.
// T may be a base class or an interface the component also implements (a cross-cast).
template <class T>
T* ComponentCast(Component* component) {
  using Target = std::remove_cv_t<T>;
  if (component == nullptr)
    return nullptr;
  const std::type_info* type = &typeid(*component);
  thread_local detail::CastTable table;
  std::ptrdiff_t offset = 0;
  if (!table.Find(type, offset)) [[unlikely]]
    return detail::FirstComponentCast<Target>(component, table, type);
  if (offset == detail::kNotConvertible)
    return nullptr;
  return reinterpret_cast<Target*>(reinterpret_cast<char*>(component) + offset);
}

template <class T>
const T* ComponentCast(const Component* component) {
  return ComponentCast<T>(const_cast<Component*>(component));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->IsDestroyed())
      continue;
    if (auto* t = ComponentCast<T>(c.get()))
      return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& c : components_) {
    if (c->IsDestroyed())
      continue;
    if (auto* t = ComponentCast<T>(c.get()))
      found.push_back(t);
  }
  return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy())
    return nullptr;
  if (T* own = GetComponent<T>())
    return own;
  for (Transform* child : transform_.children()) {
    GameObject& go = child->gameObject();
    if (go.IsDestroyed())
      continue;
    if (T* found = go.GetComponentInChildren<T>(includeInactive))
      return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  AppendComponentsInChildren(found, includeInactive);
  return found;
}

// One list for the whole walk: building one per level cost an allocation per object.
template <class T>
void GameObject::AppendComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy())
    return;
  for (const auto& c : components_) {
    if (c->IsDestroyed())
      continue;
    if (auto* t = ComponentCast<T>(c.get()))
      out.push_back(t);
  }
  for (Transform* child : transform_.children()) {
    const GameObject& go = child->gameObject();
    if (go.IsDestroyed())
      continue;
    go.AppendComponentsInChildren(out, includeInactive);
  }
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
    if (T* found = t->gameObject().GetComponent<T>())
      return found;
  }
  return nullptr;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  static_cast<Component*>(raw)->frameCallbacks_ = detail::FrameCallbacksOf<T>();
  Attach(std::move(component));
  return raw;
}

}  // namespace kestrel::platform

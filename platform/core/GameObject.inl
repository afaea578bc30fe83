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

// Where the T part of a complete object of one dynamic type sits, learnt once per type.
struct CastEntry {
  const std::type_info* type;
  std::ptrdiff_t offset;
};

inline constexpr std::ptrdiff_t kNotConvertible = PTRDIFF_MIN;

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
  thread_local std::vector<detail::CastEntry> table;
  for (const detail::CastEntry& e : table) {
    if (e.type == type) {
      if (e.offset == detail::kNotConvertible)
        return nullptr;
      return reinterpret_cast<Target*>(reinterpret_cast<char*>(component) + e.offset);
    }
  }
  Target* cast = dynamic_cast<Target*>(component);
  table.push_back({type, cast == nullptr
                             ? detail::kNotConvertible
                             : reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component)});
  return cast;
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

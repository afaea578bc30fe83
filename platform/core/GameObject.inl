#pragma once
// Template members of GameObject; included at the end of Component.h, where both classes are
// complete.

namespace kestrel::platform {

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->IsDestroyed())
      continue;
    if (auto* t = dynamic_cast<T*>(c.get()))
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
    if (auto* t = dynamic_cast<T*>(c.get()))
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
    if (auto* t = dynamic_cast<T*>(c.get()))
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

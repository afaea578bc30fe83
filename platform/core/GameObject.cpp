/*
 * Keeps an object's cached active state, structure counters and component list in step with the
 * engine. Changing the active flag makes every object's kept answer stale before the engine is
 * told. A new component joins its owner's list before the engine registers it.
 */
#include "platform/core/GameObject.h"

#include <cassert>

#include "platform/base/Log.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace kestrel::platform {

GameObject::GameObject(std::string_view name) : name_(name), transform_(*this) {}

// A watched object is freed either below a parent, which it leaves first, or as the root of a
// canvas, whose Canvas component tells on its way out.
GameObject::~GameObject() = default;

// Starts at this object and stops at the nearest mark: with channel 3 on the parent and 5 on the
// grandparent, only version 3 moves on.
void GameObject::NoteStructureChange() const {
  for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
    if (const uint8_t channel = t->gameObject().structureChannel_; channel != 0) {
      ++structureVersions_[channel];
      return;
    }
  }
}

void GameObject::SetLayer(int layer) {
  assert(layer >= 0 && layer < kLayerCount && "layer must be in 0..31");
  // With asserts compiled out, an out-of-range layer leaves the old one in place.
  if (layer >= 0 && layer < kLayerCount)
    layer_ = layer;
}

bool GameObject::WorkOutActiveInHierarchy() const {
  bool active = !IsDestroyed();
  for (const Transform* t = &transform_; t && active; t = t->parent()) {
    if (!t->gameObject().activeSelf_)
      active = false;
  }
  // Stamped with the current version, so later calls skip the walk until the next hierarchy
  // change.
  activeInHierarchy_ = active;
  activeVersion_ = hierarchyVersion_;
  return active;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_)
    return;
  // Read before the flag flips, as the engine needs the old state.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  NoteHierarchyChange();
  if (Engine::HasCurrent())
    Engine::Current().OnActiveChanged(*this, was);
}

Component* GameObject::Attach(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner_ = this;
  components_.push_back(std::move(component));
  NoteStructureChange();
  Engine::Current().RegisterComponent(*this, *raw);
  return raw;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
  if (!type)
    return nullptr;
  for (const auto& owned : components_) {
    const Component& c = *owned;
    // Matches the exact dynamic type; a derived component is not found under its base's name.
    if (!c.IsDestroyed() && std::type_index(typeid(c)) == type->type)
      return owned.get();
  }
  return nullptr;
}

Component* GameObject::AddComponentByTypeName(std::string_view typeName) {
  const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
  if (!type) {
    LogError("AddComponent: no component type is registered as \"" + std::string(typeName) + "\"");
    return nullptr;
  }
  return type->create(*this);
}

}  // namespace kestrel::platform

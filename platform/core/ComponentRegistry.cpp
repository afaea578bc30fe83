/*
 * Keeps the table of component types that authored content can name, along with shared helpers for
 * reading JSON field values. Registering enters a record under its name and its C++ type, and the
 * field list then fills that same record. The name map owns the records and the type map only
 * points at them, so a record must stay at its address.
 */
#include "platform/core/ComponentRegistry.h"

#include <cassert>

#include "platform/core/TransformMath.h"

namespace kestrel::platform {

GameObject* InstantiationContext::ResolvePath(std::string_view path) const {
  if (path.empty())
    return nullptr;
  if (path == ".")
    return root_;
  Transform* t = root_->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

const FieldBinding* ComponentType::FindField(std::string_view field) const {
  // The result points into the fields vector, so adding fields or registering the type again
  // invalidates it.
  for (const auto& f : fields) {
    if (f.name == field)
      return &f;
  }
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
  // Built on the first call, so registrations made during static initialisation find it ready.
  static ComponentRegistry registry;
  return registry;
}

ComponentType& ComponentRegistry::Add(std::string name, std::type_index type,
                                      std::function<Component*(GameObject&)> create) {
  auto existing = byName_.find(name);
  if (existing != byName_.end()) {
    // Registering again (a second test fixture, a module registered twice) starts the field
    // list afresh rather than doubling it.
    assert(existing->second->type == type && "two component types registered under one name");
    // The record is reused in place, which keeps the type map's pointer and earlier Find results
    // valid.
    existing->second->fields.clear();
    existing->second->create = std::move(create);
    return *existing->second;
  }
  auto t = std::make_unique<ComponentType>();
  t->name = name;
  t->type = type;
  t->create = std::move(create);
  // Moving the unique_ptr into the map below leaves the record itself where it is, so this
  // reference outlives the move.
  ComponentType& ref = *t;
  byType_[type] = &ref;
  byName_.emplace(std::move(name), std::move(t));
  return ref;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::string_view ComponentRegistry::NameOf(const Component& component) const {
  // typeid sees the dynamic type and the match is exact: an unregistered subclass of a registered
  // type gets "".
  const ComponentType* t = Find(std::type_index(typeid(component)));
  return t ? std::string_view(t->name) : std::string_view();
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [n, t] : byName_) names.push_back(n);
  return names;
}

namespace detail {

std::string CheckNumberArray(const Json& j, size_t count) {
  return CheckFloats(j, count);
}

glm::vec4 ReadNumberArray(const Json& j, size_t count) {
  glm::vec4 v(0.0f);
  // Needs an array of at least `count` elements, since this indexing is unchecked. Slots beyond
  // `count` stay 0: [1, 2] gives (1, 2, 0, 0).
  for (size_t i = 0; i < count && i < 4; ++i) v[static_cast<int>(i)] = j[i].get<float>();
  return v;
}

std::vector<std::string> ObjectPathsIn(const Json& j) {
  std::vector<std::string> out;
  const auto add = [&out](const Json& e) {
    if (e.is_string() && !e.get_ref<const std::string&>().empty())
      out.push_back(e.get<std::string>());
  };
  if (j.is_array()) {
    // Goes one level deep and skips entries that are not strings: ["A", "", 3] gives just "A".
    for (const Json& e : j) add(e);
  } else {
    add(j);
  }
  return out;
}

}  // namespace detail

glm::quat FieldCodec<glm::quat>::Read(const Json& j, const InstantiationContext&) {
  return detail::QuatFromEulerDegrees(glm::vec3(detail::ReadNumberArray(j, 3)));
}

}  // namespace kestrel::platform

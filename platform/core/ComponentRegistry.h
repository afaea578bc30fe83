#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/base/ContentNode.h"
#include "platform/core/Component.h"
#include "platform/core/SharedString.h"

namespace kestrel::platform {

using Json = nlohmann::ordered_json;

// Resolves the object paths that authored fields use to name objects of the tree being built:
// "" is no object, "." the template's root, "A/B" a descendant of the root by names.
class InstantiationContext {
 public:
  explicit InstantiationContext(GameObject& root) : root_(&root) {}
  GameObject* ResolvePath(std::string_view path) const;
  GameObject& root() const { return *root_; }

 private:
  GameObject* root_;
};

// Names a registered object template (see ObjectTemplate); resolved when used, so templates may
// refer to each other in any order.
struct TemplateRef {
  std::string name;
  bool empty() const { return name.empty(); }
  friend bool operator==(const TemplateRef&, const TemplateRef&) = default;
};

// How one authored field reads its JSON value onto a component.
struct FieldBinding {
  std::string name;
  std::string typeName;  // shown in messages: "float", "vec3", "object path", ...
  // Empty when the value fits the field, else what is wrong with it.
  std::function<std::string(const Json&)> check;
  std::function<void(Component&, const Json&, const InstantiationContext&)> apply;
  // Template names the value refers to, so loaders can report unknown ones.
  std::function<std::vector<std::string>(const Json&)> templateRefs;
  // Object paths (see InstantiationContext) the value names inside the tree being built, so
  // loaders can report a path that names no object. Unset for fields that name no object.
  std::function<std::vector<std::string>(const Json&)> objectPaths = nullptr;
};

struct ComponentType {
  std::string name;
  std::type_index type = typeid(void);
  std::function<Component*(GameObject&)> create;
  std::vector<FieldBinding> fields;
  const FieldBinding* FindField(std::string_view field) const;
};

namespace detail {
std::string CheckNumberArray(const Json& j, size_t count);
glm::vec4 ReadNumberArray(const Json& j, size_t count);

// Whether a field of type V is read as object paths: a handle, or a list of handles.
template <class V>
struct NamesObjects : std::false_type {};
template <class C>
struct NamesObjects<Handle<C>> : std::true_type {};
template <class V, class A>
struct NamesObjects<std::vector<V, A>> : NamesObjects<V> {};
// The non-empty paths of a path value or of a list of them ("" names no object on purpose).
std::vector<std::string> ObjectPathsIn(const Json& j);
}  // namespace detail

// Reading one kind of field value. Specialized below for the types authored data uses.
template <class V, class = void>
struct FieldCodec;

template <class T>
class FieldList;

// Every component type that content may name: its registered type name, how to add it and
// its authored fields. Each type declares its fields once, where it is registered:
//
//   registry.Register<Enemy>("Enemy").Field("hp", &Enemy::hp).Field("speed", &Enemy::speed);
class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  template <class T>
  FieldList<T> Register(std::string name);

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  // The registered name of a component's dynamic type, or "" when it is not registered.
  std::string_view NameOf(const Component& component) const;
  std::vector<std::string> Names() const;

 private:
  ComponentType& Add(std::string name, std::type_index type,
                     std::function<Component*(GameObject&)> create);
  template <class T>
  friend class FieldList;

  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName_;
  std::map<std::type_index, ComponentType*> byType_;
};

template <class T>
class FieldList {
 public:
  explicit FieldList(ComponentType& type) : type_(&type) {}

  template <class V>
  FieldList& Field(std::string name, V T::*member) {
    FieldBinding b;
    b.name = std::move(name);
    b.typeName = FieldCodec<V>::TypeName();
    b.check = [](const Json& j) { return FieldCodec<V>::Check(j); };
    b.apply = [member](Component& c, const Json& j, const InstantiationContext& ctx) {
      static_cast<T&>(c).*member = FieldCodec<V>::Read(j, ctx);
    };
    b.templateRefs = [](const Json& j) { return FieldCodec<V>::TemplateRefs(j); };
    if constexpr (detail::NamesObjects<V>::value)
      b.objectPaths = &detail::ObjectPathsIn;
    type_->fields.push_back(std::move(b));
    return *this;
  }

  // An enumeration authored by the names in `names` (or by its integer value).
  template <class E>
  FieldList& Enum(std::string name, E T::*member, std::vector<std::pair<std::string, E>> names);

  // A field with its own reading rule.
  FieldList& Custom(FieldBinding binding) {
    type_->fields.push_back(std::move(binding));
    return *this;
  }

 private:
  ComponentType* type_;
};

template <class T>
FieldList<T> ComponentRegistry::Register(std::string name) {
  ComponentType& t = Add(std::move(name), typeid(T),
                         [](GameObject& go) -> Component* { return go.AddComponent<T>(); });
  return FieldList<T>(t);
}

// ---- codecs ---------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
  static std::string TypeName() { return "bool"; }
  static std::string Check(const Json& j) { return j.is_boolean() ? "" : "expected true or false"; }
  static bool Read(const Json& j, const InstantiationContext&) { return j.get<bool>(); }
  static std::vector<std::string> TemplateRefs(const Json&) { return {}; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static std::string TypeName() { return "integer"; }
  static std::string Check(const Json& j) {
    // Wider than int64 (uint64) is clipped to what IntRange can say; no field needs more.
    constexpr IntRange range{static_cast<int64_t>(std::numeric_limits<V>::min()),
                             std::numeric_limits<V>::digits >= 64
                                 ? std::numeric_limits<int64_t>::max()
                                 : static_cast<int64_t>(std::numeric_limits<V>::max())};
    return CheckInt(j, range);
  }
  static V Read(const Json& j, const InstantiationContext&) { return j.get<V>(); }
  static std::vector<std::string> TemplateRefs(const Json&) { return {}; }
};

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static std::string TypeName() { return "number"; }
  static std::string Check(const Json& j) { return CheckFloat(j); }
  static V Read(const Json& j, const InstantiationContext&) { return j.get<V>(); }
  static std::vector<std::string> TemplateRefs(const Json&) { return {}; }
};

template <>
struct FieldCodec<std::string> {
  static std::string TypeName() { return "string"; }
  static std::string Check(const Json& j) { return j.is_string() ? "" : "expected a string"; }
  static std::string Read(const Json& j, const InstantiationContext&) {
    return j.get<std::string>();
  }
  static std::vector<std::string> TemplateRefs(const Json&) { return {}; }
};

template <>
struct FieldCodec<SharedString> {
  static std::string TypeName() { return "string"; }
  // Templates are checked as they load, so sharing the text here means the first unit made in
  // a fight does not pay for it.
  static std::string Check(const Json& j) {
    if (!j.is_string())
      return "expected a string";
    [[maybe_unused]] const SharedString shared(j.get_ref<const std::string&>());
    return "";
  }
  // Read in place: a copy of the template's text would be the allocation this type avoids.
  static SharedString Read(const Json& j, const InstantiationContext&) {
    return SharedString(j.get_ref<const std::string&>());
  }
  static std::vector<std::string> TemplateRefs(const Json&) { return {}; }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
  static std::string TypeName() { return "vec" + std::to_string(N); }
  static std::string Check(const Json& j) { return detail::CheckNumberArray(j, N); }
  static glm::vec<N, float, glm::defaultp> Read(const Json& j, const InstantiationContext&) {
    return glm::vec<N, float, glm::defaultp>(detail::ReadNumberArray(j, N));
  }
  static std::vector<std::string> TemplateRefs(const Json&) { return {}; }
};

// Rotations are authored as Euler angles in degrees.
template <>
struct FieldCodec<glm::quat> {
  static std::string TypeName() { return "euler angles"; }
  static std::string Check(const Json& j) { return detail::CheckNumberArray(j, 3); }
  static glm::quat Read(const Json& j, const InstantiationContext&);
  static std::vector<std::string> TemplateRefs(const Json&) { return {}; }
};

template <>
struct FieldCodec<TemplateRef> {
  static std::string TypeName() { return "template name"; }
  static std::string Check(const Json& j) {
    return j.is_string() ? "" : "expected a template name";
  }
  static TemplateRef Read(const Json& j, const InstantiationContext&) {
    return {j.get<std::string>()};
  }
  static std::vector<std::string> TemplateRefs(const Json& j) {
    return j.is_string() && !j.get<std::string>().empty()
               ? std::vector<std::string>{j.get<std::string>()}
               : std::vector<std::string>{};
  }
};

template <>
struct FieldCodec<Handle<GameObject>> {
  static std::string TypeName() { return "object path"; }
  static std::string Check(const Json& j) { return j.is_string() ? "" : "expected an object path"; }
  static Handle<GameObject> Read(const Json& j, const InstantiationContext& ctx) {
    return Handle<GameObject>(ctx.ResolvePath(j.get_ref<const std::string&>()));
  }
  static std::vector<std::string> TemplateRefs(const Json&) { return {}; }
};

// A component on the object at a path inside the template.
template <class C>
struct FieldCodec<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static std::string TypeName() { return "object path"; }
  static std::string Check(const Json& j) { return j.is_string() ? "" : "expected an object path"; }
  static Handle<C> Read(const Json& j, const InstantiationContext& ctx) {
    GameObject* go = ctx.ResolvePath(j.get_ref<const std::string&>());
    return Handle<C>(go ? go->GetComponent<C>() : nullptr);
  }
  static std::vector<std::string> TemplateRefs(const Json&) { return {}; }
};

// Lists with any allocator: components that come and go mid-fight keep theirs in the block heap.
template <class V, class A>
struct FieldCodec<std::vector<V, A>> {
  static std::string TypeName() { return "list of " + FieldCodec<V>::TypeName(); }
  static std::string Check(const Json& j) {
    if (!j.is_array())
      return "expected a list";
    for (size_t i = 0; i < j.size(); ++i) {
      std::string e = FieldCodec<V>::Check(j[i]);
      if (!e.empty())
        return "[" + std::to_string(i) + "]: " + e;
    }
    return "";
  }
  static std::vector<V, A> Read(const Json& j, const InstantiationContext& ctx) {
    std::vector<V, A> out;
    out.reserve(j.size());
    for (const auto& e : j) out.push_back(FieldCodec<V>::Read(e, ctx));
    return out;
  }
  static std::vector<std::string> TemplateRefs(const Json& j) {
    std::vector<std::string> out;
    if (!j.is_array())
      return out;
    for (const auto& e : j) {
      for (auto& r : FieldCodec<V>::TemplateRefs(e)) out.push_back(std::move(r));
    }
    return out;
  }
};

template <class T>
template <class E>
FieldList<T>& FieldList<T>::Enum(std::string name, E T::*member,
                                 std::vector<std::pair<std::string, E>> names) {
  auto table = std::make_shared<std::vector<std::pair<std::string, E>>>(std::move(names));
  FieldBinding b;
  b.name = std::move(name);
  b.typeName = "one of";
  for (const auto& [n, v] : *table) b.typeName += " " + n;
  b.check = [table](const Json& j) -> std::string {
    // A number must be one of the named values: anything else would be a value the enum's
    // code has no case for.
    if (j.is_number_integer()) {
      for (const auto& [n, v] : *table) {
        if (!j.is_number_unsigned() || j.get<uint64_t>() <= uint64_t{1} << 62) {
          if (j.get<int64_t>() == static_cast<int64_t>(v))
            return "";
        }
      }
      return "no value is numbered " + j.dump();
    }
    if (j.is_string()) {
      for (const auto& [n, v] : *table) {
        if (n == j.get_ref<const std::string&>())
          return "";
      }
      // Only a wrong name pays for the list: templates are checked on every instantiation.
      std::vector<std::string_view> known;
      known.reserve(table->size());
      for (const auto& [n, v] : *table) known.push_back(n);
      std::string message = "unknown value \"" + j.get<std::string>() + "\"";
      if (const std::string near = NearestKey(j.get_ref<const std::string&>(), known);
          !near.empty())
        message += " (did you mean \"" + near + "\"?)";
      return message;
    }
    return "expected a name or an integer";
  };
  b.apply = [member, table](Component& c, const Json& j, const InstantiationContext&) {
    if (j.is_number_integer()) {
      static_cast<T&>(c).*member = static_cast<E>(j.get<int64_t>());
      return;
    }
    for (const auto& [n, v] : *table) {
      if (n == j.get_ref<const std::string&>())
        static_cast<T&>(c).*member = v;
    }
  };
  b.templateRefs = [](const Json&) { return std::vector<std::string>{}; };
  type_->fields.push_back(std::move(b));
  return *this;
}

}  // namespace kestrel::platform

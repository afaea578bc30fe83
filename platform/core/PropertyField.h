#pragma once
// Internal to platform/: authored fields that go through a setter instead of a data member.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/ComponentRegistry.h"

namespace kestrel::platform::detail {

template <class T, class V, class Setter>
FieldBinding PropertyField(std::string name, Setter set) {
  FieldBinding b;
  b.name = std::move(name);
  b.typeName = FieldCodec<V>::TypeName();
  b.check = [](const Json& j) { return FieldCodec<V>::Check(j); };
  b.apply = [set](Component& c, const Json& j, const InstantiationContext& ctx) {
    set(static_cast<T&>(c), FieldCodec<V>::Read(j, ctx));
  };
  b.templateRefs = [](const Json&) { return std::vector<std::string>{}; };
  if constexpr (NamesObjects<V>::value)
    b.objectPaths = &ObjectPathsIn;
  return b;
}

}  // namespace kestrel::platform::detail

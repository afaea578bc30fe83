/*
 * Maps primitive types to names and back through one table, and builds objects that show a
 * primitive.
 */
#include "platform/present/MeshRenderer.h"

#include "platform/core/Engine.h"

namespace kestrel::platform {

namespace {
struct Named {
  std::string_view name;
  PrimitiveType type;
};
constexpr Named kPrimitives[] = {
    {"None", PrimitiveType::None},         {"Cube", PrimitiveType::Cube},
    {"Sphere", PrimitiveType::Sphere},     {"Capsule", PrimitiveType::Capsule},
    {"Cylinder", PrimitiveType::Cylinder}, {"Plane", PrimitiveType::Plane},
    {"Quad", PrimitiveType::Quad},
};
}  // namespace

// The match is exact and case-sensitive; nullopt tells an unknown name apart from a valid "None".
std::optional<PrimitiveType> ParsePrimitiveType(std::string_view name) {
  for (const Named& n : kPrimitives) {
    if (n.name == name)
      return n.type;
  }
  return std::nullopt;
}

// The view points at a string literal, so it stays valid for the whole run.
std::string_view PrimitiveTypeName(PrimitiveType type) {
  for (const Named& n : kPrimitives) {
    if (n.type == type)
      return n.name;
  }
  return "None";
}

// An empty name becomes the type's name, such as "Cube".
GameObject* CreatePrimitive(PrimitiveType type, std::string name, Transform* parent) {
  if (name.empty())
    name = std::string(PrimitiveTypeName(type));
  GameObject* go = CreateObject(std::move(name), parent);
  go->AddComponent<MeshRenderer>()->primitive = type;
  return go;
}

}  // namespace kestrel::platform

#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/ComponentRegistry.h"

namespace kestrel::platform {

// One component of a template node: either a registered type with authored field values, or
// (for templates built in code) a function that adds and sets up the component itself.
struct ComponentRecipe {
  std::string type;
  Json fields = Json::object();
  std::function<void(GameObject&)> build;
};

// One node of a template tree. A node may instead embed another registered template by name
// (`templateName`); its own name, pose and active flag then override the embedded root's.
struct ObjectRecipe {
  std::string name = "Object";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  glm::vec3 position{0.0f};
  glm::vec3 eulerAngles{0.0f};
  glm::vec3 scale{1.0f};
  std::vector<ComponentRecipe> components;
  std::vector<ObjectRecipe> children;
  std::string templateName;
};

// A reusable recipe for an object tree with its components and their authored values.
class ObjectTemplate {
 public:
  ObjectTemplate() = default;
  ObjectTemplate(std::string name, ObjectRecipe root)
      : name_(std::move(name)), root_(std::move(root)) {}

  const std::string& name() const { return name_; }
  const ObjectRecipe& root() const { return root_; }
  ObjectRecipe& root() { return root_; }
  // Where the template was authored, for messages ("content/units.json").
  const std::string& source() const { return source_; }
  void SetSource(std::string source) { source_ = std::move(source); }

 private:
  std::string name_;
  ObjectRecipe root_;
  std::string source_;
};

// Builds the tree of `recipe` under `parent` (or at the scene root). Awake and OnEnable of the
// new components run once the whole tree exists and every authored value is set.
GameObject* BuildFromTemplate(const ObjectTemplate& recipe, Transform* parent);

}  // namespace kestrel::platform

#include "platform/core/TemplateLibrary.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "platform/base/ContentFile.h"

namespace kestrel::platform {

TemplateLibrary& TemplateLibrary::Instance() {
  static TemplateLibrary library;
  return library;
}

void TemplateLibrary::Register(ObjectTemplate recipe) {
  std::string name = recipe.name();
  templates_.insert_or_assign(std::move(name), std::move(recipe));
}

const ObjectTemplate* TemplateLibrary::Find(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : &it->second;
}

void TemplateLibrary::Clear() {
  templates_.clear();
}

namespace {

bool ReadVec3(const Json& node, const char* key, glm::vec3& out, const std::string& file,
              const std::string& path, ContentErrors& errors) {
  if (!node.contains(key))
    return true;
  const std::string problem = detail::CheckNumberArray(node[key], 3);
  if (!problem.empty()) {
    errors.push_back({file, path + "." + key, problem});
    return false;
  }
  out = glm::vec3(detail::ReadNumberArray(node[key], 3));
  return true;
}

}  // namespace

bool ParseObjectRecipe(const Json& node, const std::string& file, const std::string& path,
                       ObjectRecipe& out, ContentErrors& errors) {
  const size_t before = errors.size();
  if (!node.is_object()) {
    errors.push_back({file, path, "expected an object"});
    return false;
  }
  static const std::set<std::string> known = {"name",     "tag",      "layer", "active",
                                              "position", "rotation", "scale", "components",
                                              "children", "template"};
  for (const auto& [key, value] : node.items()) {
    if (!known.count(key))
      errors.push_back({file, path + "." + key, "unknown key"});
  }
  if (node.contains("template")) {
    if (!node["template"].is_string() || node["template"].get<std::string>().empty()) {
      errors.push_back({file, path + ".template", "expected a template name"});
    } else {
      out.templateName = node["template"].get<std::string>();
      out.name = out.templateName;
    }
  }
  if (node.contains("name")) {
    if (node["name"].is_string()) {
      out.name = node["name"].get<std::string>();
    } else {
      errors.push_back({file, path + ".name", "expected a string"});
    }
  }
  if (node.contains("tag")) {
    if (node["tag"].is_string()) {
      out.tag = node["tag"].get<std::string>();
    } else {
      errors.push_back({file, path + ".tag", "expected a string"});
    }
  }
  if (node.contains("layer")) {
    const Json& l = node["layer"];
    if (!l.is_number_integer() || l.get<int64_t>() < 0 || l.get<int64_t>() >= kLayerCount) {
      errors.push_back({file, path + ".layer", "expected an integer from 0 to 31"});
    } else {
      out.layer = l.get<int>();
    }
  }
  if (node.contains("active")) {
    if (node["active"].is_boolean()) {
      out.active = node["active"].get<bool>();
    } else {
      errors.push_back({file, path + ".active", "expected true or false"});
    }
  }
  ReadVec3(node, "position", out.position, file, path, errors);
  ReadVec3(node, "rotation", out.eulerAngles, file, path, errors);
  ReadVec3(node, "scale", out.scale, file, path, errors);

  if (node.contains("components")) {
    const Json& list = node["components"];
    if (!list.is_array()) {
      errors.push_back({file, path + ".components", "expected a list"});
    } else {
      for (size_t i = 0; i < list.size(); ++i) {
        const std::string cpath = path + ".components[" + std::to_string(i) + "]";
        const Json& c = list[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
          errors.push_back({file, cpath, "expected { \"type\": name, \"fields\": {...} }"});
          continue;
        }
        ComponentRecipe recipe;
        recipe.type = c["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Instance().Find(recipe.type);
        if (!type) {
          errors.push_back(
              {file, cpath + ".type", "unknown component type \"" + recipe.type + "\""});
          continue;
        }
        for (const auto& [key, value] : c.items()) {
          if (key != "type" && key != "fields") {
            errors.push_back({file, cpath + "." + key, "unknown key"});
          }
        }
        if (c.contains("fields")) {
          if (!c["fields"].is_object()) {
            errors.push_back({file, cpath + ".fields", "expected an object"});
            continue;
          }
          for (const auto& [key, value] : c["fields"].items()) {
            const FieldBinding* field = type->FindField(key);
            const std::string fpath = cpath + ".fields." + key;
            if (!field) {
              errors.push_back({file, fpath, recipe.type + " has no field \"" + key + "\""});
              continue;
            }
            const std::string problem = field->check(value);
            if (!problem.empty())
              errors.push_back({file, fpath, problem});
          }
          recipe.fields = c["fields"];
        }
        out.components.push_back(std::move(recipe));
      }
    }
  }
  if (node.contains("children")) {
    const Json& list = node["children"];
    if (!list.is_array()) {
      errors.push_back({file, path + ".children", "expected a list"});
    } else {
      for (size_t i = 0; i < list.size(); ++i) {
        ObjectRecipe child;
        ParseObjectRecipe(list[i], file, path + ".children[" + std::to_string(i) + "]", child,
                          errors);
        out.children.push_back(std::move(child));
      }
    }
  }
  return errors.size() == before;
}

ContentErrors TemplateLibrary::LoadDocument(const Json& document, const std::string& file) {
  ContentErrors errors;
  if (!document.is_object() || !document.contains("templates") ||
      !document["templates"].is_array()) {
    errors.push_back({file, "", "expected an object with a \"templates\" list"});
    return errors;
  }
  const Json& list = document["templates"];
  std::set<std::string> seen;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string path = "templates[" + std::to_string(i) + "]";
    const Json& node = list[i];
    if (!node.is_object() || !node.contains("name") || !node["name"].is_string() ||
        node["name"].get<std::string>().empty()) {
      errors.push_back({file, path + ".name", "every template needs a name"});
      continue;
    }
    const std::string name = node["name"].get<std::string>();
    if (!seen.insert(name).second) {
      errors.push_back({file, path + ".name", "template \"" + name + "\" is defined twice"});
      continue;
    }
    ObjectRecipe root;
    if (ParseObjectRecipe(node, file, path, root, errors)) {
      ObjectTemplate t(name, std::move(root));
      t.SetSource(file);
      Register(std::move(t));
    }
  }
  return errors;
}

ContentErrors TemplateLibrary::LoadFile(const std::filesystem::path& path) {
  Result<std::string> text = ReadContentFile(path);
  if (!text)
    return {{path.string(), "", "cannot be read"}};
  Json document = Json::parse(*text, nullptr, false);
  if (document.is_discarded())
    return {{path.string(), "", "is not valid JSON"}};
  return LoadDocument(document, path.string());
}

ContentErrors TemplateLibrary::LoadFolder(const std::filesystem::path& folder) {
  ContentErrors errors;
  Result<std::vector<std::filesystem::path>> files = ListContentFiles(folder, ".json");
  if (!files)
    return {{folder.string(), "", files.error().message}};
  for (const auto& f : *files) {
    for (auto& e : LoadFile(f)) errors.push_back(std::move(e));
  }
  for (auto& e : CheckReferences()) errors.push_back(std::move(e));
  return errors;
}

ContentErrors TemplateLibrary::CheckReferences() const {
  ContentErrors errors;
  std::function<void(const ObjectRecipe&, const ObjectTemplate&, const std::string&)> visit =
      [&](const ObjectRecipe& node, const ObjectTemplate& owner, const std::string& path) {
        if (!node.templateName.empty() && !Find(node.templateName)) {
          errors.push_back({owner.source(), path + ".template",
                            "no template is named \"" + node.templateName + "\""});
        }
        for (size_t i = 0; i < node.components.size(); ++i) {
          const ComponentRecipe& c = node.components[i];
          const ComponentType* type = ComponentRegistry::Instance().Find(c.type);
          if (!type)
            continue;
          for (const auto& [key, value] : c.fields.items()) {
            const FieldBinding* field = type->FindField(key);
            if (!field || !field->templateRefs)
              continue;
            for (const std::string& ref : field->templateRefs(value)) {
              if (!Find(ref)) {
                errors.push_back({owner.source(),
                                  path + ".components[" + std::to_string(i) + "].fields." + key,
                                  "no template is named \"" + ref + "\""});
              }
            }
          }
        }
        for (size_t i = 0; i < node.children.size(); ++i) {
          visit(node.children[i], owner, path + ".children[" + std::to_string(i) + "]");
        }
      };
  for (const auto& [name, t] : templates_) visit(t.root(), t, "template \"" + name + "\"");
  return errors;
}

}  // namespace kestrel::platform

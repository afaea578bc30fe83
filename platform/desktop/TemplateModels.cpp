/*
 * Walks each template's object tree and gathers the model names its MeshRenderer components hold.
 * Collect fills a map keyed by model, which both removes duplicates and sorts the result.
 */
#include "platform/desktop/TemplateModels.h"

#include <map>

#include "platform/core/TemplateLibrary.h"

namespace kestrel::platform {

namespace {

void Collect(const ObjectRecipe& node, const std::string& path,
             std::map<std::string, std::string>& found) {
  for (const ComponentRecipe& c : node.components) {
    if (c.type != "MeshRenderer" || !c.fields.is_object())
      continue;
    auto it = c.fields.find("model");
    // emplace leaves an existing entry alone, so the first node met keeps the model; a node is
    // visited before its children.
    if (it != c.fields.end() && it->is_string() && !it->get<std::string>().empty())
      found.emplace(it->get<std::string>(), path);
  }
  for (const ObjectRecipe& child : node.children) Collect(child, path + "/" + child.name, found);
}

}  // namespace

std::vector<TemplateModel> TemplateModels(const TemplateLibrary& library) {
  std::map<std::string, std::string> found;
  for (const auto& [name, recipe] : library.all()) Collect(recipe.root(), name, found);
  std::vector<TemplateModel> out;
  out.reserve(found.size());
  for (auto& [model, where] : found) out.push_back({model, where});
  return out;
}

}  // namespace kestrel::platform

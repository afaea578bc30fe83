#pragma once

#include <string>
#include <vector>

namespace kestrel::platform {

class TemplateLibrary;

// A model a template names, and the template node that names it (for messages).
struct TemplateModel {
  std::string model;
  std::string where;  // "Tank01/Turret"
};

// Every model the registered templates' MeshRenderers name, each once (the first node naming
// it), in name order: what the front-end loads at start-up.
std::vector<TemplateModel> TemplateModels(const TemplateLibrary& library);

}  // namespace kestrel::platform

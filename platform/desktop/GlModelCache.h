#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/desktop/TemplateModels.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

// The models MeshRenderers name, each file read and uploaded to the GPU once, under the
// content folder's models/ (see ResolveModelFile). A model that cannot be drawn (a refused
// name, a missing or damaged file) is warned about once, with the object that asked for it,
// and Find answers nullptr for it from then on: the caller draws the primitive instead. Needs
// a current GL context for Find, Preload and destruction.
class GlModelCache {
 public:
  struct Part {
    unsigned vao = 0, vbo = 0;
    int count = 0;  // vertices, three per triangle; position at location 0, normal at 1
    Color color{1, 1, 1, 1};
  };
  struct Model {
    std::vector<Part> parts;
    glm::vec3 boundsMin{0}, boundsMax{0};
  };
  struct PreloadStats {
    int loaded = 0;
    int failed = 0;
    double milliseconds = 0;
  };

  GlModelCache() = default;
  ~GlModelCache();
  GlModelCache(const GlModelCache&) = delete;
  GlModelCache& operator=(const GlModelCache&) = delete;

  // The content folder models are found under; setting another one forgets what was loaded.
  void SetContentFolder(std::filesystem::path folder);
  const std::filesystem::path& contentFolder() const { return folder_; }

  // `who` names the object (or template node) drawing it, for the warning.
  const Model* Find(const std::string& name, std::string_view who);
  // Loads every listed model now rather than on its first frame; logs the count and time.
  PreloadStats Preload(const std::vector<TemplateModel>& models);
  size_t size() const { return entries_.size(); }

 private:
  void Release();

  std::filesystem::path folder_;
  std::unordered_map<std::string, std::optional<Model>> entries_;
};

}  // namespace kestrel::platform

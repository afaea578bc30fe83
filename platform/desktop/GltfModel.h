#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/Result.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

struct ModelVertex {
  glm::vec3 position;
  glm::vec3 normal;  // unit length
};

// The triangles of one base colour, with every node's transform already applied.
struct ModelPart {
  Color baseColor{1, 1, 1, 1};
  std::vector<ModelVertex> vertices;  // three per triangle
};

// A glTF 2.0 model (.glb or .gltf) read into plain data the renderer uploads as it stands:
// the default scene's node tree flattened into model space (metres, +Y up, front along +Z),
// one part per base colour. A base colour texture colours each face with the texel under its
// middle (what a low-poly palette texture means), faces of like colour sharing a part. Every index,
// accessor, buffer view and buffer is checked against what it points into before anything is read,
// so a damaged file is refused with one line naming the file and what is wrong, never read out of
// range.
class GltfModel {
 public:
  // Files that a .gltf names (buffers, images) are read only from inside `root` (the content's
  // model folder); empty: the model file's own folder.
  static Result<GltfModel> Load(const std::filesystem::path& file,
                                const std::filesystem::path& root = {});
  // The same for a file's bytes already read: `file` gives the name for messages, the format
  // (by its extension) and the folder the files it names are looked for in.
  static Result<GltfModel> Parse(const std::vector<unsigned char>& bytes,
                                 const std::filesystem::path& file,
                                 const std::filesystem::path& root = {});

  const std::vector<ModelPart>& parts() const { return parts_; }
  size_t triangleCount() const;
  // Model-space box around every vertex (both zero for an empty model).
  glm::vec3 boundsMin() const { return boundsMin_; }
  glm::vec3 boundsMax() const { return boundsMax_; }
  // What was left out of a model that still loads (a texture that would not decode), one
  // line each naming the file.
  const std::vector<std::string>& notes() const { return notes_; }

 private:
  std::vector<ModelPart> parts_;
  glm::vec3 boundsMin_{0}, boundsMax_{0};
  std::vector<std::string> notes_;
  friend class GltfReader;
};

// The file a model name stands for: `<contentFolder>/models/<name>.glb`, else `.gltf`. A name
// may hold sub-folders ("units/tank01_hull") but no "..", "." or empty part, no absolute path,
// backslash or NUL; such a name, or one with neither file, is refused with a line saying why.
Result<std::filesystem::path> ResolveModelFile(const std::filesystem::path& contentFolder,
                                               std::string_view name);

}  // namespace kestrel::platform

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/Result.h"
#include "platform/present/RenderQuality.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

class GlModelCache;
class GlyphAtlas;
class TextShaper;
struct UiGraphicEntry;

// Draws the running scene with OpenGL 3.3 core: every active MeshRenderer (its model or its
// primitive) and height field from the main camera over a sky gradient (lit by the first
// directional light with sky and ground ambient light and its shadows, ground and water shaded
// as such, distance fog), dynamic meshes (tyre marks), lines, trails and particles, sprites with
// their pictures and world-space canvases (health bars over units) depth-tested in the scene, the
// drone camera's look when a camera effect is on, then every overlay canvas (images with their
// sprites, fills, slices and tiles; shaped texts), then the shine sweeps. Needs a current GL
// context.
class GlRenderer {
 public:
  struct Stats {
    int meshes = 0;
    int uiGraphics = 0;
    int glyphs = 0;
    int drawCalls = 0;
    int sprites = 0;             // images drawn with their sprite's picture
    int worldGraphics = 0;       // graphics of world-space canvases, drawn in the scene
    int textures = 0;            // sprite textures uploaded so far
    int particles = 0;
    glm::ivec2 sceneSize{0, 0};  // pixels the 3D scene was drawn at
    // With timePasses on, milliseconds of the frame by pass, each measured to the GPU's finish:
    // the 3D scene (shadow map, sky, terrain, bodies, ground marks), effects (sprites, lines,
    // trails, particles, the camera look and screen effects), the UI's images and its texts
    // (shaping and glyphs, measured on the CPU inside the UI pass).
    double sceneMs = 0, effectsMs = 0, uiMs = 0, textMs = 0;
  };

  static Result<std::unique_ptr<GlRenderer>> Create(TextShaper& shaper);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  Color clearColor{0.36f, 0.5f, 0.68f, 1};
  // Behind the scene the sky fades from the horizon colour up to the zenith colour; surfaces
  // fade into the horizon colour with distance (fog density per metre, 0 for none).
  Color skyZenith{0.22f, 0.36f, 0.6f, 1};
  Color skyHorizon{0.42f, 0.52f, 0.62f, 1};
  float fogDensity = 0.0015f;
  // The render-quality preset in force: the resolution the 3D scene is drawn at, how many
  // particles and whether screen effects are drawn.
  RenderPreset preset;
  // Waits for the GPU after each pass to fill Stats' pass times (slows the frame; for
  // measuring only).
  bool timePasses = false;

  // Sprites are `<folder>/<name>.png` (by default the content tree's images folder, honouring
  // $KESTREL_CONTENT_DIR); changing it drops the textures uploaded so far, naming the same
  // folder again keeps them.
  void SetImageFolder(const std::filesystem::path& folder);
  const std::filesystem::path& imageFolder() const;

  // Draws into the bound framebuffer of `size` pixels.
  void Render(glm::ivec2 size, int64_t frame);
  const Stats& stats() const { return stats_; }
  // The glTF models MeshRenderers name, drawn lit like the primitives.
  GlModelCache& models();

 private:
  struct Impl;
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  Stats stats_;
};

}  // namespace kestrel::platform

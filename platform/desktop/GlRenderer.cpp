/*
 * Draws a frame: the 3D scene from the main camera, then the UI, then the effects that go on top.
 * Render sends the scene straight to the caller's framebuffer or through the post-process target,
 * and DrawScene runs its passes in an order that depth and blending depend on. Screen UI and
 * world-space canvases share one vertex builder and one batch, flushed when the sprite texture
 * changes. Impl reads settings and writes statistics through pointers into its GlRenderer. A GL
 * context must be current for creation, rendering and destruction.
 */
#include "platform/desktop/GlRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include <glm/gtc/type_ptr.hpp>

#include "platform/base/ContentFile.h"
#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/desktop/GlBlobShadows.h"
#include "platform/desktop/GlDynamicMeshes.h"
#include "platform/desktop/GlFunctions.h"
#include "platform/desktop/GlModelCache.h"
#include "platform/desktop/GlParticles.h"
#include "platform/desktop/GlPostProcess.h"
#include "platform/desktop/GlShader.h"
#include "platform/desktop/GlShadowMap.h"
#include "platform/desktop/GlTerrain.h"
#include "platform/desktop/GlTextureCache.h"
#include "platform/desktop/GlyphAtlas.h"
#include "platform/desktop/GroundSurface.h"
#include "platform/desktop/ImageGeometry.h"
#include "platform/desktop/PrimitiveMesh.h"
#include "platform/desktop/TextShaper.h"
#include "platform/desktop/WorldCanvasGraphics.h"
#include "platform/present/Light.h"
#include "platform/present/LineRenderer.h"
#include "platform/present/MeshRenderer.h"
#include "platform/present/ParticleEffect.h"
#include "platform/present/ScreenEffect.h"
#include "platform/present/SpriteRenderer.h"
#include "platform/present/TrailRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiGraphics.h"

namespace kestrel::platform {

namespace {

// The same transformed normal goes out twice, once flat and once interpolated, and the fragment
// shader picks one by uSmooth. Neither is unit length after scaling or interpolation, so it is
// normalised there and not here.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
flat out vec3 vFaceNormal;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vFaceNormal = uNormal * aNormal;
  vNormal = vFaceNormal;
  vWorld = (uModel * vec4(aPos, 1.0)).xyz;
  gl_Position = uMvp * vec4(aPos, 1.0);
})";

// Lit by the sun, with sky light from above and bounce light from below, and
// the sun's light held back where the shadow map has a caster nearer the sun. The ground varies
// its tone in patches and grain across the world, so distance and motion read on it; height
// fields take sand low down, grass higher and rock on steep slopes; water ripples, mirrors the
// sky at grazing angles and glints. Everything fades into the horizon colour with distance.
// Primitives and the ground are faceted (each triangle takes its first vertex's normal; a
// primitive sphere's normals are radial but it should still read as low-poly); models blend
// their file's normals across each triangle, so their authors decide what is smooth.
// uTerrain: 0 solid, 1 ground, 2 height field, 3 water.
const char* kMeshFragment = R"(#version 330 core
flat in vec3 vFaceNormal;
in vec3 vNormal;
in vec3 vWorld;
uniform int uSmooth;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uTerrain;
uniform vec2 uHeightRange;
uniform float uTime;
uniform vec3 uSkyColor;
uniform int uShadows;
uniform mat4 uWorldToShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowBias;
uniform float uShadowOffset;
out vec4 fragColor;
float Sunlit(vec3 n) {
  if (uShadows == 0)
    return 1.0;
  // Pushed out along the normal by a texel or two, more where the sun grazes the surface, so a
  // surface does not shadow itself in stripes.
  float graze = 1.0 - clamp(dot(n, -uLightDir), 0.0, 1.0);
  vec3 p = vWorld + n * uShadowOffset * (1.0 + 2.0 * graze);
  vec4 s = uWorldToShadow * vec4(p, 1.0);
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0)
    return 1.0;
  // One filtered look-up: the map's linear filter already blends four texels' verdicts.
  return texture(uShadowMap, vec3(s.xy, s.z - uShadowBias));
}
// Without sine: far cheaper per pixel under a software rasteriser.
float Hash(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * 0.1031);
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}
float Noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1, 0)), u.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), u.x), u.y);
}
void main() {
  vec3 surface = normalize(uSmooth != 0 ? vNormal : vFaceNormal);
  vec3 n = surface;
  vec3 base = uColor.rgb;
  float alpha = uColor.a;
  float patches = 0.5;
  if (uTerrain == 1 || uTerrain == 2)
    patches = Noise(vWorld.xz * 0.008) * 0.6 + Noise(vWorld.xz * 0.04) * 0.4;
  if (uTerrain == 2) {
    float h = clamp((vWorld.y - uHeightRange.x) / (uHeightRange.y - uHeightRange.x), 0.0, 1.0);
    h += (patches - 0.5) * 0.15;
    vec3 sand = vec3(0.76, 0.68, 0.5), grass = vec3(0.36, 0.5, 0.24), rock = vec3(0.46, 0.43, 0.4);
    vec3 soil = mix(sand, grass, smoothstep(0.2, 0.45, h));
    base *= mix(soil, rock, smoothstep(0.72, 0.55, n.y));
  }
  if (uTerrain == 3 && n.y > 0.7) {
    vec2 w = vWorld.xz;
    n = normalize(vec3(0.06 * sin(w.x * 0.9 + uTime * 1.3) + 0.04 * sin(w.y * 1.7 - uTime * 0.8),
                       1.0,
                       0.06 * cos(w.y * 0.8 + uTime * 1.1) + 0.04 * cos(w.x * 1.3 + uTime)));
  }
  if (uTerrain != 0 && uTerrain != 3 && n.y > 0.7) {
    float grain = Noise(vWorld.xz * 0.35) * 0.12;
    base *= 0.72 + patches * 0.45 + grain;
  }
  float d = max(dot(n, -uLightDir), 0.0) * Sunlit(surface);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 lit = base * (ambient + d * uLightColor);
  if (uTerrain == 3) {
    vec3 view = normalize(vWorld - uEye);
    float fresnel = pow(1.0 - max(dot(-view, n), 0.0), 4.0);
    lit = mix(lit, uSkyColor, 0.15 + 0.6 * fresnel);
    float glint = pow(max(dot(reflect(uLightDir, n), -view), 0.0), 90.0);
    lit += uLightColor * glint * 1.2 * d;
  }
  float k = uFogDensity * length(vWorld - uEye);
  float fog = 1.0 - exp(-k * k);
  fragColor = vec4(mix(lit, uFogColor, fog), alpha);
})";

// The sky behind the scene: a full-screen triangle whose view rays fade from the horizon
// colour to the zenith colour.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseVp;
out vec3 vRay;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vec4 far = uInverseVp * vec4(p, 1.0, 1.0);
  vec4 near = uInverseVp * vec4(p, -1.0, 1.0);
  vRay = far.xyz / far.w - near.xyz / near.w;
  gl_Position = vec4(p, 1.0, 1.0);
})";

const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
  float up = normalize(vRay).y;
  fragColor = vec4(mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.6)), 1.0);
})";

// Takes positions already in world space, so ribbons, billboards, blob shadows and dynamic meshes
// of different objects can share the program with just the view-projection set.
const char* kUnlitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uVp;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uVp * vec4(aPos, 1.0);
})";

const char* kUnlitFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";

// Positions are pixels from the bottom-left corner, y up. On a screen 1920 wide, x 480 becomes 480
// / 1920 * 2 - 1 = -0.5 in clip space.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aTextured;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out float vTextured;
void main() {
  vUv = aUv;
  vColor = aColor;
  vTextured = aTextured;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

// Pictures in the scene (textured sprites, world-space canvases): the UI's vertices in the
// world, drawn with the UI's fragment shader.
const char* kWorldPictureVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aTextured;
uniform mat4 uVp;
out vec2 vUv;
out vec4 vColor;
out float vTextured;
void main() {
  vUv = aUv;
  vColor = aColor;
  vTextured = aTextured;
  gl_Position = uVp * vec4(aPos, 1.0);
})";

// Glyphs and flat shapes take their coverage from the glyph atlas's red channel; sprite
// images are the sprite's pixels tinted by the vertex colour.
const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vTextured;
uniform sampler2D uAtlas;
uniform sampler2D uSprite;
out vec4 fragColor;
void main() {
  if (vTextured > 0.5)
    fragColor = vColor * texture(uSprite, vUv);
  else
    fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
})";

// One vertex of a UI triangle, in screen pixels or, during the world pass, in the units of the
// canvas being built. BuildMeshes describes this layout to GL by offsets, so a changed field needs
// its attribute changed too.
struct UiVertex {
  glm::vec2 pos;
  glm::vec2 uv;
  glm::vec4 color;
  float textured = 0;  // 1: uv is in the batch's sprite texture, else in the glyph atlas
};

// A UiVertex whose position has been carried into the world, or a corner of a textured world
// sprite. The remaining fields keep the same meaning, which lets the UI's fragment shader draw
// both.
struct WorldPictureVertex {
  glm::vec3 pos;
  glm::vec2 uv;
  glm::vec4 color;
  float textured = 0;
};

struct UnlitVertex {
  glm::vec3 pos;
  glm::vec4 color;
};

Result<GLuint> Compile(const char* vs, const char* fs) {
  return CompileProgram(vs, fs);
}

// Cells a side of a ground slab's top: each a few metres to tens of metres across on a map.
constexpr int kGroundCells = 32;

// Cheap repeatable noise for particles and effects.
float Hash(uint32_t n) {
  // Unsigned arithmetic wraps by definition, so the same n gives the same value on every run.
  // Masking to 31 bits and dividing by the largest such number puts the result in 0 to 1, both
  // ends included.
  n = (n << 13) ^ n;
  n = n * (n * n * 15731u + 789221u) + 1376312589u;
  return static_cast<float>(n & 0x7fffffffu) / static_cast<float>(0x7fffffff);
}

}  // namespace

// The GL objects, batches and passes behind GlRenderer. The batches are members so that their
// memory is reused from frame to frame; each is emptied when flushed.
struct GlRenderer::Impl {
  // Borrowed from the caller of Create, which must keep it alive as long as the renderer.
  TextShaper* shaper = nullptr;
  GlyphAtlas atlas{2048};
  uint64_t uploadedGeneration = 0;
  GLuint meshProgram = 0, unlitProgram = 0, uiProgram = 0, skyProgram = 0, skyVao = 0;
  GLint uMvp = -1, uModel = -1, uNormal = -1, uColor = -1, uLightDir = -1, uLightColor = -1;
  GLint uSkyAmbient = -1, uGroundAmbient = -1, uEye = -1, uFogColor = -1, uFogDensity = -1;
  GLint uTerrain = -1, uInverseVp = -1, uZenith = -1, uHorizon = -1;
  const GlRenderer* owner = nullptr;
  GLint uVp = -1, uScreen = -1, uAtlas = -1;
  struct Mesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
  };
  std::map<PrimitiveType, Mesh> meshes;
  std::map<PrimitiveType, Mesh> groundMeshes;  // the shapes a map's ground slabs are drawn with
  GlModelCache models;
  GLuint unlitVao = 0, unlitVbo = 0, uiVao = 0, uiVbo = 0, atlasTexture = 0;
  std::vector<UnlitVertex> unlit;
  std::vector<UiVertex> ui;
  // Pictures: the sprites' textures, the texture the batch being built samples (0 for none
  // yet), and the scene's pictures pass (world sprites, world-space canvases).
  GlTextureCache textures;
  GLuint batchSprite = 0;
  // The screen size BuildUi was given, kept because UseSprite may have to flush in the middle of a
  // batch, where no size is passed down.
  glm::ivec2 uiSize{0, 0};
  // Tells UseSprite which flush to use, since AddImage and AddText are the same code for the
  // screen and for canvases in the world.
  bool worldPass = false;
  glm::mat4 worldMatrix{1.0f};  // the world-space canvas being built, canvas units -> world
  std::vector<WorldPictureVertex> world;
  std::vector<ImageVertex> imageScratch;
  std::vector<WorldCanvasGraphics> worldCanvases;
  GLuint worldProgram = 0, worldVao = 0, worldVbo = 0;
  GLint uWorldVp = -1, uWorldAtlas = -1, uWorldSprite = -1, uSprite = -1;
  Stats* stats = nullptr;
  const RenderPreset* detail = nullptr;
  // Passes with their own programs and buffers.
  std::unique_ptr<GlShadowMap> shadowMap;
  std::unique_ptr<GlPostProcess> post;
  std::unique_ptr<GlParticles> particles;
  GlTerrain terrain;
  GlBlobShadows blobs;
  GlDynamicMeshes dynamicMeshes;
  GLint uHeightRange = -1, uTime = -1, uSkyColor = -1, uShadows = -1, uWorldToShadow = -1;
  GLint uShadowMap = -1, uShadowTexel = -1, uShadowBias = -1, uShadowOffset = -1;
  GLint uSmooth = -1;
  // Per-pass timing (see GlRenderer::timePasses).
  bool timing = false;
  std::chrono::steady_clock::time_point mark;
  double textSeconds = 0;

  // Milliseconds since the last call once the GPU has finished; 0 when not timing.
  double Lap() {
    if (!timing)
      return 0;
    // GL queues work, so without waiting here the clock would measure how long the calls took to
    // issue and the drawing itself would land in some later pass. The wait is costly, hence
    // skipped when not timing.
    gl::Finish();
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
    return ms;
  }

  // Runs before the members are destroyed, so the model cache, textures and passes free their own
  // GL objects after this body, with the context still needed.
  ~Impl() {
    for (auto* set : {&meshes, &groundMeshes}) {
      for (auto& [type, m] : *set) {
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteVertexArrays(1, &m.vao);
      }
    }
    // These objects are generated together in BuildMeshes, so one handle stands for the group. It
    // is 0 when Create gave up before reaching that call.
    if (unlitVbo) {
      gl::DeleteBuffers(1, &unlitVbo);
      gl::DeleteVertexArrays(1, &unlitVao);
      gl::DeleteBuffers(1, &uiVbo);
      gl::DeleteVertexArrays(1, &uiVao);
      gl::DeleteTextures(1, &atlasTexture);
    }
    if (skyVao)
      gl::DeleteVertexArrays(1, &skyVao);
    if (worldVbo) {
      gl::DeleteBuffers(1, &worldVbo);
      gl::DeleteVertexArrays(1, &worldVao);
    }
    for (GLuint p : {meshProgram, unlitProgram, uiProgram, skyProgram, worldProgram}) {
      if (p)
        gl::DeleteProgram(p);
    }
  }

  // The vertex array records which buffer was bound when each attribute was set, so the buffer is
  // bound first and drawing later needs the vertex array alone. Vertices are unindexed, three to a
  // triangle, so count is what DrawArrays takes.
  static Mesh Upload(const std::vector<MeshVertex>& v) {
    Mesh m;
    gl::GenVertexArrays(1, &m.vao);
    gl::GenBuffers(1, &m.vbo);
    gl::BindVertexArray(m.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)),
                   v.data(), GL_STATIC_DRAW);
    FloatAttribute(0, 3, sizeof(MeshVertex), 0);
    FloatAttribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
    m.count = static_cast<GLsizei>(v.size());
    return m;
  }

  void BuildMeshes() {
    for (PrimitiveType t : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                            PrimitiveType::Cylinder, PrimitiveType::Plane, PrimitiveType::Quad})
      meshes[t] = Upload(BuildPrimitiveMesh(t));
    // These two shapes are split into a grid of 32 cells a side for ground slabs. The other shapes
    // have no ground version, and DrawGeometry falls back to the ordinary mesh for them.
    for (PrimitiveType t : {PrimitiveType::Cube, PrimitiveType::Plane})
      groundMeshes[t] = Upload(BuildGroundMesh(t, kGroundCells));
    // The streaming buffers get their attribute layout here but no storage yet; each flush
    // supplies that with BufferData. Setting the layout once is enough because it belongs to the
    // vertex array.
    gl::GenVertexArrays(1, &unlitVao);
    gl::GenBuffers(1, &unlitVbo);
    gl::BindVertexArray(unlitVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, unlitVbo);
    FloatAttribute(0, 3, sizeof(UnlitVertex), 0);
    FloatAttribute(1, 4, sizeof(UnlitVertex), offsetof(UnlitVertex, color));
    gl::GenVertexArrays(1, &uiVao);
    gl::GenBuffers(1, &uiVbo);
    gl::BindVertexArray(uiVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo);
    FloatAttribute(0, 2, sizeof(UiVertex), 0);
    FloatAttribute(1, 2, sizeof(UiVertex), offsetof(UiVertex, uv));
    FloatAttribute(2, 4, sizeof(UiVertex), offsetof(UiVertex, color));
    FloatAttribute(3, 1, sizeof(UiVertex), offsetof(UiVertex, textured));
    gl::GenVertexArrays(1, &worldVao);
    gl::GenBuffers(1, &worldVbo);
    gl::BindVertexArray(worldVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, worldVbo);
    FloatAttribute(0, 3, sizeof(WorldPictureVertex), 0);
    FloatAttribute(1, 2, sizeof(WorldPictureVertex), offsetof(WorldPictureVertex, uv));
    FloatAttribute(2, 4, sizeof(WorldPictureVertex), offsetof(WorldPictureVertex, color));
    FloatAttribute(3, 1, sizeof(WorldPictureVertex), offsetof(WorldPictureVertex, textured));
    gl::BindVertexArray(0);
    gl::GenTextures(1, &atlasTexture);
    gl::BindTexture(GL_TEXTURE_2D, atlasTexture);
    // Atlas pixels are one byte each with rows packed end to end. GL's default assumes rows padded
    // to four bytes and would skew the image at a width not divisible by four.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size(), atlas.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   atlas.pixels().data());
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The whole atlas has just been sent, so the dirty range starts empty and UploadAtlas sends
    // later glyph rows alone.
    atlas.MarkUploaded();
    uploadedGeneration = atlas.generation();
  }

  void UploadAtlas() {
    // A half-open range of rows, sent at full width. With a 2048 atlas, rows 100 to 140 mean 40
    // rows read from byte 100 * 2048 = 204800. It has to run after a batch's text is built and
    // before that batch is drawn, or new glyphs would be missing.
    auto [first, last] = atlas.dirtyRows();
    if (first >= last)
      return;
    gl::BindTexture(GL_TEXTURE_2D, atlasTexture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, first, atlas.size(), last - first, GL_RED,
                      GL_UNSIGNED_BYTE,
                      atlas.pixels().data() + static_cast<size_t>(first) * atlas.size());
    atlas.MarkUploaded();
  }

  // ---- 3D ------------------------------------------------------------------------------

  void Ribbon(const std::vector<glm::vec3>& points, float w0, float w1, Color c0, Color c1,
              glm::vec3 eye) {
    // Builds one quad per segment into the unlit batch, turned to face the eye. Fewer than two
    // points make no segment, and they would also make the division by n - 1 below meaningless.
    if (points.size() < 2)
      return;
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
      // Width and colour run by point index, not by length along the line. Three points from width
      // 1 to width 3 get 1, 2 and 3 however far apart they lie.
      const float t0 = static_cast<float>(i) / (n - 1), t1 = static_cast<float>(i + 1) / (n - 1);
      const glm::vec3 a = points[i], b = points[i + 1];
      glm::vec3 dir = b - a;
      if (glm::dot(dir, dir) < 1e-12f)
        continue;
      // Perpendicular to both the segment and the view towards it, which lays the quad's flat side
      // to the eye. It vanishes when the segment points straight at the eye; such a segment is
      // skipped, as normalising it would divide by zero.
      glm::vec3 side = glm::cross(dir, eye - (a + b) * 0.5f);
      if (glm::dot(side, side) < 1e-12f)
        continue;
      // Half a unit long, so that adding and subtracting side * width gives an edge-to-edge
      // distance of exactly that width.
      side = glm::normalize(side) * 0.5f;
      const float wa = w0 + (w1 - w0) * t0, wb = w0 + (w1 - w0) * t1;
      const Color ca = c0 + (c1 - c0) * t0, cb = c0 + (c1 - c0) * t1;
      unlit.insert(unlit.end(), {{a - side * wa, ca},
                                 {a + side * wa, ca},
                                 {b + side * wb, cb},
                                 {a - side * wa, ca},
                                 {b + side * wb, cb},
                                 {b - side * wb, cb}});
    }
  }

  // Adds a flat quad as two triangles. `half` holds half extents and `right` and `up` are taken as
  // unit vectors, so a half of {1, 2} makes a quad 2 by 4. The axes come from the caller; nothing
  // here turns the quad to the camera.
  void Billboard(glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec2 half, Color c) {
    const glm::vec3 r = right * half.x, u = up * half.y;
    unlit.insert(unlit.end(), {{centre - r - u, c},
                               {centre + r - u, c},
                               {centre + r + u, c},
                               {centre - r - u, c},
                               {centre + r + u, c},
                               {centre - r + u, c}});
  }

  // The model a renderer names when it can be drawn; null draws its primitive instead.
  const GlModelCache::Model* ModelOf(const MeshRenderer& mr) {
    // The first call for a name may read the file and upload it in the middle of a pass, which
    // changes the vertex array and buffer bindings. DrawGeometry therefore asks for the model
    // before it binds anything.
    return mr.model.empty() ? nullptr : models.Find(mr.model, mr.name());
  }

  // A body's triangles (positions at 0, normals at 1) for whichever program is bound. With a
  // colour location, each part is coloured: the renderer's colour tints a model's own colours.
  // `ground`: a map's ground slab, drawn from the finer ground meshes. Returns the draw calls
  // made.
  int DrawGeometry(const MeshRenderer& mr, GLint colorLocation = -1, bool ground = false) {
    if (const GlModelCache::Model* shape = ModelOf(mr)) {
      for (const GlModelCache::Part& part : shape->parts) {
        // The shadow pass leaves colorLocation at -1, as it needs depth alone; the mesh pass
        // passes uColor. Colours multiply per channel, so a white renderer shows the model's own
        // colours.
        if (colorLocation >= 0) {
          const Color c = mr.color * part.color;
          gl::Uniform4f(colorLocation, c.r, c.g, c.b, c.a);
        }
        gl::BindVertexArray(part.vao);
        gl::DrawArrays(GL_TRIANGLES, 0, part.count);
      }
      return static_cast<int>(shape->parts.size());
    }
    // A model that cannot be drawn shows the primitive (a cube when there is none).
    const PrimitiveType type =
        mr.primitive == PrimitiveType::None ? PrimitiveType::Cube : mr.primitive;
    // Ground slabs whose shape has no finer mesh fall back to the ordinary one. A shape found in
    // neither set returns 0, and drawMesh then leaves it out of the statistics.
    const auto& set = ground && groundMeshes.count(type) != 0 ? groundMeshes : meshes;
    auto it = set.find(type);
    if (it == set.end())
      return 0;
    if (colorLocation >= 0)
      gl::Uniform4f(colorLocation, mr.color.r, mr.color.g, mr.color.b, mr.color.a);
    gl::BindVertexArray(it->second.vao);
    gl::DrawArrays(GL_TRIANGLES, 0, it->second.count);
    return 1;
  }

  void FlushUnlit(const glm::mat4& vp) {
    if (unlit.empty())
      return;
    // Draws the pending unlit triangles in the order they were added and empties the batch, with
    // whatever blend and depth state the caller has set. The array buffer is bound explicitly
    // because BufferData uses that binding, which is not part of the vertex array.
    gl::UseProgram(unlitProgram);
    gl::UniformMatrix4fv(uVp, 1, GL_FALSE, glm::value_ptr(vp));
    gl::BindVertexArray(unlitVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, unlitVbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(unlit.size() * sizeof(UnlitVertex)),
                   unlit.data(), GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(unlit.size()));
    ++stats->drawCalls;
    unlit.clear();
  }

  void DrawScene(glm::ivec2 size) {
    Camera* cam = Camera::main();
    // Without a main camera nothing is drawn and the cleared background remains, with the UI still
    // drawn on top by Render.
    if (cam == nullptr)
      return;
    const glm::mat4 vp = cam->viewProjectionMatrix();
    const glm::vec3 eye = cam->transform().position();
    // Stands in when the scene has no active directional light. Otherwise the first one found is
    // used and later ones are ignored, since the shader takes a single sun.
    glm::vec3 lightDir = glm::normalize(glm::vec3(0.4f, -1.0f, 0.6f));
    glm::vec3 lightColor(0.85f);
    for (Light* l : FindObjectsOfType<Light>()) {
      if (l->isActiveAndEnabled() && l->type == LightType::Directional) {
        lightDir = glm::normalize(l->transform().forward());
        lightColor = glm::vec3(l->color) * l->intensity * 0.85f;
        break;
      }
    }
    std::vector<MeshRenderer*> opaque, transparent;
    for (MeshRenderer* mr : FindObjectsOfType<MeshRenderer>()) {
      // A renderer with neither a primitive nor a model name has no shape to draw. One with a
      // model name alone stays in, because DrawGeometry can show a cube if the model fails.
      if (!mr->enabled() || (mr->primitive == PrimitiveType::None && mr->model.empty()))
        continue;
      (mr->color.a < 0.999f ? transparent : opaque).push_back(mr);
    }
    const std::vector<GlTerrain::Piece>& ground = terrain.Collect();

    // The sun's depth map, from the opaque bodies that cast shadows (ground slabs only
    // receive them) and the height fields, whose hills shade what lies behind them.
    bool shadowed = false;
    // The preset's size is held between 256 and 8192, so 100 gives a 256 map. A size of 0, a
    // missing pass or a Begin that fails all leave `shadowed` false, and the scene is then lit
    // without the map.
    if (detail->shadowMapSize > 0 && shadowMap &&
        shadowMap->Begin(std::clamp(detail->shadowMapSize, 256, 8192), lightDir, vp,
                         cam->nearClipPlane(), cam->farClipPlane())) {
      for (MeshRenderer* mr : opaque) {
        if (!mr->castShadows)
          continue;
        const glm::mat4 model = mr->transform().localToWorldMatrix();
        // Ground and water are left out here and only take shadows, unlike the height fields
        // below, which do cast.
        if (ResolvedSurface(*mr, model) != SurfaceKind::Solid)
          continue;
        shadowMap->SetModel(model);
        stats->drawCalls += DrawGeometry(*mr);
      }
      for (const GlTerrain::Piece& piece : ground) {
        shadowMap->SetModel(piece.model);
        gl::BindVertexArray(piece.vao);
        gl::DrawArrays(GL_TRIANGLES, 0, piece.count);
        ++stats->drawCalls;
      }
      shadowMap->End();
      shadowed = true;
    }

    gl::Viewport(0, 0, size.x, size.y);
    const Color zenith = owner->skyZenith, horizon = owner->skyHorizon;
    gl::Enable(GL_DEPTH_TEST);
    // The sky is placed at depth exactly 1, the value the depth buffer was cleared to. A plain
    // less-than test would reject it everywhere.
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
    // Planes, quads and open models can be seen from behind, so both sides are drawn.
    gl::Disable(GL_CULL_FACE);
    gl::UseProgram(meshProgram);
    gl::Uniform3f(uLightDir, lightDir.x, lightDir.y, lightDir.z);
    gl::Uniform3f(uLightColor, lightColor.x, lightColor.y, lightColor.z);
    // Sky light from above takes the zenith's hue; light bounced off the ground is dimmer.
    const glm::vec3 sky = glm::vec3(zenith.r, zenith.g, zenith.b) * 0.25f + glm::vec3(0.2f);
    const glm::vec3 bounce = glm::vec3(0.22f, 0.2f, 0.17f);
    gl::Uniform3f(uSkyAmbient, sky.x, sky.y, sky.z);
    gl::Uniform3f(uGroundAmbient, bounce.x, bounce.y, bounce.z);
    gl::Uniform3f(uEye, eye.x, eye.y, eye.z);
    gl::Uniform3f(uFogColor, horizon.r, horizon.g, horizon.b);
    // The shader squares density times distance, so a negative density would fog as strongly as a
    // positive one; the clamp makes it mean no fog. At density 0.001, a point 1000 units away has
    // k = 1 and is about 63% fog.
    gl::Uniform1f(uFogDensity, std::max(0.0f, owner->fogDensity));
    gl::Uniform1f(uTime, Time::time());
    // Water mirrors the sky between horizon and zenith.
    gl::Uniform3f(uSkyColor, (zenith.r + horizon.r) * 0.5f, (zenith.g + horizon.g) * 0.5f,
                  (zenith.b + horizon.b) * 0.5f);
    gl::Uniform1i(uShadows, shadowed ? 1 : 0);
    gl::Uniform1i(uShadowMap, 1);
    gl::ActiveTexture(GL_TEXTURE1);
    // Unit 1 holds the shadow map for the whole mesh pass. Binding 0 when there is none is fine
    // because the shader returns before the look-up when uShadows is 0.
    gl::BindTexture(GL_TEXTURE_2D, shadowed ? shadowMap->texture() : 0);
    gl::ActiveTexture(GL_TEXTURE0);
    if (shadowed) {
      gl::UniformMatrix4fv(uWorldToShadow, 1, GL_FALSE, glm::value_ptr(shadowMap->worldToShadow()));
      gl::Uniform1f(uShadowTexel, 1.0f / static_cast<float>(shadowMap->size()));
      gl::Uniform1f(uShadowBias, shadowMap->DepthFor(0.05f + shadowMap->texelMetres()));
      // Both the bias and this offset grow with the ground size of one shadow texel, so a coarse
      // map, whose texels each cover more surface, gets more room against shading itself.
      gl::Uniform1f(uShadowOffset, shadowMap->texelMetres() * 1.5f);
    }
    // Expects the mesh program to be bound. Normals use the inverse transpose because under uneven
    // scale the plain matrix tilts them: a slope stretched along x must have its normal's x
    // shrunk, not stretched. A scale of zero on an axis has no inverse.
    auto setModel = [&](const glm::mat4& model) {
      const glm::mat4 mvp = vp * model;
      const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
      gl::UniformMatrix4fv(uMvp, 1, GL_FALSE, glm::value_ptr(mvp));
      gl::UniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normal));
      gl::UniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
    };
    for (const GlTerrain::Piece& piece : ground) {
      setModel(piece.model);
      gl::Uniform1i(uTerrain, 2);
      gl::Uniform1i(uSmooth, 0);
      gl::Uniform2f(uHeightRange, piece.heightRange.x, piece.heightRange.y);
      // White, because the shader multiplies this by the sand, grass or rock it picks from height
      // and slope. The height range sent above sets where those bands fall on this piece.
      gl::Uniform4f(uColor, 1, 1, 1, 1);
      gl::BindVertexArray(piece.vao);
      gl::DrawArrays(GL_TRIANGLES, 0, piece.count);
      ++stats->meshes;
      ++stats->drawCalls;
    }
    auto drawMesh = [&](MeshRenderer* mr) {
      const glm::mat4 model = mr->transform().localToWorldMatrix();
      setModel(model);
      // A model that loaded is drawn smooth and solid whatever surface its renderer resolves to.
      // If it failed, the primitive in its place goes through ResolvedSurface and is faceted like
      // the others.
      const bool isModel = ModelOf(*mr) != nullptr;
      const SurfaceKind surface = isModel ? SurfaceKind::Solid : ResolvedSurface(*mr, model);
      gl::Uniform1i(uSmooth, isModel ? 1 : 0);
      gl::Uniform1i(uTerrain, surface == SurfaceKind::Water    ? 3
                              : surface == SurfaceKind::Ground ? 1
                                                               : 0);
      const int calls = DrawGeometry(*mr, uColor, surface != SurfaceKind::Solid);
      if (calls == 0)
        return;
      ++stats->meshes;
      stats->drawCalls += calls;
    };
    for (MeshRenderer* mr : opaque) drawMesh(mr);
    // The sky at the far plane after the opaque bodies, so it shades only the pixels they left.
    gl::DepthMask(GL_FALSE);
    gl::UseProgram(skyProgram);
    const glm::mat4 inverseVp = glm::inverse(vp);
    gl::UniformMatrix4fv(uInverseVp, 1, GL_FALSE, glm::value_ptr(inverseVp));
    gl::Uniform3f(uZenith, zenith.r, zenith.g, zenith.b);
    gl::Uniform3f(uHorizon, horizon.r, horizon.g, horizon.b);
    gl::BindVertexArray(skyVao);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats->drawCalls;
    gl::Enable(GL_BLEND);
    // Alpha has its own factors so that the target's alpha builds up as coverage. With the colour
    // factors, drawing at 0.5 over an opaque pixel would leave it at 0.75.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);

    // What lies on the ground: tyre marks and, without a shadow map, the units' dark discs.
    unlit.clear();
    if (detail->shadowMapSize <= 0 || !shadowed) {
      blobs.Build(opaque, [this](const glm::vec3& p, const glm::vec4& c) {
        unlit.push_back({p, c});
      });
      FlushUnlit(vp);
    }
    // dynamicMeshes.Draw relies on the program and matrix being set by its caller. They are set
    // again because the flush above may have been skipped or may have returned early with nothing
    // to draw.
    gl::UseProgram(unlitProgram);
    gl::UniformMatrix4fv(uVp, 1, GL_FALSE, glm::value_ptr(vp));
    stats->drawCalls += dynamicMeshes.Draw();

    // The unlit passes changed the program, so it is bound again. The lighting, fog and shadow
    // uniforms set earlier belong to the program object and still hold.
    gl::UseProgram(meshProgram);
    for (MeshRenderer* mr : transparent) drawMesh(mr);
    stats->sceneMs += Lap();

    // Unlit: sprites, lines, trails, then particles.
    const glm::vec3 camRight = cam->transform().right(), camUp = cam->transform().up();
    std::vector<SpriteRenderer*> pictured;
    for (SpriteRenderer* s : FindObjectsOfType<SpriteRenderer>()) {
      if (!s->enabled())
        continue;
      // Sprites whose texture is available wait for DrawWorldPictures, which sorts them and needs
      // a different program. The rest become flat quads in their own colour here.
      if (!s->sprite.empty() && textures.Get(s->sprite) != nullptr) {
        pictured.push_back(s);
        continue;
      }
      const Transform& t = s->transform();
      const glm::vec3 scale = t.lossyScale();
      Billboard(t.position(), t.right(), t.up(), s->size * 0.5f * glm::vec2(scale.x, scale.y),
                s->color);
    }
    for (LineRenderer* l : FindObjectsOfType<LineRenderer>()) {
      if (!l->enabled())
        continue;
      std::vector<glm::vec3> pts = l->WorldPositions();
      // Repeating the first point closes the outline with one more segment. With two points the
      // closing segment would lie on top of the existing one.
      if (l->loop && pts.size() > 2)
        pts.push_back(pts.front());
      Ribbon(pts, l->startWidth, l->endWidth, l->startColor, l->endColor, eye);
    }
    for (TrailRenderer* tr : FindObjectsOfType<TrailRenderer>()) {
      if (!tr->enabled() || tr->positionCount() < 2)
        continue;
      std::vector<glm::vec3> pts;
      for (const auto& p : tr->points()) pts.push_back(p.position);
      // Oldest first: the end colour and width belong to the tail.
      Ribbon(pts, tr->endWidth, tr->startWidth, tr->endColor, tr->startColor, eye);
    }
    FlushUnlit(vp);
    if (particles) {
      // Comes after FlushUnlit, so puffs blend over lines and trails. The particle count is read
      // afterwards because Draw resets it at its start.
      stats->drawCalls += particles->Draw(vp, eye, cam->transform().forward(), camRight, camUp,
                                          detail->effectDetail);
      stats->particles = particles->particlesDrawn();
    }
    DrawWorldPictures(vp, eye, pictured);
    // Has to be back on before the next frame, as clearing the depth buffer obeys this mask and
    // would otherwise leave old depths in place.
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_DEPTH_TEST);
    stats->effectsMs += Lap();
  }

  // ---- pictures --------------------------------------------------------------------------

  // The batch being built samples `texture` from now on; a batch that samples another one is
  // drawn first.
  void UseSprite(GLuint texture) {
    if (texture == batchSprite)
      return;
    // Text and flat shapes read just the atlas, so a batch with no sprite yet can take its first
    // one without a flush. For sprite A, a label, A again, then B, the single flush comes at B and
    // draws the first three in order.
    if (batchSprite != 0) {
      if (worldPass)
        FlushWorld();
      else
        FlushUi(uiSize);
    }
    batchSprite = texture;
  }

  // The UI vertices built for the world-space canvas in hand, moved into the world batch.
  void MoveUiToWorld() {
    // Canvas vertices lie in the plane z = 0 of their canvas, and worldMatrix places them in the
    // world. It must therefore still be the matrix of the canvas they were built for.
    for (const UiVertex& v : ui)
      world.push_back(
          {glm::vec3(worldMatrix * glm::vec4(v.pos, 0.0f, 1.0f)), v.uv, v.color, v.textured});
    ui.clear();
  }

  void FlushWorld() {
    // Whatever was built for the current canvas joins the batch first, behind the vertices already
    // in it, which keeps the drawing order.
    MoveUiToWorld();
    if (world.empty())
      return;
    UploadAtlas();
    gl::UseProgram(worldProgram);
    gl::Uniform1i(uWorldAtlas, 0);
    gl::Uniform1i(uWorldSprite, 1);
    gl::ActiveTexture(GL_TEXTURE1);
    // A batch of text alone has no sprite. Its vertices do not use this unit, but the sampler
    // still needs a valid texture, so the atlas is bound there too.
    gl::BindTexture(GL_TEXTURE_2D, batchSprite != 0 ? batchSprite : atlasTexture);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, atlasTexture);
    gl::BindVertexArray(worldVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, worldVbo);
    gl::BufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(world.size() * sizeof(WorldPictureVertex)), world.data(),
                   GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(world.size()));
    ++stats->drawCalls;
    world.clear();
  }

  // Textured world sprites and world-space canvases, depth-tested against the scene but
  // writing no depth, so a canvas's layers and overlapping sprites blend in drawing order.
  void DrawWorldPictures(const glm::mat4& vp, glm::vec3 eye,
                         std::vector<SpriteRenderer*>& pictured) {
    CollectWorldCanvasGraphics(worldCanvases);
    if (pictured.empty() && worldCanvases.empty())
      return;
    // Far ones first: they write no depth, so a nearer bar or decal must be drawn over them.
    auto distance = [&](glm::vec3 p) { return glm::dot(p - eye, p - eye); };
    // Squared distances sort the same as true ones and save the root. The stable sort keeps items
    // at equal distance in their collected order, so they do not swap places between frames.
    // Sprites and canvases are sorted separately, and the sprites are drawn first.
    std::stable_sort(pictured.begin(), pictured.end(), [&](SpriteRenderer* a, SpriteRenderer* b) {
      return distance(a->transform().position()) > distance(b->transform().position());
    });
    std::stable_sort(worldCanvases.begin(), worldCanvases.end(), [&](const auto& a, const auto& b) {
      return distance(glm::vec3(a.toWorld[3])) > distance(glm::vec3(b.toWorld[3]));
    });
    worldPass = true;
    batchSprite = 0;
    world.clear();
    ui.clear();
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    gl::UseProgram(worldProgram);
    gl::UniformMatrix4fv(uWorldVp, 1, GL_FALSE, glm::value_ptr(vp));
    for (SpriteRenderer* s : pictured) {
      // Taken without a null check because DrawScene put a sprite in `pictured` just when this
      // same look-up had found its texture.
      const GlTextureCache::Texture* tex = textures.Get(s->sprite);
      UseSprite(tex->id);
      const Transform& t = s->transform();
      const glm::vec3 scale = t.lossyScale();
      const glm::vec2 half = s->size * 0.5f * glm::vec2(scale.x, scale.y);
      const glm::vec3 r = t.right() * half.x, u = t.up() * half.y;
      // Decals lie on the surface they mark: drawn a hair towards the eye, they do not flicker
      // in and out of it.
      const glm::vec3 toEye = eye - t.position();
      const float away = glm::length(toEye);
      // The shift grows with distance, since depth precision falls with it: 0.02 at 5 units, and
      // from 20 units on the limit of 0.05. At the eye itself there is no direction to shift in,
      // so the position is kept.
      const glm::vec3 c = away > 1e-4f
                              ? t.position() + toEye / away * std::min(0.05f, 0.002f * away + 0.01f)
                              : t.position();
      // The v coordinate runs down the picture, so the bottom edge has v = 1 unless flipped. Map
      // then turns these 0 to 1 coordinates into the texture's own.
      const float u0 = s->flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
      const float vb = s->flipY ? 0.0f : 1.0f, vt = 1.0f - vb;
      const glm::vec4 col(s->color.r, s->color.g, s->color.b, s->color.a);
      const WorldPictureVertex bl{c - r - u, tex->Map({u0, vb}), col, 1},
          br{c + r - u, tex->Map({u1, vb}), col, 1}, tr{c + r + u, tex->Map({u1, vt}), col, 1},
          tl{c - r + u, tex->Map({u0, vt}), col, 1};
      world.insert(world.end(), {bl, br, tr, bl, tr, tl});
    }
    for (const WorldCanvasGraphics& canvas : worldCanvases) {
      // The previous canvas's leftovers have to be placed before worldMatrix changes, or they
      // would jump to this canvas. For the first canvas the batch is empty, as sprites go straight
      // into `world`.
      MoveUiToWorld();
      worldMatrix = canvas.toWorld;
      for (const UiGraphicEntry& e : canvas.entries) {
        if (e.color.a <= 0.001f)
          continue;
        if (const auto* image = dynamic_cast<const Image*>(e.graphic))
          AddImage(*image, e.frame.rect, e.frame.toScreen, e.color);
        else if (const auto* text = dynamic_cast<const Text*>(e.graphic))
          AddText(*text, e.frame.rect, e.frame.toScreen, e.color);
        ++stats->worldGraphics;
      }
    }
    FlushWorld();
    worldPass = false;
    // Cleared so that the UI pass does not inherit a sprite from the scene.
    batchSprite = 0;
    worldMatrix = glm::mat4(1.0f);
  }

  // ---- UI ------------------------------------------------------------------------------

  void Tri(glm::vec2 a, glm::vec2 b, glm::vec2 c, Color col) {
    // A texel of full coverage lets flat shapes go through the same shader branch as glyphs, so
    // they can share a batch with text.
    const glm::vec2 w = atlas.whiteTexel();
    ui.insert(ui.end(), {{a, w, col}, {b, w, col}, {c, w, col}});
  }

  // `r` is the image's local rectangle and `m` maps it to the batch's space (screen pixels,
  // or a world-space canvas's own units). With a sprite the picture is drawn tinted by `color`;
  // without one (none named, or its file missing or damaged) the shape is flat `color`.
  void AddImage(const Image& image, const Rect& r, const glm::mat3& m, Color color) {
    const GlTextureCache::Texture* tex =
        image.sprite.empty() ? nullptr : textures.Get(image.sprite);
    imageScratch.clear();
    BuildImageGeometry(image, r, tex != nullptr ? &tex->shape : nullptr, imageScratch);
    if (tex == nullptr) {
      // No UseSprite on this path: a flat image reads the atlas and can join the current batch
      // whatever sprite that batch holds.
      const glm::vec2 w = atlas.whiteTexel();
      for (const ImageVertex& v : imageScratch)
        ui.push_back({glm::vec2(m * glm::vec3(v.pos, 1.0f)), w, color, 0.0f});
      return;
    }
    // Must come before the vertices are added, since it may flush. Added first, they would be
    // drawn with the previous sprite's texture.
    UseSprite(tex->id);
    for (const ImageVertex& v : imageScratch)
      ui.push_back({glm::vec2(m * glm::vec3(v.pos, 1.0f)), tex->Map(v.uv), color, 1.0f});
    ++stats->sprites;
  }

  void AddText(const Text& text, const Rect& r, const glm::mat3& m, Color color) {
    // The clock is read just when pass timing is on, which spares ordinary frames two clock reads
    // per label.
    if (!timing) {
      AddTextTimed(text, r, m, color);
      return;
    }
    const auto start = std::chrono::steady_clock::now();
    AddTextTimed(text, r, m, color);
    textSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

  void AddTextTimed(const Text& text, const Rect& r, const glm::mat3& m, Color color) {
    // The matrix's mean scale, which rotation leaves alone: scaled by 2 both ways the determinant
    // is 4 and k is 2, so a 14-unit font is laid out at 28 pixels. A label scaled to almost
    // nothing is dropped, which also keeps 1 / k below finite.
    const float k = std::sqrt(std::fabs(glm::determinant(glm::mat2(m))));
    if (k <= 1e-4f || text.shownCharacterCount() == 0)
      return;
    TextLayoutRequest rq;
    rq.runs = text.runs();
    rq.pixelSize = std::max(1.0f, std::round(text.fontSize * k));
    rq.style = text.fontStyle;
    // Layout works in pixels, so the box is scaled by k as well. A width of 0 is passed when the
    // text is not to wrap.
    rq.maxWidth = text.horizontalOverflow == HorizontalWrapMode::Wrap ? r.width * k : 0;
    rq.lineSpacing = text.lineSpacing;
    rq.rightToLeft = text.isRightToLeft();
    rq.alignment = text.alignment;
    rq.box = {r.width * k, r.height * k};
    const TextLayout& layout = shaper->Layout(rq);
    const int shown = text.shownCharacterCount();
    const float scale = 1.0f / k;
    // Layout measures down from the box's top, while the rectangle's y runs up from its bottom.
    // With y 10, height 20 and k 2, a point 8 pixels down is at 30 - 8 / 2 = 26 in local units.
    const glm::vec2 topLeft{r.x, r.y + r.height};
    const float inv = 1.0f / atlas.size();
    // Truncated labels drop the lines whose baseline falls below the box.
    const bool truncate = text.verticalOverflow == VerticalWrapMode::Truncate;
    // The tolerance of about a third of the font size keeps a last line that barely overruns. In a
    // box 40 pixels high at size 20 the limit is 47: a baseline at 45 stays, one at 65 goes.
    const float lastBaseline = rq.box.y + rq.pixelSize * 0.35f;
    for (const PlacedGlyph& g : layout.glyphs) {
      // Characters beyond the shown count are dropped after layout, so text revealed bit by bit
      // does not move the characters already on screen.
      if (g.charIndex >= shown || (truncate && g.position.y > lastBaseline))
        continue;
      // The callback rasterizes the glyph through the shaper when the atlas asks for it. A full
      // atlas may start over inside this call, which BuildUi notices by the changed generation.
      const AtlasGlyph& a = atlas.Get(g.face, g.glyph, g.italic,
                                      [&] { return shaper->Rasterize(g.face, g.glyph, g.italic); });
      // Blank glyphs such as a space have no pixels; layout has already allowed for their width.
      if (a.size.x == 0 || a.size.y == 0)
        continue;
      // A rich-text colour replaces the label's colour but keeps its alpha and fading.
      Color c = color;
      if (g.color) {
        const float labelAlpha = text.color.a * text.tint().a;
        // The passed colour has the group's fading mixed into its alpha, and dividing by the
        // label's own alpha recovers it. With label alpha 0.5, tint alpha 0.8 and a passed alpha
        // of 0.2, the group is 0.2 / 0.4 = 0.5, and an opaque glyph colour ends at 0.8 * 0.5 * 0.5
        // = 0.2 again. A fully transparent label gives 0 instead of dividing by zero.
        const float groupAlpha = labelAlpha > 1e-6f ? color.a / labelAlpha : 0.0f;
        c = *g.color * text.tint();
        c.a *= text.color.a * groupAlpha;
      }
      // Glyph box in pixels from the text box's top-left corner, y down.
      const glm::vec2 p0{g.position.x + a.bearing.x, g.position.y - a.bearing.y};
      const glm::vec2 p1 = p0 + glm::vec2(a.size);
      auto map = [&](glm::vec2 px) {
        return glm::vec2(m * glm::vec3(topLeft.x + px.x * scale, topLeft.y - px.y * scale, 1.0f));
      };
      // Atlas rows run from a glyph's top down, so the top corners take uv0.y and the bottom ones
      // uv1.y. In a 2048 atlas an origin at 512 becomes 0.25.
      const glm::vec2 uv0 = glm::vec2(a.origin) * inv, uv1 = glm::vec2(a.origin + a.size) * inv;
      const glm::vec2 tl = map(p0), tr = map({p1.x, p0.y}), br = map(p1), bl = map({p0.x, p1.y});
      ui.insert(ui.end(), {{bl, {uv0.x, uv1.y}, c},
                           {br, {uv1.x, uv1.y}, c},
                           {tr, {uv1.x, uv0.y}, c},
                           {bl, {uv0.x, uv1.y}, c},
                           {tr, {uv1.x, uv0.y}, c},
                           {tl, {uv0.x, uv0.y}, c}});
      ++stats->glyphs;
    }
  }

  void FlushUi(glm::ivec2 size) {
    if (ui.empty())
      return;
    // Sends the glyphs this batch added before anything samples them. Blending has to be on
    // already, as glyph edges and soft shapes depend on their alpha.
    UploadAtlas();
    gl::UseProgram(uiProgram);
    gl::Uniform2f(uScreen, static_cast<float>(size.x), static_cast<float>(size.y));
    gl::Uniform1i(uAtlas, 0);
    gl::Uniform1i(uSprite, 1);
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, batchSprite != 0 ? batchSprite : atlasTexture);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, atlasTexture);
    gl::BindVertexArray(uiVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.size() * sizeof(UiVertex)),
                   ui.data(), GL_STREAM_DRAW);
    gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ui.size()));
    ++stats->drawCalls;
    ui.clear();
  }

  // True when the batch could be built without the atlas starting over.
  bool BuildUi(const std::vector<UiGraphicEntry>& entries, glm::ivec2 size) {
    // The generation to compare with after each graphic. Glyphs already batched hold coordinates
    // into the atlas as it was, so if it starts over they would show other glyphs.
    const uint64_t generation = atlas.generation();
    uiSize = size;
    batchSprite = 0;
    std::optional<Rect> clip;
    gl::Disable(GL_SCISSOR_TEST);
    for (const UiGraphicEntry& e : entries) {
      if (e.color.a <= 0.001f)
        continue;
      if (e.clip != clip) {
        // The scissor is GL state and applies to a whole draw call, so what was built under the
        // old clip must be drawn before it changes. Neighbouring graphics with equal clips stay in
        // one batch.
        FlushUi(size);
        clip = e.clip;
        if (clip) {
          gl::Enable(GL_SCISSOR_TEST);
          gl::Scissor(static_cast<GLint>(std::floor(clip->x)),
                      static_cast<GLint>(std::floor(clip->y)),
                      static_cast<GLsizei>(std::ceil(clip->width)),
                      static_cast<GLsizei>(std::ceil(clip->height)));
        } else {
          gl::Disable(GL_SCISSOR_TEST);
        }
      }
      const RectTransform* rt = e.graphic->rectTransform();
      if (const auto* image = dynamic_cast<const Image*>(e.graphic))
        AddImage(*image, rt->rect(), rt->localToScreenMatrix(), e.color);
      else if (const auto* text = dynamic_cast<const Text*>(e.graphic))
        AddText(*text, rt->rect(), rt->localToScreenMatrix(), e.color);
      ++stats->uiGraphics;
      // The pending vertices are dropped, not drawn, and the caller is told to build again.
      if (atlas.generation() != generation) {
        ui.clear();
        return false;
      }
    }
    FlushUi(size);
    gl::Disable(GL_SCISSOR_TEST);
    return true;
  }

  // How strongly the camera look is asked for: 1 while a camera effect is switched on, fading
  // out over a one-shot run. A shine sweep is drawn over the UI instead.
  float CameraLookStrength() const {
    if (!detail->screenEffects)
      return 0.0f;
    // The strongest effect wins; strengths are not added. One run at progress 0.25 and another at
    // 0.6 give 0.75 and 0.4, so the look is drawn at 0.75.
    float strength = 0.0f;
    for (ScreenEffect* fx : FindObjectsOfType<ScreenEffect>()) {
      if (!fx->enabled() || fx->effect == "Shine")
        continue;
      if (fx->isOn())
        strength = 1.0f;
      else if (fx->isRunning())
        strength = std::max(strength, 1.0f - fx->runProgress());
    }
    return strength;
  }

  // `lookDrawn`: the camera effects were drawn by the post-process; otherwise they are drawn
  // here as an overlay.
  void DrawEffects(glm::ivec2 size, int64_t frame, bool lookDrawn) {
    if (!detail->screenEffects)
      return;
    bool any = false;
    for (ScreenEffect* fx : FindObjectsOfType<ScreenEffect>()) {
      if (!fx->enabled() || !(fx->isOn() || fx->isRunning()))
        continue;
      // Avoids giving the picture its camera look twice. When the post-process is missing or has
      // no target, lookDrawn is false and the overlay below takes over.
      if (lookDrawn && fx->effect != "Shine")
        continue;
      any = true;
      const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
      if (fx->effect == "Shine") {
        // Starts the slanted strip 100 pixels left of the screen and ends it 100 past the right
        // side: on a width of 1920, x goes from -100 through 960 at half way to 2020.
        const float x = fx->runProgress() * (w + 200) - 100;
        const Color c{1, 1, 1, 0.25f};
        Tri({x, 0}, {x + 60, 0}, {x + 160, h}, c);
        Tri({x, 0}, {x + 160, h}, {x + 100, h}, c);
        continue;
      }
      // Glitch and anything else: scan lines and a few shifting bands.
      for (float y = 0; y < h; y += 4) {
        // A faint black line one pixel high in every four, across the full width.
        const Color c{0, 0, 0, 0.12f};
        Tri({0, y}, {w, y}, {w, y + 1}, c);
        Tri({0, y}, {w, y + 1}, {0, y + 1}, c);
      }
      for (int i = 0; i < 4; ++i) {
        // Whole-number division holds the bands still for three frames: frames 6, 7 and 8 all give
        // 2 * 4 + i, so keys 8 to 11. The offset of 99 draws the height, between 4 and 22 pixels,
        // from a different key than the position.
        const float y = Hash(static_cast<uint32_t>(frame / 3 * 4 + i)) * h;
        const float bh = 4 + Hash(static_cast<uint32_t>(frame / 3 * 4 + i + 99)) * 18;
        const Color c = i % 2 ? Color{0.1f, 0.9f, 1, 0.18f} : Color{1, 0.1f, 0.4f, 0.18f};
        Tri({0, y}, {w, y}, {w, y + bh}, c);
        Tri({0, y}, {w, y + bh}, {0, y + bh}, c);
      }
    }
    // FlushUi emptied the batch after the UI, so this draws the effects alone, over everything
    // else.
    if (any)
      FlushUi(size);
  }
};

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  // Pointers into this object, so changes to the preset are seen on the next frame without being
  // passed on. They rely on the renderer staying at one address, as it does behind the unique_ptr
  // Create returns.
  impl_->stats = &stats_;
  impl_->detail = &preset;
  impl_->owner = this;
}
// Defined here because destroying Impl needs its full definition, which this file holds.
GlRenderer::~GlRenderer() = default;

GlModelCache& GlRenderer::models() {
  return impl_->models;
}

Result<std::unique_ptr<GlRenderer>> GlRenderer::Create(TextShaper& shaper) {
  // The five programs below are required, and the first that fails to compile ends creation with
  // its error. Buffers and meshes are made after all of them have succeeded.
  auto impl = std::make_unique<Impl>();
  impl->shaper = &shaper;
  auto mesh = Compile(kMeshVertex, kMeshFragment);
  if (!mesh)
    return mesh.error();
  auto unlit = Compile(kUnlitVertex, kUnlitFragment);
  if (!unlit)
    return unlit.error();
  auto ui = Compile(kUiVertex, kUiFragment);
  if (!ui)
    return ui.error();
  auto sky = Compile(kSkyVertex, kSkyFragment);
  if (!sky)
    return sky.error();
  // Pairs a world-space vertex stage with the UI's fragment stage, so its uniforms need locations
  // of their own: the same name can have another location in another program.
  auto pictures = Compile(kWorldPictureVertex, kUiFragment);
  if (!pictures)
    return pictures.error();
  impl->worldProgram = *pictures;
  impl->uWorldVp = gl::GetUniformLocation(*pictures, "uVp");
  impl->uWorldAtlas = gl::GetUniformLocation(*pictures, "uAtlas");
  impl->uWorldSprite = gl::GetUniformLocation(*pictures, "uSprite");
  impl->skyProgram = *sky;
  gl::GenVertexArrays(1, &impl->skyVao);
  impl->uInverseVp = gl::GetUniformLocation(*sky, "uInverseVp");
  impl->uZenith = gl::GetUniformLocation(*sky, "uZenith");
  impl->uHorizon = gl::GetUniformLocation(*sky, "uHorizon");
  impl->meshProgram = *mesh;
  impl->unlitProgram = *unlit;
  impl->uiProgram = *ui;
  impl->uMvp = gl::GetUniformLocation(*mesh, "uMvp");
  impl->uNormal = gl::GetUniformLocation(*mesh, "uNormal");
  impl->uColor = gl::GetUniformLocation(*mesh, "uColor");
  impl->uLightDir = gl::GetUniformLocation(*mesh, "uLightDir");
  impl->uLightColor = gl::GetUniformLocation(*mesh, "uLightColor");
  impl->uModel = gl::GetUniformLocation(*mesh, "uModel");
  impl->uSkyAmbient = gl::GetUniformLocation(*mesh, "uSkyAmbient");
  impl->uGroundAmbient = gl::GetUniformLocation(*mesh, "uGroundAmbient");
  impl->uEye = gl::GetUniformLocation(*mesh, "uEye");
  impl->uFogColor = gl::GetUniformLocation(*mesh, "uFogColor");
  impl->uFogDensity = gl::GetUniformLocation(*mesh, "uFogDensity");
  impl->uTerrain = gl::GetUniformLocation(*mesh, "uTerrain");
  impl->uVp = gl::GetUniformLocation(*unlit, "uVp");
  impl->uScreen = gl::GetUniformLocation(*ui, "uScreen");
  impl->uAtlas = gl::GetUniformLocation(*ui, "uAtlas");
  impl->uSprite = gl::GetUniformLocation(*ui, "uSprite");
  impl->uHeightRange = gl::GetUniformLocation(*mesh, "uHeightRange");
  impl->uTime = gl::GetUniformLocation(*mesh, "uTime");
  impl->uSkyColor = gl::GetUniformLocation(*mesh, "uSkyColor");
  impl->uShadows = gl::GetUniformLocation(*mesh, "uShadows");
  impl->uWorldToShadow = gl::GetUniformLocation(*mesh, "uWorldToShadow");
  impl->uShadowMap = gl::GetUniformLocation(*mesh, "uShadowMap");
  impl->uShadowTexel = gl::GetUniformLocation(*mesh, "uShadowTexel");
  impl->uShadowBias = gl::GetUniformLocation(*mesh, "uShadowBias");
  impl->uShadowOffset = gl::GetUniformLocation(*mesh, "uShadowOffset");
  impl->uSmooth = gl::GetUniformLocation(*mesh, "uSmooth");
  // The extra passes are optional: without one the picture loses that pass, not the game.
  if (auto shadows = GlShadowMap::Create())
    impl->shadowMap = std::move(*shadows);
  else
    LogWarning("desktop: no shadow map pass (" + shadows.error().message + ")");
  if (auto post = GlPostProcess::Create())
    impl->post = std::move(*post);
  else
    LogWarning("desktop: no camera-look pass (" + post.error().message + ")");
  if (auto particles = GlParticles::Create())
    impl->particles = std::move(*particles);
  else
    LogWarning("desktop: no particle pass (" + particles.error().message + ")");
  impl->BuildMeshes();
  // The starting folder for sprite pictures; SetImageFolder can point the cache elsewhere later.
  impl->textures.Open(ContentFolder(KESTREL_DESKTOP_CONTENT_DIR) / "images");
  return std::unique_ptr<GlRenderer>(new GlRenderer(std::move(impl)));
}

void GlRenderer::SetImageFolder(const std::filesystem::path& folder) {
  impl_->textures.Open(folder);
}

const std::filesystem::path& GlRenderer::imageFolder() const {
  return impl_->textures.folder();
}

void GlRenderer::Render(glm::ivec2 size, int64_t frame) {
  // Reset by assignment, so the pointer Impl holds to these statistics remains valid.
  stats_ = Stats{};
  impl_->timing = timePasses;
  impl_->mark = std::chrono::steady_clock::now();
  if (timePasses)
    gl::Finish();
  impl_->shaper->SetFrame(frame);
  gl::Viewport(0, 0, size.x, size.y);
  gl::Disable(GL_SCISSOR_TEST);
  // This colour also serves the post-process target, which Begin clears without setting one of its
  // own.
  gl::ClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl::Disable(GL_BLEND);
  // Below full resolution, or with the camera look on, the 3D scene is drawn into a texture
  // and then over the frame in one pass that stretches it and gives it the look; the UI and
  // the shine sweep stay sharp at full size on top.
  const float scale = std::clamp(preset.resolutionScale, 0.25f, 1.0f);
  // Rounded to the nearest pixel: 1366 at a scale of 0.75 is 1024.5 and becomes 1025. At least one
  // pixel a side is kept so that a tiny window still gives a valid target.
  const glm::ivec2 sceneSize = glm::max(glm::ivec2(1), glm::ivec2(glm::vec2(size) * scale + 0.5f));
  const float look = impl_->CameraLookStrength();
  GLint frameTarget = 0;
  // The caller may be drawing into a framebuffer of its own, so the current binding is read and
  // reused instead of assuming the window's 0.
  gl::GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &frameTarget);
  bool lookDrawn = false;
  glm::ivec2 drawnSize = sceneSize;
  // At full size with no look the extra copy would gain nothing, so the scene is drawn directly.
  // Begin is tried last because it rebinds and clears the target when it succeeds.
  if ((sceneSize != size || look > 0) && impl_->post && impl_->post->Begin(sceneSize)) {
    impl_->DrawScene(sceneSize);
    GlPostProcess::Look params;
    params.strength = look;
    params.time = Time::unscaledTime();
    params.frame = frame;
    impl_->post->Present(static_cast<GLuint>(frameTarget), size, params);
    ++stats_.drawCalls;
    lookDrawn = look > 0;
    stats_.effectsMs += impl_->Lap();
  } else {
    // Reached without a post-process or after Begin has failed, so the frame's own target and
    // full-size viewport are set explicitly.
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frameTarget));
    gl::Viewport(0, 0, size.x, size.y);
    impl_->DrawScene(size);
    drawnSize = size;
  }
  // Present and DrawScene may each leave blending or depth testing in another state, and the UI
  // needs blending on and no depth test.
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::Disable(GL_DEPTH_TEST);
  const std::vector<UiGraphicEntry> entries = CollectUiGraphics();
  // Labels on world-space canvases have added to this during the scene; clearing it leaves the
  // UI's own text to be measured.
  impl_->textSeconds = 0;
  // A full atlas starts over mid-batch; the second try has the whole atlas for this frame.
  if (!impl_->BuildUi(entries, size)) {
    const Stats kept = stats_;
    stats_ = Stats{};
    stats_.sceneMs = kept.sceneMs;
    stats_.effectsMs = kept.effectsMs;
    stats_.particles = kept.particles;
    impl_->textSeconds = 0;
    impl_->BuildUi(entries, size);
  }
  const double uiAndText = impl_->Lap();
  // Text is timed inside the same lap, so it is taken out of the UI's share: a lap of 5 ms with 2
  // ms of text leaves 3 ms. The minimum keeps that share from going negative, and gives 0 when
  // timing is off.
  stats_.textMs = std::min(uiAndText, impl_->textSeconds * 1000.0);
  stats_.uiMs = uiAndText - stats_.textMs;
  impl_->DrawEffects(size, frame, lookDrawn);
  stats_.effectsMs += impl_->Lap();
  gl::Disable(GL_BLEND);
  // The size the scene was really drawn at, which is the full frame when the reduced target could
  // not be used.
  stats_.sceneSize = drawnSize;
  stats_.textures = impl_->textures.uploaded();
}

}  // namespace kestrel::platform

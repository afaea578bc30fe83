#include "platform/desktop/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <glm/gtc/type_ptr.hpp>

#include "platform/base/ContentFile.h"
#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/desktop/GlFunctions.h"
#include "platform/desktop/GlModelCache.h"
#include "platform/desktop/GlTextureCache.h"
#include "platform/desktop/GlyphAtlas.h"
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

const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
flat out vec3 vNormal;
out vec3 vWorld;
void main() {
  vNormal = uNormal * aNormal;
  vWorld = (uModel * vec4(aPos, 1.0)).xyz;
  gl_Position = uMvp * vec4(aPos, 1.0);
})";

// Flat-shaded and lit by the sun, with sky light from above and bounce light from below. The
// ground varies its tone in patches and grain across the world, so distance and motion read on
// it; everything fades into the horizon colour with distance.
const char* kMeshFragment = R"(#version 330 core
flat in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uTerrain;
out vec4 fragColor;
float Hash(vec2 p) {
  return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
float Noise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1, 0)), u.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), u.x), u.y);
}
void main() {
  vec3 n = normalize(vNormal);
  vec3 base = uColor.rgb;
  if (uTerrain != 0 && n.y > 0.7) {
    float patches = Noise(vWorld.xz * 0.008) * 0.6 + Noise(vWorld.xz * 0.04) * 0.4;
    float grain = Noise(vWorld.xz * 0.35) * 0.12;
    base *= 0.72 + patches * 0.45 + grain;
  }
  float d = max(dot(n, -uLightDir), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 lit = base * (ambient + d * uLightColor);
  float k = uFogDensity * length(vWorld - uEye);
  float fog = 1.0 - exp(-k * k);
  fragColor = vec4(mix(lit, uFogColor, fog), uColor.a);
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

struct UiVertex {
  glm::vec2 pos;
  glm::vec2 uv;
  glm::vec4 color;
  float textured = 0;  // 1: uv is in the batch's sprite texture, else in the glyph atlas
};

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
  auto stage = [](GLenum type, const char* src) -> Result<GLuint> {
    GLuint s = gl::CreateShader(type);
    gl::ShaderSource(s, 1, &src, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char log[1024] = {};
      gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
      gl::DeleteShader(s);
      return Error{std::string("desktop renderer: shader did not compile: ") + log};
    }
    return s;
  };
  auto v = stage(GL_VERTEX_SHADER, vs);
  if (!v)
    return v.error();
  auto f = stage(GL_FRAGMENT_SHADER, fs);
  if (!f)
    return f.error();
  GLuint p = gl::CreateProgram();
  gl::AttachShader(p, *v);
  gl::AttachShader(p, *f);
  gl::LinkProgram(p);
  gl::DeleteShader(*v);
  gl::DeleteShader(*f);
  GLint ok = 0;
  gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
    gl::DeleteProgram(p);
    return Error{std::string("desktop renderer: shader did not link: ") + log};
  }
  return p;
}

// Cheap repeatable noise for particles and effects.
float Hash(uint32_t n) {
  n = (n << 13) ^ n;
  n = n * (n * n * 15731u + 789221u) + 1376312589u;
  return static_cast<float>(n & 0x7fffffffu) / static_cast<float>(0x7fffffff);
}

}  // namespace

struct GlRenderer::Impl {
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
  GlModelCache models;
  GLuint unlitVao = 0, unlitVbo = 0, uiVao = 0, uiVbo = 0, atlasTexture = 0;
  std::vector<UnlitVertex> unlit;
  std::vector<UiVertex> ui;
  // Pictures: the sprites' textures, the texture the batch being built samples (0 for none
  // yet), and the scene's pictures pass (world sprites, world-space canvases).
  GlTextureCache textures;
  GLuint batchSprite = 0;
  glm::ivec2 uiSize{0, 0};
  bool worldPass = false;
  glm::mat4 worldMatrix{1.0f};  // the world-space canvas being built, canvas units -> world
  std::vector<WorldPictureVertex> world;
  std::vector<ImageVertex> imageScratch;
  std::vector<WorldCanvasGraphics> worldCanvases;
  GLuint worldProgram = 0, worldVao = 0, worldVbo = 0;
  GLint uWorldVp = -1, uWorldAtlas = -1, uWorldSprite = -1, uSprite = -1;
  Stats* stats = nullptr;
  const RenderPreset* detail = nullptr;
  // The smaller target the 3D scene is drawn into below full resolution.
  GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
  glm::ivec2 sceneTargetSize{0, 0};
  bool sceneTargetFailed = false;  // for sceneTargetSize: warned once, not tried every frame

  void ReleaseSceneTarget() {
    if (sceneFbo == 0)
      return;
    gl::DeleteFramebuffers(1, &sceneFbo);
    gl::DeleteRenderbuffers(1, &sceneColor);
    gl::DeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneDepth = 0;
    sceneTargetSize = {0, 0};
  }

  bool EnsureSceneTarget(glm::ivec2 size) {
    if (sceneTargetSize == size && (sceneFbo != 0 || sceneTargetFailed))
      return sceneFbo != 0;
    ReleaseSceneTarget();
    gl::GenFramebuffers(1, &sceneFbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    gl::GenRenderbuffers(1, &sceneColor);
    gl::BindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    gl::GenRenderbuffers(1, &sceneDepth);
    gl::BindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
      LogWarning("desktop: no reduced-resolution scene target; the scene is drawn at full size");
      ReleaseSceneTarget();
    }
    sceneTargetSize = size;
    sceneTargetFailed = !complete;
    return complete;
  }

  ~Impl() {
    ReleaseSceneTarget();
    for (auto& [type, m] : meshes) {
      gl::DeleteBuffers(1, &m.vbo);
      gl::DeleteVertexArrays(1, &m.vao);
    }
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

  void BuildMeshes() {
    for (PrimitiveType t : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule,
                            PrimitiveType::Cylinder, PrimitiveType::Plane, PrimitiveType::Quad}) {
      const std::vector<MeshVertex> v = BuildPrimitiveMesh(t);
      Mesh m;
      gl::GenVertexArrays(1, &m.vao);
      gl::GenBuffers(1, &m.vbo);
      gl::BindVertexArray(m.vao);
      gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
      gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)),
                     v.data(), GL_STATIC_DRAW);
      gl::EnableVertexAttribArray(0);
      gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
      gl::EnableVertexAttribArray(1);
      gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
      m.count = static_cast<GLsizei>(v.size());
      meshes[t] = m;
    }
    gl::GenVertexArrays(1, &unlitVao);
    gl::GenBuffers(1, &unlitVbo);
    gl::BindVertexArray(unlitVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, unlitVbo);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex), nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(UnlitVertex),
                            reinterpret_cast<void*>(offsetof(UnlitVertex, color)));
    gl::GenVertexArrays(1, &uiVao);
    gl::GenBuffers(1, &uiVbo);
    gl::BindVertexArray(uiVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, uiVbo);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                            reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                            reinterpret_cast<void*>(offsetof(UiVertex, color)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                            reinterpret_cast<void*>(offsetof(UiVertex, textured)));
    gl::GenVertexArrays(1, &worldVao);
    gl::GenBuffers(1, &worldVbo);
    gl::BindVertexArray(worldVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, worldVbo);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(WorldPictureVertex), nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(WorldPictureVertex),
                            reinterpret_cast<void*>(offsetof(WorldPictureVertex, uv)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(WorldPictureVertex),
                            reinterpret_cast<void*>(offsetof(WorldPictureVertex, color)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(WorldPictureVertex),
                            reinterpret_cast<void*>(offsetof(WorldPictureVertex, textured)));
    gl::BindVertexArray(0);
    gl::GenTextures(1, &atlasTexture);
    gl::BindTexture(GL_TEXTURE_2D, atlasTexture);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size(), atlas.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   atlas.pixels().data());
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlas.MarkUploaded();
    uploadedGeneration = atlas.generation();
  }

  void UploadAtlas() {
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
    if (points.size() < 2)
      return;
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
      const float t0 = static_cast<float>(i) / (n - 1), t1 = static_cast<float>(i + 1) / (n - 1);
      const glm::vec3 a = points[i], b = points[i + 1];
      glm::vec3 dir = b - a;
      if (glm::dot(dir, dir) < 1e-12f)
        continue;
      glm::vec3 side = glm::cross(dir, eye - (a + b) * 0.5f);
      if (glm::dot(side, side) < 1e-12f)
        continue;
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

  void Billboard(glm::vec3 centre, glm::vec3 right, glm::vec3 up, glm::vec2 half, Color c) {
    const glm::vec3 r = right * half.x, u = up * half.y;
    unlit.insert(unlit.end(), {{centre - r - u, c},
                               {centre + r - u, c},
                               {centre + r + u, c},
                               {centre - r - u, c},
                               {centre + r + u, c},
                               {centre - r + u, c}});
  }

  void DrawScene(glm::ivec2 size) {
    Camera* cam = Camera::main();
    if (cam == nullptr)
      return;
    const glm::mat4 vp = cam->viewProjectionMatrix();
    const glm::vec3 eye = cam->transform().position();
    glm::vec3 lightDir = glm::normalize(glm::vec3(0.4f, -1.0f, 0.6f));
    glm::vec3 lightColor(0.85f);
    for (Light* l : FindObjectsOfType<Light>()) {
      if (l->isActiveAndEnabled() && l->type == LightType::Directional) {
        lightDir = glm::normalize(l->transform().forward());
        lightColor = glm::vec3(l->color) * l->intensity * 0.85f;
        break;
      }
    }
    gl::Viewport(0, 0, size.x, size.y);
    const Color zenith = owner->skyZenith, horizon = owner->skyHorizon;
    gl::Disable(GL_DEPTH_TEST);
    gl::DepthMask(GL_FALSE);
    gl::UseProgram(skyProgram);
    const glm::mat4 inverseVp = glm::inverse(vp);
    gl::UniformMatrix4fv(uInverseVp, 1, GL_FALSE, glm::value_ptr(inverseVp));
    gl::Uniform3f(uZenith, zenith.r, zenith.g, zenith.b);
    gl::Uniform3f(uHorizon, horizon.r, horizon.g, horizon.b);
    gl::BindVertexArray(skyVao);
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    ++stats->drawCalls;
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_TRUE);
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
    gl::Uniform1f(uFogDensity, std::max(0.0f, owner->fogDensity));
    std::vector<MeshRenderer*> transparent;
    auto drawMesh = [&](MeshRenderer* mr) {
      // A model that cannot be drawn shows the primitive (a cube when there is none).
      const GlModelCache::Model* shape =
          mr->model.empty() ? nullptr : models.Find(mr->model, mr->name());
      const PrimitiveType type =
          mr->primitive == PrimitiveType::None ? PrimitiveType::Cube : mr->primitive;
      auto it = meshes.find(type);
      if (!shape && it == meshes.end())
        return;
      const glm::mat4 model = mr->transform().localToWorldMatrix();
      const glm::mat4 mvp = vp * model;
      const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
      gl::UniformMatrix4fv(uMvp, 1, GL_FALSE, glm::value_ptr(mvp));
      gl::UniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normal));
      gl::UniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(model));
      // Ground is a plane or a broad flat slab (a map's ground piece): its top is shaded as
      // terrain.
      const glm::vec3 extent(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                             glm::length(glm::vec3(model[2])));
      const bool slab =
          std::min(extent.x, extent.z) >= 40.0f && std::min(extent.x, extent.z) >= 10.0f * extent.y;
      gl::Uniform1i(uTerrain, !shape && (type == PrimitiveType::Plane || slab) ? 1 : 0);
      if (shape) {
        for (const GlModelCache::Part& part : shape->parts) {
          const Color c = mr->color * part.color;
          gl::Uniform4f(uColor, c.r, c.g, c.b, c.a);
          gl::BindVertexArray(part.vao);
          gl::DrawArrays(GL_TRIANGLES, 0, part.count);
          ++stats->drawCalls;
        }
        ++stats->meshes;
        return;
      }
      gl::Uniform4f(uColor, mr->color.r, mr->color.g, mr->color.b, mr->color.a);
      gl::BindVertexArray(it->second.vao);
      gl::DrawArrays(GL_TRIANGLES, 0, it->second.count);
      ++stats->meshes;
      ++stats->drawCalls;
    };
    for (MeshRenderer* mr : FindObjectsOfType<MeshRenderer>()) {
      if (!mr->enabled() || (mr->primitive == PrimitiveType::None && mr->model.empty()))
        continue;
      if (mr->color.a < 0.999f)
        transparent.push_back(mr);
      else
        drawMesh(mr);
    }
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    for (MeshRenderer* mr : transparent) drawMesh(mr);

    // Unlit: sprites, lines, trails, particles.
    unlit.clear();
    const glm::vec3 camRight = cam->transform().right(), camUp = cam->transform().up();
    std::vector<SpriteRenderer*> pictured;
    for (SpriteRenderer* s : FindObjectsOfType<SpriteRenderer>()) {
      if (!s->enabled())
        continue;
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
    const float now = Time::time();
    for (ParticleEffect* fx : FindObjectsOfType<ParticleEffect>()) {
      if (!fx->enabled())
        continue;
      const int all = std::min(fx->particleCount(), 64);
      // A lower preset draws a share of them, but a running effect never vanishes entirely.
      const int count = all == 0
                            ? 0
                            : std::max(1, static_cast<int>(std::ceil(
                                              all * std::clamp(detail->effectDetail, 0.0f, 1.0f))));
      const glm::vec3 origin = fx->transform().position();
      const uint32_t seed = fx->id().index * 7919u;
      for (int i = 0; i < count; ++i) {
        const float life = std::max(0.05f, fx->startLifetime);
        const float age = std::fmod(now + life * i / std::max(1, count), life) / life;
        const glm::vec3 dir =
            glm::normalize(glm::vec3(Hash(seed + i * 3) - 0.5f, Hash(seed + i * 3 + 1) * 0.8f,
                                     Hash(seed + i * 3 + 2) - 0.5f) +
                           glm::vec3(0, 0.01f, 0));
        Color c = fx->startColor;
        c.a *= 1.0f - age;
        Billboard(origin + dir * fx->startSpeed * age * life, camRight, camUp,
                  glm::vec2(fx->startSize * (1.0f - 0.5f * age) * 0.5f), c);
      }
    }
    if (!unlit.empty()) {
      gl::UseProgram(unlitProgram);
      gl::UniformMatrix4fv(uVp, 1, GL_FALSE, glm::value_ptr(vp));
      gl::BindVertexArray(unlitVao);
      gl::BindBuffer(GL_ARRAY_BUFFER, unlitVbo);
      gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(unlit.size() * sizeof(UnlitVertex)),
                     unlit.data(), GL_STREAM_DRAW);
      gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(unlit.size()));
      ++stats->drawCalls;
    }
    DrawWorldPictures(vp, eye, pictured);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_DEPTH_TEST);
  }

  // ---- pictures --------------------------------------------------------------------------

  // The batch being built samples `texture` from now on; a batch that samples another one is
  // drawn first.
  void UseSprite(GLuint texture) {
    if (texture == batchSprite)
      return;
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
    for (const UiVertex& v : ui)
      world.push_back(
          {glm::vec3(worldMatrix * glm::vec4(v.pos, 0.0f, 1.0f)), v.uv, v.color, v.textured});
    ui.clear();
  }

  void FlushWorld() {
    MoveUiToWorld();
    if (world.empty())
      return;
    UploadAtlas();
    gl::UseProgram(worldProgram);
    gl::Uniform1i(uWorldAtlas, 0);
    gl::Uniform1i(uWorldSprite, 1);
    gl::ActiveTexture(GL_TEXTURE1);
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
      const glm::vec3 c = away > 1e-4f
                              ? t.position() + toEye / away * std::min(0.05f, 0.002f * away + 0.01f)
                              : t.position();
      const float u0 = s->flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
      const float vb = s->flipY ? 0.0f : 1.0f, vt = 1.0f - vb;
      const glm::vec4 col(s->color.r, s->color.g, s->color.b, s->color.a);
      const WorldPictureVertex bl{c - r - u, tex->Map({u0, vb}), col, 1},
          br{c + r - u, tex->Map({u1, vb}), col, 1}, tr{c + r + u, tex->Map({u1, vt}), col, 1},
          tl{c - r + u, tex->Map({u0, vt}), col, 1};
      world.insert(world.end(), {bl, br, tr, bl, tr, tl});
    }
    for (const WorldCanvasGraphics& canvas : worldCanvases) {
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
    batchSprite = 0;
    worldMatrix = glm::mat4(1.0f);
  }

  // ---- UI ------------------------------------------------------------------------------

  void Tri(glm::vec2 a, glm::vec2 b, glm::vec2 c, Color col) {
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
      const glm::vec2 w = atlas.whiteTexel();
      for (const ImageVertex& v : imageScratch)
        ui.push_back({glm::vec2(m * glm::vec3(v.pos, 1.0f)), w, color, 0.0f});
      return;
    }
    UseSprite(tex->id);
    for (const ImageVertex& v : imageScratch)
      ui.push_back({glm::vec2(m * glm::vec3(v.pos, 1.0f)), tex->Map(v.uv), color, 1.0f});
    ++stats->sprites;
  }

  void AddText(const Text& text, const Rect& r, const glm::mat3& m, Color color) {
    const float k = std::sqrt(std::fabs(glm::determinant(glm::mat2(m))));
    if (k <= 1e-4f || text.shownCharacterCount() == 0)
      return;
    TextLayoutRequest rq;
    rq.runs = text.runs();
    rq.pixelSize = std::max(1.0f, std::round(text.fontSize * k));
    rq.style = text.fontStyle;
    rq.maxWidth = text.horizontalOverflow == HorizontalWrapMode::Wrap ? r.width * k : 0;
    rq.lineSpacing = text.lineSpacing;
    rq.rightToLeft = text.isRightToLeft();
    rq.alignment = text.alignment;
    rq.box = {r.width * k, r.height * k};
    const TextLayout& layout = shaper->Layout(rq);
    const int shown = text.shownCharacterCount();
    const float scale = 1.0f / k;
    const glm::vec2 topLeft{r.x, r.y + r.height};
    const float inv = 1.0f / atlas.size();
    // Truncated labels drop the lines whose baseline falls below the box.
    const bool truncate = text.verticalOverflow == VerticalWrapMode::Truncate;
    const float lastBaseline = rq.box.y + rq.pixelSize * 0.35f;
    for (const PlacedGlyph& g : layout.glyphs) {
      if (g.charIndex >= shown || (truncate && g.position.y > lastBaseline))
        continue;
      const AtlasGlyph& a = atlas.Get(g.face, g.glyph, g.italic,
                                      [&] { return shaper->Rasterize(g.face, g.glyph, g.italic); });
      if (a.size.x == 0 || a.size.y == 0)
        continue;
      // A rich-text colour replaces the label's colour but keeps its alpha and fading.
      Color c = color;
      if (g.color) {
        const float labelAlpha = text.color.a * text.tint().a;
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
    const uint64_t generation = atlas.generation();
    uiSize = size;
    batchSprite = 0;
    std::optional<Rect> clip;
    gl::Disable(GL_SCISSOR_TEST);
    for (const UiGraphicEntry& e : entries) {
      if (e.color.a <= 0.001f)
        continue;
      if (e.clip != clip) {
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
      if (atlas.generation() != generation) {
        ui.clear();
        return false;
      }
    }
    FlushUi(size);
    gl::Disable(GL_SCISSOR_TEST);
    return true;
  }

  void DrawEffects(glm::ivec2 size, int64_t frame) {
    if (!detail->screenEffects)
      return;
    bool any = false;
    for (ScreenEffect* fx : FindObjectsOfType<ScreenEffect>()) {
      if (!fx->enabled() || !(fx->isOn() || fx->isRunning()))
        continue;
      any = true;
      const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
      if (fx->effect == "Shine") {
        const float x = fx->runProgress() * (w + 200) - 100;
        const Color c{1, 1, 1, 0.25f};
        Tri({x, 0}, {x + 60, 0}, {x + 160, h}, c);
        Tri({x, 0}, {x + 160, h}, {x + 100, h}, c);
        continue;
      }
      // Glitch and anything else: scan lines and a few shifting bands.
      for (float y = 0; y < h; y += 4) {
        const Color c{0, 0, 0, 0.12f};
        Tri({0, y}, {w, y}, {w, y + 1}, c);
        Tri({0, y}, {w, y + 1}, {0, y + 1}, c);
      }
      for (int i = 0; i < 4; ++i) {
        const float y = Hash(static_cast<uint32_t>(frame / 3 * 4 + i)) * h;
        const float bh = 4 + Hash(static_cast<uint32_t>(frame / 3 * 4 + i + 99)) * 18;
        const Color c = i % 2 ? Color{0.1f, 0.9f, 1, 0.18f} : Color{1, 0.1f, 0.4f, 0.18f};
        Tri({0, y}, {w, y}, {w, y + bh}, c);
        Tri({0, y}, {w, y + bh}, {0, y + bh}, c);
      }
    }
    if (any)
      FlushUi(size);
  }
};

GlRenderer::GlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  impl_->stats = &stats_;
  impl_->detail = &preset;
  impl_->owner = this;
}
GlRenderer::~GlRenderer() = default;

GlModelCache& GlRenderer::models() {
  return impl_->models;
}

Result<std::unique_ptr<GlRenderer>> GlRenderer::Create(TextShaper& shaper) {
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
  impl->BuildMeshes();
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
  stats_ = Stats{};
  impl_->shaper->SetFrame(frame);
  gl::Viewport(0, 0, size.x, size.y);
  gl::Disable(GL_SCISSOR_TEST);
  gl::ClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl::Disable(GL_BLEND);
  // Below full resolution the 3D scene is drawn into a smaller target and stretched over the
  // frame; the UI and screen effects stay sharp at full size.
  const float scale = std::clamp(preset.resolutionScale, 0.25f, 1.0f);
  const glm::ivec2 sceneSize = glm::max(glm::ivec2(1), glm::ivec2(glm::vec2(size) * scale + 0.5f));
  GLint frameTarget = 0;
  if (sceneSize != size) {
    gl::GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &frameTarget);
  }
  if (sceneSize != size && impl_->EnsureSceneTarget(sceneSize)) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, impl_->sceneFbo);
    gl::Viewport(0, 0, sceneSize.x, sceneSize.y);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    impl_->DrawScene(sceneSize);
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, impl_->sceneFbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(frameTarget));
    gl::BlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                        GL_LINEAR);
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frameTarget));
    gl::Viewport(0, 0, size.x, size.y);
  } else {
    if (sceneSize != size)
      gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frameTarget));
    impl_->DrawScene(size);
  }
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::Disable(GL_DEPTH_TEST);
  const std::vector<UiGraphicEntry> entries = CollectUiGraphics();
  // A full atlas starts over mid-batch; the second try has the whole atlas for this frame.
  if (!impl_->BuildUi(entries, size)) {
    stats_ = Stats{};
    impl_->BuildUi(entries, size);
  }
  impl_->DrawEffects(size, frame);
  gl::Disable(GL_BLEND);
  stats_.sceneSize = sceneSize;
  stats_.textures = impl_->textures.uploaded();
}

}  // namespace kestrel::platform

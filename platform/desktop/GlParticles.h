#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/base/Result.h"
#include "platform/desktop/GlFunctions.h"

namespace kestrel::platform {

class ParticleEffect;

// Every playing ParticleEffect's particles as soft round billboards facing the camera. Each
// particle's place in its life follows from the effect's emission clock (its birth time is its
// index over the emission rate) and the emitter's track over its particles' lifetime, so a
// paused game holds its particles still and a moving emitter leaves them behind. Colour and size
// blend over the life; additive effects (fire, flashes) are drawn after the alpha-blended ones
// (smoke, dust). Needs a current GL context.
class GlParticles {
 public:
  // Most particles one effect draws at full detail.
  static constexpr int kMaxPerEffect = 64;
  // Largest puff, in metres across for each metre from the camera.
  static constexpr float kMaxSizePerMetre = 0.3f;

  static Result<std::unique_ptr<GlParticles>> Create();
  ~GlParticles();
  GlParticles(const GlParticles&) = delete;
  GlParticles& operator=(const GlParticles&) = delete;

  // `detail` is the share of particles drawn (a running effect always shows at least one).
  // Returns the draw calls made.
  // The camera's place and axes: billboards face it, and puffs at it or behind it are left out.
  int Draw(const glm::mat4& viewProjection, const glm::vec3& eye, const glm::vec3& cameraForward,
           const glm::vec3& cameraRight, const glm::vec3& cameraUp, float detail);
  int particlesDrawn() const { return drawn_; }

 private:
  struct Vertex {
    glm::vec3 position;
    glm::vec4 color;
    glm::vec2 corner;  // -1..1 across the billboard
  };
  GlParticles() = default;
  void Add(const ParticleEffect& fx, float detail, const glm::vec3& eye, const glm::vec3& forward,
           const glm::vec3& right, const glm::vec3& up);

  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint uVp_ = -1;
  struct Track {
    int playCount = -1;
    std::deque<std::pair<float, glm::vec3>> samples;  // emission clock, emitter position
    bool seen = false;
  };
  std::map<std::pair<uint32_t, uint32_t>, Track> tracks_;
  std::vector<Vertex> alpha_, additive_;
  int drawn_ = 0;
};

}  // namespace kestrel::platform

#pragma once

#include <glm/glm.hpp>

// The corkscrew flight of a player projectile: the time derivative of a spiral of radius R
// around the straight line along `forward`, plus a sine wave along `waveDirection`.
namespace kestrel {

struct CorkscrewParams {
  float speed = 30.0f;
  float spiralRadius = 2.0f;
  float angularSpeed = 12.566371f;  // radians per second
  float radiusGrowth = 0.0f;        // per second
  glm::vec3 waveDirection{0.0f, 1.0f, 0.0f};
  float waveAmplitude = 1.0f;
  float waveFrequency = 3.0f;  // cycles per second
  float spiralPhaseOffset = 0.0f;
  float wavePhaseOffset = 0.0f;
};

// The axes of a flight: the unit forward, the two axes of the spiral across it and the unit
// wave direction. They follow from the forward and the wave direction alone, which a shot on a
// straight course keeps for its whole flight.
struct CorkscrewFrame {
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::vec3 right{1.0f, 0.0f, 0.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  glm::vec3 wave{0.0f, 1.0f, 0.0f};
};

// `forward` must be a unit vector.
CorkscrewFrame MakeCorkscrewFrame(const glm::vec3& forward, const glm::vec3& waveDirection);

// `t` is seconds since launch. This form takes the wave direction from the frame and ignores
// p.waveDirection.
glm::vec3 CorkscrewVelocity(const CorkscrewFrame& frame, float t, const CorkscrewParams& p);

// `forward` must be a unit vector; `t` is seconds since launch.
glm::vec3 CorkscrewVelocity(const glm::vec3& forward, float t, const CorkscrewParams& p);

}  // namespace kestrel

#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/base/Result.h"
#include "platform/desktop/GlFunctions.h"

namespace kestrel::platform {

// The sun's depth map: the shadow casters are drawn from the light into a depth texture that
// the lit shader compares against. The light's box is fitted around the part of the camera's
// view where shadows show (up to `reach` metres out), reaching far towards the sun for casters
// outside the view. Needs a current GL context.
class GlShadowMap {
 public:
  static Result<std::unique_ptr<GlShadowMap>> Create();
  ~GlShadowMap();
  GlShadowMap(const GlShadowMap&) = delete;
  GlShadowMap& operator=(const GlShadowMap&) = delete;

  float reach = 250.0f;

  // Fits the light's box, binds the depth target of `size` pixels a side (rebuilt when it
  // changes) and its program; false when the target could not be made (warned once per size).
  bool Begin(int size, const glm::vec3& lightDirection, const glm::mat4& cameraViewProjection,
             float cameraNear, float cameraFar);
  // For each caster: its model matrix, then draw its triangles (positions at location 0).
  void SetModel(const glm::mat4& model);
  // Restores the framebuffer and viewport that were bound before Begin.
  void End();

  // World to the shadow map's texture space (0..1 in x, y and depth).
  const glm::mat4& worldToShadow() const { return worldToShadow_; }
  GLuint texture() const { return depth_; }
  // A distance along the light in metres as a share of the map's depth range.
  float DepthFor(float metres) const { return metres / depthSpan_; }
  // Metres one texel of the map covers.
  float texelMetres() const { return texelMetres_; }
  int size() const { return size_; }

 private:
  GlShadowMap() = default;
  void Release();

  GLuint program_ = 0, fbo_ = 0, depth_ = 0;
  GLint uLightMvp_ = -1;
  int size_ = 0;
  bool failed_ = false;
  glm::mat4 lightVp_{1.0f}, worldToShadow_{1.0f};
  float depthSpan_ = 1.0f;
  float texelMetres_ = 0.1f;
  GLint savedFbo_ = 0;
  GLint savedViewport_[4] = {0, 0, 0, 0};
};

}  // namespace kestrel::platform

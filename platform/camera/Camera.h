#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/base/Bounds.h"
#include "platform/base/Plane.h"
#include "platform/base/Ray.h"
#include "platform/base/Rect.h"
#include "platform/core/Component.h"

namespace kestrel::platform {

// A view into the scene from its object's transform, looking along +Z with +Y up.
//
// Coordinates: world space; viewport space (0,0) lower-left to (1,1) upper-right of the
// camera's rect, z = distance in front of the camera along its forward axis (negative behind);
// screen space in pixels of Screen (origin lower-left, y up), z as in the viewport.
class Camera : public Component {
 public:
  // The first enabled camera on an active object tagged "MainCamera", or nullptr.
  static Camera* main();
  // Every enabled camera on an active object, lowest depth first.
  static std::vector<Camera*> allCameras();

  // Vertical field of view in degrees; clamped to [0.00001, 179].
  float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  // Width over height; follows the pixel rect unless set.
  float aspect() const;
  void SetAspect(float aspect);
  void ResetAspect() { aspectSet_ = false; }
  float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float distance) { near_ = distance; }
  float farClipPlane() const { return far_; }
  void SetFarClipPlane(float distance) { far_ = distance; }
  bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool ortho) { orthographic_ = ortho; }
  // Half the vertical size of the view volume in world units, for orthographic cameras.
  float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size) { orthographicSize_ = size; }
  float depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  // The part of the screen the camera draws to, in viewport units (default the whole screen).
  const Rect& rect() const { return rect_; }
  void SetRect(const Rect& r) { rect_ = r; }
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;

  // Matrices in the GL convention: camera space looks down -Z, clip z in [-1, 1].
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 cameraToWorldMatrix() const;
  glm::mat4 projectionMatrix() const;
  glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  // Points in screen and viewport space with z = distance from the camera along its forward
  // axis. A ray starts on the near plane and points away from the camera.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  Ray ScreenPointToRay(const glm::vec3& screen) const;
  Ray ViewportPointToRay(const glm::vec3& viewport) const;
  Ray ScreenPointToRay(const glm::vec2& screen) const {
    return ScreenPointToRay(glm::vec3(screen, 0.0f));
  }
  Ray ViewportPointToRay(const glm::vec2& vp) const {
    return ViewportPointToRay(glm::vec3(vp, 0.0f));
  }

  // Left, right, bottom, top, near, far; normals point into the view volume.
  std::array<Plane, 6> CalculateFrustumPlanes() const;

 private:
  glm::vec3 ViewportToCameraSpace(const glm::vec3& viewport) const;
  // tan(fieldOfView / 2), worked out again only when the field of view changes: every screen
  // marker asks for it each frame.
  float TanHalfFov() const;

  float fieldOfView_ = 60.0f;
  mutable float tanHalfFor_ = -1.0f;  // the field of view tanHalf_ was worked out for
  mutable float tanHalf_ = 0.0f;
  float aspect_ = 16.0f / 9.0f;
  bool aspectSet_ = false;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  float depth_ = 0.0f;
  Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
};

// Planes from a view-projection matrix in the GL convention, as CalculateFrustumPlanes gives.
std::array<Plane, 6> CalculateFrustumPlanes(const glm::mat4& viewProjection);
// True when the box lies at least partly on the positive side of every plane.
bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);

// Registers Camera for templates.
void RegisterCameraComponents();

}  // namespace kestrel::platform

/*
 * Turns a camera's settings and its object's transform into matrices, point conversions, picking
 * rays and culling planes. Points travel through viewport space: a world point becomes a fraction
 * of the view, and the pixel rect carries that to and from screen pixels. The matrices look down
 * -Z, while the point and ray conversions bypass them and work in the object's own axes with +Z
 * forward, so a change to one path must be matched in the other. Of the derived values only the
 * half-angle tangent is cached.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/camera/Screen.h"
#include "platform/core/PropertyField.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace kestrel::platform {

namespace {
constexpr float kMinDepth = 1e-6f;

// Keeps a divisor away from zero without changing its sign, so points on the camera plane
// project far out instead of to NaN.
float SafeDepth(float z) {
  if (std::fabs(z) >= kMinDepth)
    return z;
  // Zero counts as in front: 0 gives 1e-6, while -1e-7 gives -1e-6.
  return z < 0.0f ? -kMinDepth : kMinDepth;
}
}  // namespace

Camera* Camera::main() {
  if (!Engine::HasCurrent())
    return nullptr;
  // The same walk as finding every object tagged "MainCamera", without making the list: markers
  // ask for the main camera as they start, which a fight does while it runs.
  Camera* found = nullptr;
  // The callback cannot end the walk, so after a match the first test makes the remaining visits
  // return at once and keeps a later camera from replacing the first.
  Engine::Current().ForEachObject([&found](GameObject& go) {
    if (found != nullptr || !go.activeInHierarchy() || !go.CompareTag("MainCamera"))
      return;
    for (const auto& component : go.components()) {
      Camera* cam = ComponentCast<Camera>(component.get());
      if (cam != nullptr && cam->enabled()) {
        found = cam;
        return;
      }
    }
  });
  return found;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cams;
  if (!Engine::HasCurrent())
    return cams;
  for (Camera* c : FindObjectsOfType<Camera>()) {
    if (c->isActiveAndEnabled())
      cams.push_back(c);
  }
  // Stable, so cameras of equal depth keep the order the search found them in.
  std::stable_sort(cams.begin(), cams.end(),
                   [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  return cams;
}

void Camera::SetFieldOfView(float degrees) {
  // At 0 degrees the tangent the projections divide by would be zero, and towards 180 it grows
  // without bound. An input of 200 becomes 179.
  fieldOfView_ = std::clamp(degrees, 0.00001f, 179.0f);
}

float Camera::aspect() const {
  if (aspectSet_)
    return aspect_;
  const Rect r = pixelRect();
  return r.height > 0.0f ? r.width / r.height : 1.0f;
}

void Camera::SetAspect(float aspect) {
  // Zero, negative and NaN values change nothing, so an aspect that follows the pixel rect goes on
  // following it.
  if (aspect > 0.0f) {
    aspect_ = aspect;
    aspectSet_ = true;
  }
}

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  return Rect{rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

int Camera::pixelWidth() const {
  return static_cast<int>(std::lround(pixelRect().width));
}

int Camera::pixelHeight() const {
  return static_cast<int>(std::lround(pixelRect().height));
}

glm::mat4 Camera::cameraToWorldMatrix() const {
  const Transform& t = transform();
  glm::mat4 m = glm::mat4_cast(t.rotation());
  // Column 3 is the translation. The flip below is multiplied on the right, so it acts first:
  // camera-space (0, 0, -5) ends 5 units along the object's forward axis.
  m[3] = glm::vec4(t.position(), 1.0f);
  // Camera space looks down -Z while the object looks along +Z.
  return m * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
}

glm::mat4 Camera::worldToCameraMatrix() const {
  return glm::inverse(cameraToWorldMatrix());
}

glm::mat4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (orthographic_) {
    const float h = orthographicSize_, w = orthographicSize_ * a;
    return glm::ortho(-w, w, -h, h, near_, far_);
  }
  return glm::perspective(glm::radians(fieldOfView_), a, near_, far_);
}

float Camera::TanHalfFov() const {
  // The key starts at -1, which the clamp in SetFieldOfView rules out as a real value, so the
  // first call computes the tangent.
  if (fieldOfView_ != tanHalfFor_) {
    tanHalf_ = std::tan(glm::radians(fieldOfView_) * 0.5f);
    tanHalfFor_ = fieldOfView_;
  }
  return tanHalf_;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const Transform& t = transform();
  const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  const float a = aspect();
  if (orthographic_) {
    return {0.5f + 0.5f * local.x / (orthographicSize_ * a),
            0.5f + 0.5f * local.y / orthographicSize_, local.z};
  }
  const float tanHalf = TanHalfFov();
  // With a 90 degree view and aspect 1, local (5, 0, 10) gives x = 0.5 + 0.5 * 5 / 10 = 0.75. At z
  // = -10 the same point mirrors to 0.25, so callers must check the sign of the returned z, which
  // is the unadjusted depth.
  const float z = SafeDepth(local.z);
  return {0.5f + 0.5f * local.x / (z * tanHalf * a), 0.5f + 0.5f * local.y / (z * tanHalf),
          local.z};
}

glm::vec3 Camera::ViewportToCameraSpace(const glm::vec3& vp) const {
  const float a = aspect();
  const float nx = (vp.x - 0.5f) * 2.0f, ny = (vp.y - 0.5f) * 2.0f;
  if (orthographic_)
    return {nx * orthographicSize_ * a, ny * orthographicSize_, vp.z};
  const float tanHalf = TanHalfFov();
  // Undoes the perspective divide: x = 0.75 at depth 10 gives 0.5 * 10 = 5 with that same view. At
  // depth 0 every viewport point collapses onto the camera.
  return {nx * vp.z * tanHalf * a, ny * vp.z * tanHalf, vp.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& vp) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * ViewportToCameraSpace(vp);
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
  const Rect r = pixelRect();
  return {r.width > 0.0f ? (s.x - r.x) / r.width : 0.0f,
          r.height > 0.0f ? (s.y - r.y) / r.height : 0.0f, s.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& vp) const {
  const Rect r = pixelRect();
  return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec3& vp) const {
  const Transform& t = transform();
  const glm::quat rot = t.rotation();
  // The caller's z is ignored; the near distance takes its place.
  const glm::vec3 nearLocal = ViewportToCameraSpace({vp.x, vp.y, near_});
  const glm::vec3 origin = t.position() + rot * nearLocal;
  if (orthographic_)
    return Ray(origin, rot * glm::vec3(0.0f, 0.0f, 1.0f));
  // The offset from the eye to the near-plane point is also the direction, so near_ must be above
  // zero here.
  return Ray(origin, rot * nearLocal);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
  return ViewportPointToRay(ScreenToViewportPoint(screen));
}

std::array<Plane, 6> Camera::CalculateFrustumPlanes() const {
  return platform::CalculateFrustumPlanes(viewProjectionMatrix());
}

std::array<Plane, 6> CalculateFrustumPlanes(const glm::mat4& m) {
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // A point is inside when -w <= x <= w, and likewise for y and z, so w + x >= 0 is the left plane
  // and w - x >= 0 the right. The near plane is r3 + r2 because clip z starts at -1.
  const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  std::array<Plane, 6> planes;
  for (int i = 0; i < 6; ++i) {
    const glm::vec3 n(raw[i]);
    const float len = glm::length(n);
    // Normal and offset are divided by the same length to make distances true world units: (0, 0,
    // 2) with 6 becomes (0, 0, 1) with 3.
    planes[i].normal = len > 0.0f ? n / len : n;
    planes[i].distance = len > 0.0f ? raw[i].w / len : raw[i].w;
  }
  return planes;
}

bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds) {
  for (const Plane& p : planes) {
    // How far the box extends along the normal: (0.6, 0.8, 0) with extents (1, 1, 1) reaches 1.4,
    // so a centre at -1 still passes and one at -2 fails.
    const float reach = glm::dot(glm::abs(p.normal), bounds.extents);
    if (p.GetDistanceToPoint(bounds.center) + reach < 0.0f)
      return false;
  }
  // A box beyond a corner of the volume can pass all the planes without touching it, so true means
  // "not ruled out".
  return true;
}

void RegisterCameraComponents() {
  using detail::PropertyField;
  ComponentRegistry::Instance()
      .Register<Camera>("Camera")
      .Custom(PropertyField<Camera, float>("fieldOfView",
                                           [](Camera& c, float v) { c.SetFieldOfView(v); }))
      .Custom(PropertyField<Camera, float>("nearClipPlane",
                                           [](Camera& c, float v) { c.SetNearClipPlane(v); }))
      .Custom(PropertyField<Camera, float>("farClipPlane",
                                           [](Camera& c, float v) { c.SetFarClipPlane(v); }))
      .Custom(PropertyField<Camera, bool>("orthographic",
                                          [](Camera& c, bool v) { c.SetOrthographic(v); }))
      .Custom(PropertyField<Camera, float>("orthographicSize",
                                           [](Camera& c, float v) { c.SetOrthographicSize(v); }))
      .Custom(PropertyField<Camera, float>("depth", [](Camera& c, float v) { c.SetDepth(v); }));
}

}  // namespace kestrel::platform

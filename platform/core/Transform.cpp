/*
 * Stores each object's pose relative to its parent and derives world values on demand. Setters
 * write the local fields and mark the cached world values stale; RefreshWorld and RefreshRotation
 * rebuild them from the parent's. World setters first convert into the parent's space, so they
 * depend on the parent link being right. The helpers in detail build the rotations, taking angles
 * in degrees and +Z as forward. parent_ and the parent's children_ mirror each other and must
 * change together, as they do in DetachFromParent and SetParent.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/TransformMath.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace kestrel::platform {

namespace detail {

// The product applies z first, then x, then y. EulerDegreesFromQuat undoes exactly this order, so
// the two must change together. (0, 90, 0) turns +Z onto +X.
glm::quat QuatFromEulerDegrees(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
  const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
  const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  return qy * qx * qz;
}

// Brings an angle into [0, 360): -90 becomes 270. The second test is for tiny negatives such as
// -0.000001, where adding 360 rounds to exactly 360 in float.
static float WrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d < 0.0f)
    d += 360.0f;
  if (d >= 360.0f)
    d -= 360.0f;
  return d;
}

glm::vec3 EulerDegreesFromQuat(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[c][r] is row r, column c of R = Ry * Rx * Rz.
  const float m12 = m[2][1];
  float x, y, z;
  // m12 is -sin x; rounding can push it slightly past 1, where asin gives NaN, hence the clamp.
  const float sx = std::clamp(-m12, -1.0f, 1.0f);
  if (std::abs(sx) < 0.99999f) {
    x = std::asin(sx);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Within about a quarter degree of straight up or down, y and z turn about the same axis and
    // only their combination can be recovered. z is set to 0 and y takes it all: (90, 30, 10)
    // reads back as (90, 20, 0).
    x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

glm::quat LookRotationLH(const glm::vec3& forward, const glm::vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f)
    return glm::quat(1, 0, 0, 0);
  const glm::vec3 z = forward / len;
  // `up` needs to be neither unit length nor perpendicular to forward: right comes from it, and
  // the true up is then built from z and right. Forward +Z with up +Y gives the identity.
  glm::vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {
    // Looking straight along `up`: any right axis perpendicular to z will do.
    x = glm::cross(std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), z);
  }
  x = glm::normalize(x);
  const glm::vec3 y = glm::cross(z, x);
  glm::mat3 basis(x, y, z);
  return glm::normalize(glm::quat_cast(basis));
}

}  // namespace detail

void Transform::MarkSubtreeDirty() {
  worldDirty_ = true;
  rotationDirty_ = true;
  for (Transform* child : children_) child->MarkWorldDirty();
}

void Transform::SetLocalRotation(const glm::quat& r) {
  localRotation_ = glm::normalize(r);
  MarkWorldDirty();
}

glm::vec3 Transform::localEulerAngles() const {
  return detail::EulerDegreesFromQuat(localRotation_);
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
  localRotation_ = detail::QuatFromEulerDegrees(degrees);
  MarkWorldDirty();
}

void Transform::RefreshWorld() const {
  // Scale acts first, then rotation, then translation: with scale 2, no rotation and position (1,
  // 0, 0), local (1, 0, 0) lands on (3, 0, 0) in the parent's space.
  const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                          glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
  world_ = parent_ ? parent_->WorldMatrix() * local : local;
  worldDirty_ = false;
}

// Must only be called with a parent, which is used unchecked. Combining rotations alone keeps
// ancestor scale out of the result.
void Transform::RefreshRotation() const {
  worldRotation_ = parent_->rotation() * localRotation_;
  rotationDirty_ = false;
  // A parent with a parent of its own was refreshed just now; a root is marked clean here, as
  // this now derives from it and a later change to it must mark this again.
  parent_->rotationDirty_ = false;
}

glm::mat4 Transform::worldToLocalMatrix() const {
  return glm::inverse(WorldMatrix());
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate when a rotated
// child sits under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::eulerAngles() const {
  return detail::EulerDegreesFromQuat(rotation());
}

void Transform::SetPosition(const glm::vec3& world) {
  localPosition_ =
      parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(world, 1.0f)) : world;
  MarkWorldDirty();
}

void Transform::SetRotation(const glm::quat& world) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
  MarkWorldDirty();
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
  SetRotation(detail::QuatFromEulerDegrees(degrees));
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  SetPosition(p);
  SetRotation(r);
}

glm::vec3 Transform::forward() const {
  return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
  return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
  return rotation() * glm::vec3(0, 1, 0);
}

void Transform::SetForward(const glm::vec3& direction) {
  SetRotation(detail::LookRotationLH(direction, glm::vec3(0, 1, 0)));
}

// Points, directions and vectors take in different parts of the pose. With position (5, 0, 0),
// scale 2 and no rotation, local (1, 0, 0) becomes (7, 0, 0) as a point, (1, 0, 0) as a direction
// and (2, 0, 0) as a vector, where w = 0 drops the translation.
glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
  return rotation() * local;
}
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(rotation()) * world;
}
glm::vec3 Transform::TransformVector(const glm::vec3& local) const {
  return glm::vec3(WorldMatrix() * glm::vec4(local, 0.0f));
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& world) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 0.0f));
}

void Transform::Translate(const glm::vec3& delta, Space space) {
  // A Self delta is turned but not scaled, so its length stays in world units.
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space space) {
  const glm::quat q = detail::QuatFromEulerDegrees(eulerDegrees);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; on the left, as below, about the
    // world's.
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  if (glm::length(axis) < 1e-9f)
    return;
  const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self) {
    SetLocalRotation(localRotation_ * q);
  } else {
    SetRotation(q * rotation());
  }
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
  const glm::vec3 dir = worldTarget - position();
  // A target at this very position gives no direction; the rotation is kept, where LookRotationLH
  // would reset it to the identity.
  if (glm::length(dir) < 1e-6f)
    return;
  SetRotation(detail::LookRotationLH(dir, worldUp));
}

void Transform::LookAt(const Transform& target, const glm::vec3& worldUp) {
  LookAt(target.position(), worldUp);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(size_t index) const {
  assert(index < children_.size() && "GetChild index out of range");
  return index < children_.size() ? children_[index] : nullptr;
}

// Each part names a direct child of the one before; the first match that isn't destroyed wins,
// without backtracking. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : at->children_) {
      if (!c->gameObject().IsDestroyed() && c->gameObject().name() == part) {
        next = c;
        break;
      }
    }
    if (!next)
      return nullptr;
    at = next;
    // Needed to end the loop: npos + 1 wraps to 0, so nothing would be removed from the path.
    if (slash == std::string_view::npos)
      break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(at);
}

// Counts a transform as its own child, which SetParent relies on to refuse itself as parent.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other)
      return true;
  }
  return false;
}

size_t Transform::GetSiblingIndex() const {
  if (!parent_)
    return 0;
  auto& s = parent_->children_;
  return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  if (!parent_)
    return;
  owner_->NoteStructureChange();
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // The index is a position after removal, clamped to the shortened list: in A, B, C, moving A to
  // 2 gives B, C, A, and the 3 passed by SetAsLastSibling ends up the same.
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
}

void Transform::SetAsLastSibling() {
  if (parent_)
    SetSiblingIndex(parent_->children_.size());
}

void Transform::DetachFromParent() {
  if (!parent_)
    return;
  owner_->NoteStructureChange();
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  parent_ = nullptr;
  GameObject::NoteHierarchyChange();
  MarkWorldDirty();
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
  if (newParent == parent_)
    return;
  if (newParent && newParent->IsChildOf(*this)) {
    assert(false && "SetParent would make an object its own ancestor");
    return;
  }
  // These are read while the old parent still applies; detaching keeps the local values, so the
  // world pose could no longer be recovered afterwards.
  const bool wasActive = gameObject().activeInHierarchy();
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  DetachFromParent();
  if (newParent) {
    owner_->NoteStructureChange();  // this object is watched, or the new branch is
    newParent->gameObject().NoteStructureChange();
    parent_ = newParent;
    GameObject::NoteHierarchyChange();
    newParent->children_.push_back(this);
    MarkWorldDirty();
  }
  // Needs the new link in place, as the setters convert through parent_. World scale 6 under a
  // parent scale of 2 gives local 3; where the parent's scale is 0, the world value is stored as
  // it is instead of dividing.
  if (keepWorldPose) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                            ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                            ps.z != 0 ? worldScale.z / ps.z : worldScale.z);
    MarkWorldDirty();
  }
  // Called last, when links and pose are final; wasActive is the state under the old parent.
  if (Engine::HasCurrent())
    Engine::Current().OnParentChanged(gameObject(), wasActive);
}

}  // namespace kestrel::platform

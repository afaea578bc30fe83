#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "platform/base/BlockHeap.h"

namespace kestrel::platform {

class GameObject;

enum class Space { World, Self };

// Position, rotation and scale of a scene object relative to its parent. Axes follow the engine
// convention used throughout: +X right, +Y up, +Z forward; Euler angles are degrees applied in
// the order Z, X, Y and read back in [0, 360).
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // Local pose.
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkWorldDirty();
  }
  void SetLocalRotation(const glm::quat& r);
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkWorldDirty();
  }
  glm::vec3 localEulerAngles() const;
  void SetLocalEulerAngles(const glm::vec3& degrees);

  // World pose, derived through the parents. Position and rotation are read all over every
  // frame, mostly of transforms that did not move since the last read, so the world matrix and
  // rotation are kept until something at or above the transform changes.
  glm::vec3 position() const {
    if (!parent_)
      return localPosition_;
    return glm::vec3(parent_->WorldMatrix() * glm::vec4(localPosition_, 1.0f));
  }
  glm::quat rotation() const {
    if (!parent_)
      return localRotation_;
    if (rotationDirty_)
      RefreshRotation();
    return worldRotation_;
  }
  glm::vec3 lossyScale() const;
  glm::vec3 eulerAngles() const;
  void SetPosition(const glm::vec3& world);
  void SetRotation(const glm::quat& world);
  void SetEulerAngles(const glm::vec3& degrees);
  void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

  glm::vec3 forward() const;
  glm::vec3 right() const;
  glm::vec3 up() const;
  void SetForward(const glm::vec3& direction);

  glm::mat4 localToWorldMatrix() const { return WorldMatrix(); }
  glm::mat4 worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& local) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 TransformDirection(const glm::vec3& local) const;
  glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
  glm::vec3 TransformVector(const glm::vec3& local) const;
  glm::vec3 InverseTransformVector(const glm::vec3& world) const;

  void Translate(const glm::vec3& delta, Space space = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});
  void LookAt(const Transform& target, const glm::vec3& worldUp = {0, 1, 0});

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform& root();
  // keepWorldPose=true keeps the world pose across the change, false keeps the local values.
  void SetParent(Transform* newParent, bool keepWorldPose = true);
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t index) const;
  using ChildList = std::vector<Transform*, BlockAllocator<Transform*>>;
  const ChildList& children() const { return children_; }
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  // True when this is `other` or lies anywhere below it.
  bool IsChildOf(const Transform& other) const;
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();

 private:
  friend class Engine;
  void DetachFromParent();
  // The world matrix and rotation are kept until this transform or one above it changes. For
  // each of the two marks, a dirty transform has only dirty transforms below it, so marking
  // stops at the first transform on which both are already dirty.
  void MarkWorldDirty() {
    if (!worldDirty_ || !rotationDirty_)
      MarkSubtreeDirty();
  }
  void MarkSubtreeDirty();
  const glm::mat4& WorldMatrix() const {
    if (worldDirty_)
      RefreshWorld();
    return world_;
  }
  void RefreshWorld() const;
  void RefreshRotation() const;

  GameObject* owner_;
  Transform* parent_ = nullptr;
  ChildList children_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool worldDirty_ = true;
  mutable bool rotationDirty_ = true;
};

}  // namespace kestrel::platform

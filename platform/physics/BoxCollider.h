#pragma once

#include "platform/physics/Collider.h"

namespace kestrel::platform {

// A box of `size` centred at `center` in the object's local space.
class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(detail::ShapeKind::Box) {}

  const glm::vec3& center() const { return center_; }
  void SetCenter(const glm::vec3& center);
  const glm::vec3& size() const { return size_; }
  void SetSize(const glm::vec3& size);  // negative components taken as their magnitude

 protected:
  glm::vec3 ClosestPointImpl(const glm::vec3& position) const override;
  Bounds BoundsImpl() const override;

 private:
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
};

}  // namespace kestrel::platform

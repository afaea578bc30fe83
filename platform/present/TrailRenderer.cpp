#include "platform/present/TrailRenderer.h"

#include <cassert>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace kestrel::platform {

glm::vec3 TrailRenderer::GetPosition(int index) const {
  assert(index >= 0 && index < positionCount() && "TrailRenderer::GetPosition index out of range");
  if (index < 0 || index >= positionCount())
    return glm::vec3(0.0f);
  return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::OnEnable() {
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  const float dt = Time::deltaTime();
  for (Point& p : points_) p.age += dt;
  std::erase_if(points_, [this](const Point& p) { return p.age > time; });
  if (emitting) {
    const glm::vec3 here = transform().position();
    if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance)
      points_.push_back({here, 0.0f});
  }
  if (autodestruct && points_.empty() && !emitting)
    Destroy(&gameObject());
}

}  // namespace kestrel::platform

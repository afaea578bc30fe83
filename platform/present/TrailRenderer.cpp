#include "platform/present/TrailRenderer.h"

#include <algorithm>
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

TrailRenderer::TrailRenderer() {
  // Room for two seconds at 60 frames, taken while the object is being built (often ahead of
  // time, by a pool) rather than when it first flies.
  points_.reserve(kBuiltRoom);
}

void TrailRenderer::ReserveForLifetime(float dt) {
  // A point per frame at most, kept for `time`: the list is sized once for that at the current
  // frame time instead of growing step by step through the first flight, and keeps its room
  // when the pool brings the object back.
  constexpr float kFallbackFrame = 1.0f / 60.0f;
  constexpr float kMaxReserved = 4096.0f;
  const float frame = dt > 0.0f ? dt : kFallbackFrame;
  const float expected = time > 0.0f ? std::min(time / frame + 2.0f, kMaxReserved) : 2.0f;
  points_.reserve(static_cast<size_t>(expected));
  sized_ = true;
}

void TrailRenderer::OnEnable() {
  points_.clear();
}

void TrailRenderer::LateUpdate() {
  const float dt = Time::deltaTime();
  if (!sized_ && emitting)
    ReserveForLifetime(dt);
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

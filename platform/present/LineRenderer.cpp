/*
 * Holds the points of a line as given and converts them to world space only when WorldPositions is
 * called, so local points follow later moves of the object.
 */
#include "platform/present/LineRenderer.h"

#include <cassert>

namespace kestrel::platform {

void LineRenderer::SetPositionCount(int count) {
  if (count < 0)
    count = 0;
  // Growing two points a, b to four gives a, b, b, b.
  const glm::vec3 fill = positions_.empty() ? glm::vec3(0.0f) : positions_.back();
  positions_.resize(static_cast<size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
  assert(index >= 0 && index < positionCount() && "LineRenderer::SetPosition index out of range");
  if (index < 0 || index >= positionCount())
    return;
  positions_[static_cast<size_t>(index)] = position;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  assert(index >= 0 && index < positionCount() && "LineRenderer::GetPosition index out of range");
  // Where asserts are compiled out, a bad index yields the origin; SetPosition likewise ignores
  // the write.
  if (index < 0 || index >= positionCount())
    return glm::vec3(0.0f);
  return positions_[static_cast<size_t>(index)];
}

std::vector<glm::vec3> LineRenderer::WorldPositions() const {
  if (useWorldSpace)
    return positions_;
  std::vector<glm::vec3> out;
  out.reserve(positions_.size());
  for (const glm::vec3& p : positions_) out.push_back(transform().TransformPoint(p));
  return out;
}

}  // namespace kestrel::platform

/*
 * Checks a grid of heights, interpolates between its samples and answers ground queries for the
 * collider. World points become local by subtracting the object's position alone, so rotation and
 * scale play no part. HeightAt and At do no checking themselves; SampleHeight runs Validate before
 * relying on them.
 */
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

namespace kestrel::platform {

std::string HeightField::Validate() const {
  if (samplesX < 2 || samplesZ < 2)
    return "a height field needs at least 2 samples a side, not " + std::to_string(samplesX) +
           " x " + std::to_string(samplesZ);
  // Written as a negated comparison so that NaN is rejected too.
  if (!(size.x > 0.0f) || !(size.z > 0.0f))
    return "a height field needs a positive size";
  // Widening before multiplying keeps a large grid from overflowing int.
  const size_t expected = static_cast<size_t>(samplesX) * static_cast<size_t>(samplesZ);
  if (heights.size() != expected)
    return "expected " + std::to_string(expected) + " heights, found " +
           std::to_string(heights.size());
  for (size_t i = 0; i < heights.size(); ++i) {
    if (!std::isfinite(heights[i]))
      return "height " + std::to_string(i) + " is not finite";
  }
  return "";
}

float HeightField::HeightAt(float x, float z) const {
  const float fx = std::clamp(x / size.x, 0.0f, 1.0f) * static_cast<float>(samplesX - 1);
  const float fz = std::clamp(z / size.z, 0.0f, 1.0f) * static_cast<float>(samplesZ - 1);
  // Keeps the far edge in the last cell: with 3 samples, x at full size gives fx = 2, i = 1 and u
  // = 1.
  const int i = std::min(static_cast<int>(fx), samplesX - 2);
  const int j = std::min(static_cast<int>(fz), samplesZ - 2);
  const float u = fx - static_cast<float>(i), v = fz - static_cast<float>(j);
  // The cell is split along the diagonal from (i, j) to (i + 1, j + 1), as the collision shape
  // splits it.
  const float h00 = At(i, j), h10 = At(i + 1, j), h01 = At(i, j + 1), h11 = At(i + 1, j + 1);
  // For example h00 = 0, h10 = 2, h11 = 3 at u = 0.5, v = 0.25 gives 1.25.
  if (u >= v)
    return h00 + (h10 - h00) * u + (h11 - h10) * v;
  return h00 + (h01 - h00) * v + (h11 - h01) * u;
}

void TerrainCollider::SetHeightField(std::shared_ptr<const HeightField> field) {
  field_ = std::move(field);
  ShapeChanged();
}

float TerrainCollider::SampleHeight(const glm::vec3& worldPosition) const {
  const glm::vec3 origin = transform().position();
  if (!field_ || !field_->Validate().empty())
    return origin.y;
  return origin.y + field_->HeightAt(worldPosition.x - origin.x, worldPosition.z - origin.z);
}

glm::vec3 TerrainCollider::ClosestPointImpl(const glm::vec3& position) const {
  // Straight down (or up) to the ground; a point below the ground is inside it.
  const float h = SampleHeight(position);
  const glm::vec3 origin = transform().position();
  glm::vec3 p = position;
  if (field_) {
    p.x = std::clamp(p.x, origin.x, origin.x + field_->size.x);
    p.z = std::clamp(p.z, origin.z, origin.z + field_->size.z);
  }
  // Clamping leaves a coordinate over the field bit for bit unchanged, so exact equality means the
  // point was not outside.
  if (p == position && position.y <= h)
    return position;
  // Sampled again because clamping may have moved the point to the edge.
  p.y = SampleHeight(p);
  return p;
}

Bounds TerrainCollider::BoundsImpl() const {
  const glm::vec3 origin = transform().position();
  // An empty range would leave minmax_element with no element to dereference.
  if (!field_ || field_->heights.empty())
    return Bounds(origin, glm::vec3(0.0f));
  const auto [lo, hi] = std::minmax_element(field_->heights.begin(), field_->heights.end());
  return Bounds::FromMinMax(origin + glm::vec3(0.0f, *lo, 0.0f),
                            origin + glm::vec3(field_->size.x, *hi, field_->size.z));
}

}  // namespace kestrel::platform

/*
 * Walks a smooth curve at even speed by measuring it first. The constructor samples each segment
 * with SegmentPoint and stores the running length at each sample. Evaluate turns t into a
 * distance, Locate searches that table for the segment and local parameter, and SegmentPoint
 * computes the position. Direction takes the difference of two nearby Evaluate calls.
 */
#include "platform/tween/CatmullRomPath.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace kestrel::platform {

CatmullRomPath::CatmullRomPath(std::vector<glm::vec3> points, int samplesPerSegment)
    : points_(std::move(points)), samples_(std::max(1, samplesPerSegment)) {
  // Below two points the table stays empty and Length() is 0; Evaluate returns before Locate,
  // whose size() - 1 would wrap.
  if (points_.size() < 2)
    return;
  const size_t segments = points_.size() - 1;
  lengths_.reserve(segments * static_cast<size_t>(samples_) + 1);
  lengths_.push_back(0.0f);
  glm::vec3 previous = points_.front();
  for (size_t segment = 0; segment < segments; ++segment) {
    for (int k = 1; k <= samples_; ++k) {
      const glm::vec3 p =
          SegmentPoint(segment, static_cast<float>(k) / static_cast<float>(samples_));
      lengths_.push_back(lengths_.back() + glm::distance(previous, p));
      previous = p;
    }
  }
}

glm::vec3 CatmullRomPath::SegmentPoint(size_t segment, float s) const {
  const size_t last = points_.size() - 1;
  const glm::vec3& p1 = points_[segment];
  const glm::vec3& p2 = points_[segment + 1];
  // End segments lack an outer neighbour, so one is mirrored: points at x = 0 and 1 give p0 = -1.
  const glm::vec3 p0 = segment == 0 ? 2.0f * p1 - p2 : points_[segment - 1];
  const glm::vec3 p3 = segment + 2 > last ? 2.0f * p2 - p1 : points_[segment + 2];
  // Knots spaced by the square root of the distances (Barry and Goldman's pyramid).
  const auto knot = [](const glm::vec3& a, const glm::vec3& b) {
    // The floor keeps knots apart when points coincide, so the divisions below never divide by
    // zero.
    return std::max(std::sqrt(glm::distance(a, b)), 1e-4f);
  };
  const float t0 = 0.0f;
  const float t1 = t0 + knot(p0, p1);
  const float t2 = t1 + knot(p1, p2);
  const float t3 = t2 + knot(p2, p3);
  // s = 0 lands on p1 and s = 1 on p2.
  const float t = t1 + (t2 - t1) * s;
  const glm::vec3 a1 = ((t1 - t) * p0 + (t - t0) * p1) / (t1 - t0);
  const glm::vec3 a2 = ((t2 - t) * p1 + (t - t1) * p2) / (t2 - t1);
  const glm::vec3 a3 = ((t3 - t) * p2 + (t - t2) * p3) / (t3 - t2);
  const glm::vec3 b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
  const glm::vec3 b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
  return ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
}

void CatmullRomPath::Locate(float distance, size_t& segment, float& s) const {
  const size_t samples = lengths_.size() - 1;
  // First sample whose cumulative length reaches the distance.
  const auto it = std::lower_bound(lengths_.begin(), lengths_.end(), distance);
  size_t index = static_cast<size_t>(it - lengths_.begin());
  // Distance 0 finds index 0, which has no sample before it, so the search result is moved to 1.
  index = std::clamp<size_t>(index, 1, samples);
  const float before = lengths_[index - 1];
  const float span = lengths_[index] - before;
  const float within = span > 0.0f ? (distance - before) / span : 0.0f;
  const float sample = static_cast<float>(index - 1) + std::clamp(within, 0.0f, 1.0f);
  const float perSegment = static_cast<float>(samples_);
  // With 16 samples per segment, sample 24 gives segment 1 and s = 0.5. On a three-point path the
  // final sample, 32, would give segment 2; the limit keeps it at segment 1 with s = 1.
  segment = std::min(static_cast<size_t>(sample / perSegment), points_.size() - 2);
  s = std::clamp(sample / perSegment - static_cast<float>(segment), 0.0f, 1.0f);
}

glm::vec3 CatmullRomPath::Evaluate(float t) const {
  if (points_.empty())
    return glm::vec3(0.0f);
  if (points_.size() == 1)
    return points_.front();
  t = std::clamp(t, 0.0f, 1.0f);
  if (t <= 0.0f)
    return points_.front();
  if (t >= 1.0f)
    return points_.back();
  size_t segment = 0;
  float s = 0;
  Locate(t * Length(), segment, s);
  return SegmentPoint(segment, s);
}

glm::vec3 CatmullRomPath::Direction(float t) const {
  if (points_.size() < 2 || Length() <= 0.0f)
    return glm::vec3(0.0f);
  constexpr float kStep = 1e-3f;
  // At an end one side is clamped, so t = 0 compares the points at 0 and 0.001.
  const float a = std::clamp(t - kStep, 0.0f, 1.0f);
  const float b = std::clamp(t + kStep, 0.0f, 1.0f);
  const glm::vec3 delta = Evaluate(b) - Evaluate(a);
  const float length = glm::length(delta);
  return length > 0.0f ? delta / length : glm::vec3(0.0f);
}

}  // namespace kestrel::platform

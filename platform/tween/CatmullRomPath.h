#pragma once

#include <vector>

#include <glm/vec3.hpp>

namespace kestrel::platform {

// A smooth curve through every point, walked by distance: Evaluate(0.5) is half-way along the
// curve's length, whatever the spacing of the points. The centripetal form of Catmull-Rom is
// used: unlike the uniform form it neither overshoots between unevenly spaced points nor
// forms loops at sharp turns. The ends continue straight (mirrored neighbours).
class CatmullRomPath {
 public:
  CatmullRomPath() = default;
  explicit CatmullRomPath(std::vector<glm::vec3> points, int samplesPerSegment = 16);

  // t is clamped to [0, 1]. A path of one point is that point; an empty path is the origin.
  glm::vec3 Evaluate(float t) const;
  // Unit direction of travel at t (zero where the path has no length).
  glm::vec3 Direction(float t) const;
  float Length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
  const std::vector<glm::vec3>& points() const { return points_; }

 private:
  glm::vec3 SegmentPoint(size_t segment, float s) const;
  // Segment index and local parameter for a distance along the path.
  void Locate(float distance, size_t& segment, float& s) const;

  std::vector<glm::vec3> points_;
  int samples_ = 16;
  // Cumulative length at each sample: samples_ per segment, plus the start.
  std::vector<float> lengths_;
};

}  // namespace kestrel::platform

#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

// A polyline through the given points (the laser designator's beam, aim lines), drawn with a
// width and a colour blended from start to end.
class LineRenderer : public Component {
 public:
  bool useWorldSpace = true;  // false: points are in this object's local space
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Colors::White;
  Color endColor = Colors::White;
  bool loop = false;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  // Grows with copies of the last point (or the origin), shrinks from the end.
  void SetPositionCount(int count);
  // Asserts on an index outside 0..positionCount-1.
  void SetPosition(int index, const glm::vec3& position);
  glm::vec3 GetPosition(int index) const;
  void SetPositions(std::vector<glm::vec3> positions) { positions_ = std::move(positions); }
  const std::vector<glm::vec3>& positions() const { return positions_; }
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }
  void SetColors(Color start, Color end) {
    startColor = start;
    endColor = end;
  }
  // The points in world space.
  std::vector<glm::vec3> WorldPositions() const;

 private:
  std::vector<glm::vec3> positions_;
};

}  // namespace kestrel::platform

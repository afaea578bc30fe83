#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/base/BlockHeap.h"
#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

// A fading ribbon behind a moving object (missiles, wing tips): every frame while emitting it
// records the object's world position once it moved at least `minVertexDistance`; points
// older than `time` seconds of scaled time drop off the end.
class TrailRenderer : public Component {
 public:
  TrailRenderer();

  float time = 1.0f;
  float minVertexDistance = 0.1f;
  float startWidth = 0.2f;
  float endWidth = 0.0f;
  Color startColor = Colors::White;
  Color endColor{1, 1, 1, 0};
  bool emitting = true;
  bool autodestruct = false;  // destroys its object once it stopped moving and is empty

  struct Point {
    glm::vec3 position;
    float age;
  };
  const BlockVector<Point>& points() const { return points_; }
  int positionCount() const { return static_cast<int>(points_.size()); }
  glm::vec3 GetPosition(int index) const;
  void Clear() { points_.clear(); }

  void OnEnable() override;
  void LateUpdate() override;

 private:
  static constexpr size_t kBuiltRoom = 128;
  void ReserveForLifetime(float dt);

  BlockVector<Point> points_;  // oldest first; trails are built with shots, mid-fight
  bool sized_ = false;
};

}  // namespace kestrel::platform

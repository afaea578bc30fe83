#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"

namespace kestrel::platform {

// A regular grid of heights over the XZ plane. Sample (i, j), i along X in [0, samplesX) and j
// along Z in [0, samplesZ), lies at local (i * size.x / (samplesX - 1), heights[j * samplesX +
// i], j * size.z / (samplesZ - 1)): the grid's corner is the object's origin and heights are in
// local units.
struct HeightField {
  int samplesX = 0;
  int samplesZ = 0;
  glm::vec3 size{0.0f};  // x and z extent; y unused
  std::vector<float> heights;

  float At(int i, int j) const { return heights[static_cast<size_t>(j) * samplesX + i]; }
  // Empty when usable, else what is wrong (fewer than 2 samples a side, a size not positive, a
  // height count that does not match, a height that is not finite).
  std::string Validate() const;
  // Interpolated height at a local (x, z), clamped to the grid.
  float HeightAt(float x, float z) const;
};

// Static height-field ground. The object's rotation is ignored beyond yaw-free placement; keep
// terrain objects unrotated and unscaled.
class TerrainCollider : public Collider {
 public:
  TerrainCollider() : Collider(detail::ShapeKind::Terrain) {}

  const std::shared_ptr<const HeightField>& heightField() const { return field_; }
  // A field that fails Validate is logged and left out of the simulation.
  void SetHeightField(std::shared_ptr<const HeightField> field);
  // World height of the ground below (or above) a world point; the object's height when there
  // is no field.
  float SampleHeight(const glm::vec3& worldPosition) const;

 protected:
  glm::vec3 ClosestPointImpl(const glm::vec3& position) const override;
  Bounds BoundsImpl() const override;

 private:
  std::shared_ptr<const HeightField> field_;
};

}  // namespace kestrel::platform

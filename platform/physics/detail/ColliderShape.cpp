/*
 * Turns a collider component's dimensions and scale into the Bullet shape the simulation uses, and
 * works out where that shape sits in the world. BuildColliderShape fills a ColliderState with the
 * shape, the data the shape points at, its offset from the object's origin and a volume. Scale is
 * baked in there, so StandalonePose needs only the object's position and rotation and must run
 * after a build, since it reads the offset.
 */
#include "platform/physics/detail/ColliderShape.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "platform/base/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/detail/PhysicsInternal.h"

namespace kestrel::platform::detail {

float MinAbs(const glm::vec3& v) {
  return std::min({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

float MaxAbs(const glm::vec3& v) {
  return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// Goes by the shape that was built, not by the component's convex flag: a mesh built with
// needConvex is a hull and gives false here, as does one with no shape yet.
bool IsConcaveMesh(const ColliderState& s) {
  return s.collider->shapeKind() == ShapeKind::Mesh && s.shape &&
         s.shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

namespace {

// Authored mesh and height data that fails its check is reported once and left out.
bool ShapeDataIsValid(const char* kind, const Collider& c, const std::string& problem) {
  if (problem.empty())
    return true;
  LogError(std::string(kind) + " on \"" + c.gameObject().name() + "\": " + problem +
           "; the collider is left out of the simulation");
  return false;
}

}  // namespace

// False means the collider has no usable mesh or field, and s.shape is then null. True does not
// promise a shape, since a wheel succeeds without one. Only meshes heed needConvex, and terrain
// ignores scale.
bool BuildColliderShape(ColliderState& s, const glm::vec3& scale, bool needConvex) {
  // A box, sphere or capsule built again with the same dimensions keeps its shape: pooled
  // objects enabled again and colliders switched between trigger and solid allocate nothing.
  if (s.builtShapeType < 0)
    s.shape.reset();  // before the mesh data it may point at
  // Moving the old shape out leaves s.shape null on every path that fails; a shape not taken back
  // by reuse is freed on return.
  std::unique_ptr<btCollisionShape> kept = std::move(s.shape);
  const int keptType = s.builtShapeType;
  const glm::vec4 keptParams = s.builtParams;
  // Meshes and terrain leave this at -1, so the next build frees them before the arrays they point
  // into.
  s.builtShapeType = -1;
  // Records the new key even on a mismatch, so after false the caller must create a shape with
  // exactly these parameters.
  auto reuse = [&](int type, const glm::vec4& params) {
    s.builtShapeType = type;
    s.builtParams = params;
    if (kept && keptType == type && keptParams == params) {
      s.shape = std::move(kept);
      return true;
    }
    return false;
  };
  s.meshArray.reset();
  s.meshVertices.clear();
  s.meshIndices.clear();
  s.field.reset();
  s.shapeOffset = glm::vec3(0.0f);
  s.volume = 0.0f;
  Collider& c = *s.collider;
  const glm::vec3 absScale = glm::abs(scale);
  switch (c.shapeKind()) {
    case ShapeKind::Box: {
      auto& box = static_cast<BoxCollider&>(c);
      // Size (2, 1, 4) at scale (1, -3, 0.5) gives half extents (1, 1.5, 1). The floor keeps a
      // flat box from having zero thickness.
      const glm::vec3 half = glm::max(glm::abs(box.size() * scale) * 0.5f, glm::vec3(1e-4f));
      if (!reuse(BOX_SHAPE_PROXYTYPE, glm::vec4(half, 0.0f))) {
        auto shape = std::make_unique<btBoxShape>(ToBt(half));
        // Thin boxes get a smaller margin: a smallest half extent of 0.05 gives 0.01, and from 0.2
        // up it stays 0.04.
        shape->setMargin(std::min(0.04f, MinAbs(half) * 0.2f));
        s.shape = std::move(shape);
      }
      // The signed scale is used here, so a mirrored object mirrors its collider's centre too.
      s.shapeOffset = box.center() * scale;
      s.volume = 8.0f * half.x * half.y * half.z;
      return true;
    }
    case ShapeKind::Sphere: {
      auto& sphere = static_cast<SphereCollider&>(c);
      const float r = std::max(1e-4f, sphere.radius() * MaxAbs(scale));
      if (!reuse(SPHERE_SHAPE_PROXYTYPE, glm::vec4(r, 0.0f, 0.0f, 0.0f)))
        s.shape = std::make_unique<btSphereShape>(r);
      s.shapeOffset = sphere.center() * scale;
      s.volume = 4.18879f * r * r * r;
      return true;
    }
    case ShapeKind::Capsule:
    case ShapeKind::Character: {
      glm::vec3 center;
      float radius, height;
      int axis = 1;
      if (c.shapeKind() == ShapeKind::Capsule) {
        auto& cap = static_cast<CapsuleCollider&>(c);
        center = cap.center();
        radius = cap.radius();
        height = cap.height();
        axis = cap.direction();
      } else {
        auto& cc = static_cast<CharacterController&>(c);
        center = cc.center();
        radius = cc.radius();
        height = cc.height();
      }
      const int o1 = (axis + 1) % 3, o2 = (axis + 2) % 3;
      const float r = std::max(1e-4f, radius * std::max(absScale[o1], absScale[o2]));
      // Height includes both caps, while Bullet wants only the straight part between them. Radius
      // 0.5 and height 2 along Y at scale (3, 1, 1) give r = 1.5, h = 3 and cyl = 0, which is a
      // sphere.
      const float h = std::max(height * absScale[axis], 2.0f * r);
      const float cyl = h - 2.0f * r;
      // The axis is part of the key because Bullet's X, Y and Z capsules all report the same shape
      // type.
      if (!reuse(CAPSULE_SHAPE_PROXYTYPE, glm::vec4(r, cyl, static_cast<float>(axis), 0.0f))) {
        if (axis == 0)
          s.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 2)
          s.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        else
          s.shape = std::make_unique<btCapsuleShape>(r, cyl);
      }
      s.shapeOffset = center * scale;
      s.volume = 3.14159265f * r * r * (cyl + 4.0f / 3.0f * r);
      return true;
    }
    case ShapeKind::Mesh: {
      auto& mc = static_cast<MeshCollider&>(c);
      const auto& mesh = mc.mesh();
      if (!mesh)
        return false;
      if (!ShapeDataIsValid("MeshCollider", c, mesh->Validate()))
        return false;
      s.meshVertices.reserve(mesh->vertices.size());
      glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
      for (const glm::vec3& v : mesh->vertices) {
        const glm::vec3 sv = v * scale;
        s.meshVertices.push_back(ToBt(sv));
        lo = glm::min(lo, sv);
        hi = glm::max(hi, sv);
      }
      const glm::vec3 ext = hi - lo;
      // The volume of the bounding box stands in for the mesh's own; the floor keeps a flat mesh
      // above zero.
      s.volume = std::max(ext.x * ext.y * ext.z, 1e-6f);
      if (needConvex || mc.convex()) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Bounds are not updated per point, so recalcLocalAabb must follow the loop.
        for (const btVector3& v : s.meshVertices) hull->addPoint(v, false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        s.shape = std::move(hull);
        return true;
      }
      s.meshIndices.assign(mesh->indices.begin(), mesh->indices.end());
      btIndexedMesh part;
      part.m_numTriangles = static_cast<int>(s.meshIndices.size() / 3);
      // Bullet keeps these pointers and copies nothing, so both vectors must stay unchanged for as
      // long as the shape lives.
      part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s.meshIndices.data());
      part.m_triangleIndexStride = 3 * sizeof(int);
      part.m_numVertices = static_cast<int>(s.meshVertices.size());
      part.m_vertexBase = reinterpret_cast<const unsigned char*>(s.meshVertices.data());
      part.m_vertexStride = sizeof(btVector3);
      part.m_indexType = PHY_INTEGER;
      part.m_vertexType = PHY_FLOAT;
      s.meshArray = std::make_unique<btTriangleIndexVertexArray>();
      s.meshArray->addIndexedMesh(part, PHY_INTEGER);
      s.shape = std::make_unique<btBvhTriangleMeshShape>(s.meshArray.get(), true);
      return true;
    }
    case ShapeKind::Terrain: {
      auto& tc = static_cast<TerrainCollider&>(c);
      const auto& field = tc.heightField();
      if (!field)
        return false;
      if (!ShapeDataIsValid("TerrainCollider", c, field->Validate()))
        return false;
      // The height shape reads the samples in place, so this shared pointer keeps them alive.
      s.field = field;
      const auto [lo, hi] = std::minmax_element(field->heights.begin(), field->heights.end());
      const float minH = *lo, maxH = std::max(*hi, *lo + 1e-4f);
      auto shape = std::make_unique<btHeightfieldTerrainShape>(
          field->samplesX, field->samplesZ, field->heights.data(), minH, maxH, 1, false);
      shape->setLocalScaling(btVector3(field->size.x / (field->samplesX - 1), 1.0f,
                                       field->size.z / (field->samplesZ - 1)));
      s.shape = std::move(shape);
      // Bullet centres a height field on the middle of its bounds, while the object's origin is
      // the grid's corner. A 100 by 50 field with heights from 2 to 6 is shifted by (50, 4, 25).
      s.shapeOffset = glm::vec3(field->size.x * 0.5f, 0.5f * (minH + maxH), field->size.z * 0.5f);
      s.volume = field->size.x * field->size.z;
      return true;
    }
    case ShapeKind::Wheel:
      return true;  // no shape: wheels work by ray
  }
  return false;
}

// The offset turns with the object: offset (1, 0, 0) under a 90 degree turn about +Y puts the
// shape at pos + (0, 0, -1). Terrain ignores rotation altogether.
btTransform StandalonePose(const ColliderState& s, const glm::vec3& pos, const glm::quat& rot) {
  if (s.collider->shapeKind() == ShapeKind::Terrain)
    return ToBt(pos + s.shapeOffset, glm::quat(1, 0, 0, 0));
  if (s.collider->shapeKind() == ShapeKind::Character)  // always upright
    return ToBt(pos + rot * s.shapeOffset, glm::quat(1, 0, 0, 0));
  return ToBt(pos + rot * s.shapeOffset, rot);
}

}  // namespace kestrel::platform::detail

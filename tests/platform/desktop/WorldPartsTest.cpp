// The world drawing's decisions that need no display: which bodies count as ground, and where
// the lowest quality puts its shadow discs.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/desktop/GlBlobShadows.h"
#include "platform/desktop/GroundSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/present/MeshRenderer.h"

namespace kestrel::platform {
namespace {

TEST(GroundSurface, PlanesAndBroadFlatSlabsAreGroundUnlessTold) {
  HeadlessRuntime runtime;
  struct Case {
    PrimitiveType type;
    glm::vec3 scale;
    SurfaceKind authored;
    SurfaceKind expected;
  };
  const Case cases[] = {
      {PrimitiveType::Plane, {1, 1, 1}, SurfaceKind::Auto, SurfaceKind::Ground},
      {PrimitiveType::Cube, {600, 1, 600}, SurfaceKind::Auto, SurfaceKind::Ground},  // a map's
      {PrimitiveType::Cube, {600, 1, 20}, SurfaceKind::Auto, SurfaceKind::Solid},    // a wall
      {PrimitiveType::Cube, {50, 8, 50}, SurfaceKind::Auto, SurfaceKind::Solid},     // a block
      {PrimitiveType::Cube, {2, 2, 2}, SurfaceKind::Auto, SurfaceKind::Solid},
      {PrimitiveType::Cube, {600, 1, 300}, SurfaceKind::Water, SurfaceKind::Water},
      {PrimitiveType::Plane, {1, 1, 1}, SurfaceKind::Solid, SurfaceKind::Solid},
  };
  for (const Case& c : cases) {
    GameObject* go = CreatePrimitive(c.type);
    go->transform().SetLocalScale(c.scale);
    auto* mr = go->GetComponent<MeshRenderer>();
    mr->surface = c.authored;
    EXPECT_EQ(ResolvedSurface(*mr, go->transform().localToWorldMatrix()), c.expected)
        << PrimitiveTypeName(c.type) << " " << c.scale.x << "x" << c.scale.y << "x" << c.scale.z;
  }
}

class BlobShadows : public ::testing::Test {
 protected:
  struct Disc {
    glm::vec3 centre;
    float alpha;
    float radius;
  };
  // The discs built from every MeshRenderer: each disc's first vertex is its centre, the rim
  // lies furthest from it.
  std::vector<Disc> Build() {
    std::vector<MeshRenderer*> all = FindObjectsOfType<MeshRenderer>();
    std::vector<std::pair<glm::vec3, glm::vec4>> v;
    blobs.Build(all, [&](const glm::vec3& p, const glm::vec4& c) { v.emplace_back(p, c); });
    std::vector<Disc> discs;
    const size_t perDisc = v.size() / std::max(1, blobs.discs());
    for (size_t at = 0; at + perDisc <= v.size(); at += perDisc) {
      Disc d{v[at].first, v[at].second.a, 0};
      for (size_t k = at; k < at + perDisc; ++k)
        d.radius = std::max(d.radius, glm::distance(v[k].first, d.centre));
      discs.push_back(d);
    }
    return discs;
  }
  static GameObject* Box(glm::vec3 at, glm::vec3 scale, Transform* parent = nullptr) {
    GameObject* go = CreatePrimitive(PrimitiveType::Cube, "Box", parent);
    go->transform().SetLocalPosition(at);
    go->transform().SetLocalScale(scale);
    return go;
  }
  HeadlessRuntime runtime;
  GlBlobShadows blobs;
};

TEST_F(BlobShadows, OneDiscPerUnitOnTheGroundBelowIt) {
  Box({0, -0.5f, 0}, {600, 1, 600});  // the map's ground slab, top at 0
  GameObject* tank = CreateObject("Tank");
  tank->transform().SetPosition({10, 0, 5});
  tank->AddComponent<BoxCollider>();
  Box({0, 0.75f, 0}, {3, 1.5f, 5}, &tank->transform());    // hull
  Box({0, 1.9f, 0.5f}, {2, 0.8f, 2}, &tank->transform());  // turret
  Box({-20, 30.0f, 0}, {1, 1, 1});                         // a drone up in the air
  Box({-20, 80.0f, 40}, {1, 1, 1});                        // too high to shade anything
  Box({900, 1.0f, 0}, {1, 1, 1});                          // over no ground at all
  GameObject* noShadow = Box({30, 1, 0}, {1, 1, 1});
  noShadow->GetComponent<MeshRenderer>()->castShadows = false;
  Box({50, 5, 0}, {40, 10, 30});  // a building stands on the ground itself

  const std::vector<Disc> discs = Build();
  ASSERT_EQ(discs.size(), 2u);
  const Disc& tankDisc = discs[0].centre.x > 0 ? discs[0] : discs[1];
  const Disc& droneDisc = discs[0].centre.x > 0 ? discs[1] : discs[0];
  // The hull and turret make one disc over their joint footprint, just above the ground.
  EXPECT_NEAR(tankDisc.centre.x, 10, 1e-3f);
  EXPECT_NEAR(tankDisc.centre.z, 5, 1e-3f);
  EXPECT_GT(tankDisc.centre.y, 0.0f);
  EXPECT_LT(tankDisc.centre.y, 0.1f);
  EXPECT_GT(tankDisc.radius, 2.5f);
  // The drone's is fainter the higher it flies.
  EXPECT_NEAR(droneDisc.centre.y, tankDisc.centre.y, 1e-4f);
  EXPECT_LT(droneDisc.alpha, tankDisc.alpha * 0.5f);
  EXPECT_GT(droneDisc.alpha, 0.0f);
}

TEST_F(BlobShadows, TheDiscLiesOnTheHeightFieldWhereItRises) {
  auto field = std::make_shared<HeightField>();
  field->samplesX = field->samplesZ = 2;
  field->size = {100, 0, 100};
  field->heights = {0, 20, 0, 20};  // rising to 20 along x
  CreateObject("Terrain")->AddComponent<TerrainCollider>()->SetHeightField(field);
  Box({50, 11, 50}, {2, 2, 2});  // standing on the slope at height 10
  const std::vector<Disc> discs = Build();
  ASSERT_EQ(discs.size(), 1u);
  EXPECT_NEAR(discs[0].centre.y, 10.0f, 0.1f);
}

}  // namespace
}  // namespace kestrel::platform

/*
 * Checks rays, sphere casts, overlaps, closest points and bounds against small scenes whose
 * answers can be worked out by hand. Objects come from the fixture's helpers, and many tests query
 * straight after placing them, without running a frame, so creation, moves and state changes have
 * to reach the queries at once. The terrain and mesh tests also drop a ball, to check that the
 * simulation meets the same surface as the rays.
 */
#include <algorithm>

#include "PhysicsFixture.h"
#include "platform/base/Log.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/TerrainCollider.h"

namespace kestrel::platform::testing {
namespace {

using QueryTest = PhysicsTest;

// Sorting makes the comparison independent of the order a query returns, so expected lists must be
// alphabetical. Duplicates are kept, so a collider reported twice fails the test.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
  std::vector<std::string> names;
  for (Collider* c : colliders) names.push_back(c->gameObject().name());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(QueryTest, RaycastReportsTheNearestHit) {
  GameObject* near = Box("Near", {0, 0, 5}, {2, 2, 1});
  Box("Far", {0, 0, 10}, {2, 2, 1});
  GameObject* crate = Box("Crate", {0, 0, 20}, {2, 2, 2});
  crate->AddComponent<Rigidbody>()->SetUseGravity(false);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));  // directions need not be unit
  EXPECT_EQ(hit.collider->gameObject().name(), "Near");
  // Near is one unit deep and centred at z = 5, so its face is at 4.5. The direction has length 2,
  // yet the distance is in world units, not in multiples of the direction.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  EXPECT_EQ(hit.transform, &near->transform());
  // Near has a collider but no Rigidbody.
  EXPECT_EQ(hit.rigidbody, nullptr);

  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f));  // too short
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));   // no direction
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 0, 1}, hit));   // passes above

  // A ray from inside a collider does not hit that collider.
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 5}, {0, 0, 1}), hit));
  // The ray starts at the centre of Near, which spans z = 4.5 to 5.5, so the next box is the first
  // hit.
  EXPECT_EQ(hit.collider->gameObject().name(), "Far");

  // Hits on a body name the body and its transform.
  ASSERT_TRUE(Physics::Raycast({0, 0, 15}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.rigidbody, Body(crate));
  EXPECT_EQ(hit.transform, &crate->transform());
}

// Three boxes stand in line, so the name of the first hit tells which ones the filter let through.
// With layer 5 masked out and triggers ignored, for example, Zone and Shield both drop out and
// Wall is left.
TEST_F(QueryTest, LayerMasksAndTriggersFilterRays) {
  GameObject* zone = Box("Zone", {0, 0, 3}, {2, 2, 1});
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  GameObject* shield = Box("Shield", {0, 0, 6}, {2, 2, 1});
  shield->SetLayer(5);
  Box("Wall", {0, 0, 9}, {2, 2, 1});

  struct Case {
    int32_t mask;
    QueryTriggerInteraction triggers;
    bool globalHitsTriggers;
    const char* expected;
  };
  // The global flag should matter only under UseGlobal. The rows with Ignore and true, and with
  // Collide and false, set it against the explicit choice to show that the choice wins.
  const Case cases[] = {
      {kAllLayers, QueryTriggerInteraction::UseGlobal, true, "Zone"},
      {kAllLayers, QueryTriggerInteraction::UseGlobal, false, "Shield"},
      {kAllLayers, QueryTriggerInteraction::Ignore, true, "Shield"},
      {kAllLayers, QueryTriggerInteraction::Collide, false, "Zone"},
      {~LayerBit(5), QueryTriggerInteraction::Ignore, true, "Wall"},
      {LayerBit(5), QueryTriggerInteraction::Collide, true, "Shield"},
      {LayerBit(7), QueryTriggerInteraction::Collide, true, ""},
  };
  for (const Case& c : cases) {
    Physics::SetQueriesHitTriggers(c.globalHitsTriggers);
    RaycastHit hit;
    const bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, c.mask, c.triggers);
    // The hit is read only when something was found; an empty expected name stands for a miss.
    EXPECT_EQ(found ? hit.collider->gameObject().name() : "", c.expected)
        << "mask " << c.mask << " triggers " << static_cast<int>(c.triggers);
  }
}

// The boxes are created out of order, so creation order cannot pass for sorting by distance. Aside
// spans x = 4.5 to 5.5 and stays clear of the ray.
TEST_F(QueryTest, RaycastAllListsEachColliderOnceNearestFirst) {
  Box("C", {0, 0, 9}, {2, 2, 1});
  Box("A", {0, 0, 3}, {2, 2, 1});
  Box("B", {0, 0, 6}, {2, 2, 1});
  Box("Aside", {5, 0, 6}, {1, 1, 1});
  const auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 50.0f);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].collider->gameObject().name(), "A");
  EXPECT_EQ(hits[1].collider->gameObject().name(), "B");
  EXPECT_EQ(hits[2].collider->gameObject().name(), "C");
  EXPECT_NEAR(hits[2].distance, 8.5f, 1e-4f);
  // Faces lie at 2.5, 5.5 and 8.5, so a limit of 5 reaches only A.
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 5.0f).size(), 1u);
}

TEST_F(QueryTest, LinecastOnlyBetweenItsEnds) {
  Box("Wall", {0, 0, 5}, {2, 2, 1});
  RaycastHit hit;
  EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4}));
  ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 6}, hit));
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
  // Coming back from z = 10, the segment meets the opposite face, at 5 + 0.5.
  EXPECT_TRUE(Physics::Linecast({0, 0, 10}, {0, 0, 0}, hit));  // from the other side
  EXPECT_NEAR(hit.point.z, 5.5f, 1e-4f);
}

TEST_F(QueryTest, SphereCastTouchesWhatARayWouldMiss) {
  Box("Post", {0.8f, 0, 10}, {0.5f, 4, 0.5f});  // its near face is 0.55 beside the line
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.6f, {0, 0, 1}, hit, 50.0f));
  EXPECT_EQ(hit.collider->gameObject().name(), "Post");
  EXPECT_NEAR(hit.point.x, 0.55f, 0.02f);
  // The distance is how far the sphere's centre travels, not how far away the contact point is.
  // The sphere touches the edge at x = 0.55, z = 9.75 when its centre is at 9.75 - sqrt(0.6² -
  // 0.55²), about 9.51.
  EXPECT_GT(hit.distance, 9.0f);
  EXPECT_LT(hit.distance, 9.75f);
  // A radius of 0.5 passes the face at 0.55 with 0.05 to spare.
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 50.0f));
  EXPECT_EQ(Physics::SphereCastAll({0, 0, 0}, 0.6f, {0, 0, 1}, 50.0f).size(), 1u);
}

TEST_F(QueryTest, OverlapSphereHonoursMasksTriggersAndShapes) {
  GameObject* a = Box("BoxA", {3, 0, 0}, {1, 1, 1});  // near face at x = 2.5
  a->SetLayer(1);
  GameObject* b = Ball("BallB", {0, 0, 4}, 1.0f, false);  // surface at z = 3
  b->SetLayer(2);
  GameObject* t = Box("TriggerT", {-2, 0, 0}, {1, 1, 1});
  t->GetComponent<Collider>()->SetIsTrigger(true);
  GameObject* cap = CreateObject("CapsuleC");
  cap->transform().SetPosition({0, 3.5f, 0});  // lower cap ends at y = 2.5
  cap->AddComponent<CapsuleCollider>();
  Box("FarF", {10, 0, 0}, {1, 1, 1});
  // A body with two box children: each is its own collider.
  GameObject* body = CreateObject("Body");
  body->transform().SetPosition({0, -3, 0});
  body->AddComponent<Rigidbody>()->SetUseGravity(false);
  GameObject* left = CreateObject("BodyLeft", &body->transform());
  left->transform().SetLocalPosition({-0.5f, 0, 0});
  left->AddComponent<BoxCollider>();
  GameObject* right = CreateObject("BodyRight", &body->transform());
  right->transform().SetLocalPosition({0, -2, 0});  // top face at y = -4.5
  right->AddComponent<BoxCollider>();

  using V = std::vector<std::string>;
  struct Case {
    float radius;
    int32_t mask;
    QueryTriggerInteraction triggers;
    V expected;
  };
  const Case cases[] = {
      {3.01f, kAllLayers, QueryTriggerInteraction::Collide,
       V{"BallB", "BodyLeft", "BoxA", "CapsuleC", "TriggerT"}},
      {3.01f, kAllLayers, QueryTriggerInteraction::Ignore,
       V{"BallB", "BodyLeft", "BoxA", "CapsuleC"}},
      {3.01f, LayerBit(1) | LayerBit(2), QueryTriggerInteraction::Collide, V{"BallB", "BoxA"}},
      {3.01f, LayerBit(0), QueryTriggerInteraction::Ignore, V{"BodyLeft", "CapsuleC"}},
      {2.4f, kAllLayers, QueryTriggerInteraction::Collide, V{"TriggerT"}},  // BodyLeft is 2.55 away
      {4.6f, LayerBit(0), QueryTriggerInteraction::Ignore, V{"BodyLeft", "BodyRight", "CapsuleC"}},
      {0.5f, kAllLayers, QueryTriggerInteraction::Collide, V{}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, c.radius, c.mask, c.triggers)), c.expected)
        << "radius " << c.radius << " mask " << c.mask;
  }
  EXPECT_TRUE(Physics::CheckSphere({3, 0, 0}, 0.1f));
  // The point x = 6 lies in the gap between BoxA, ending at 3.5, and FarF, starting at 9.5.
  EXPECT_FALSE(Physics::CheckSphere({6, 0, 0}, 0.1f));
  // Box overlap.
  EXPECT_EQ(Names(Physics::OverlapBox({3, 0, 0}, {0.6f, 0.6f, 0.6f})), V{"BoxA"});
}

// No frame runs in this test, so disabling, destroying and enabling again must each show in the
// very next ray.
TEST_F(QueryTest, DisabledAndDestroyedCollidersAreNotFound) {
  GameObject* a = Box("A", {0, 0, 5}, {2, 2, 1});
  GameObject* b = Box("B", {0, 0, 8}, {2, 2, 1});
  Box("C", {0, 0, 11}, {2, 2, 1});
  RaycastHit hit;
  a->GetComponent<Collider>()->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "B");
  Destroy(b);  // gone at once for queries, although freed at the end of the frame
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "C");
  a->GetComponent<Collider>()->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "A");
}

TEST_F(QueryTest, RayHitsAHeightFieldWhereExpected) {
  // Ground rising one unit per unit along x, over an 8 x 8 patch starting at (10, 0, 20).
  auto field = std::make_shared<HeightField>();
  field->samplesX = 9;
  field->samplesZ = 5;
  field->size = glm::vec3(8, 0, 8);
  // Heights are stored row by row, x running fastest: sample (i, j) is at j * 9 + i. Nine samples
  // over 8 units are 1 apart along x, five are 2 apart along z, so the height equals the local x.
  for (int j = 0; j < field->samplesZ; ++j) {
    for (int i = 0; i < field->samplesX; ++i) field->heights.push_back(static_cast<float>(i));
  }
  GameObject* go = CreateObject("Terrain");
  go->transform().SetPosition({10, 0, 20});
  auto* terrain = go->AddComponent<TerrainCollider>();
  terrain->SetHeightField(field);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({13.5f, 50, 23}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, terrain);
  // World x = 13.5 is 3.5 into the patch, so the ground is at 3.5 and the ray from y = 50 travels
  // 46.5.
  EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
  EXPECT_NEAR(hit.distance, 46.5f, 1e-3f);
  const glm::vec3 slope = glm::normalize(glm::vec3(-1, 1, 0));
  EXPECT_NEAR(glm::dot(hit.normal, slope), 1.0f, 1e-4f);
  EXPECT_NEAR(terrain->SampleHeight({13.5f, 0, 23}), 3.5f, 1e-5f);
  // A level ray meets the slope where the ground reaches its height.
  ASSERT_TRUE(Physics::Raycast({0, 5, 24}, {1, 0, 0}, hit));
  // Height 5 is reached 5 units into the patch, at 10 + 5.
  EXPECT_NEAR(hit.point.x, 15.0f, 1e-3f);
  // Beside the patch there is nothing, and from below the ground is not hit.
  EXPECT_FALSE(Physics::Raycast({25, 50, 23}, {0, -1, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({13.5f, -10, 23}, {0, 1, 0}, hit));
  EXPECT_NEAR(terrain->bounds().max().y, 8.0f, 1e-5f);

  // A ball dropped on the slope stops against it, not inside it.
  GameObject* ball = Ball("Ball", {11.5f, 5, 22}, 0.3f);
  runtime.RunSeconds(1.0f);
  const glm::vec3 p = ball->transform().position();
  // Height is sampled under the ball's current position, since it may have moved along the slope.
  // Touching a 45 degree slope, a 0.3 ball has its centre about 0.3 * sqrt(2) = 0.42 straight
  // above the ground; 0.2 leaves room for solver error.
  EXPECT_GT(p.y - terrain->SampleHeight(p), 0.2f);
}

// Each shape has one defect, and the log must name both the object and the defect. Echo is off
// only while the expected errors are produced.
TEST_F(QueryTest, BadHeightFieldsAndMeshesAreReportedAndLeftOut) {
  LogCapture capture;
  SetLogEcho(false);
  auto field = std::make_shared<HeightField>();
  field->samplesX = 3;
  field->samplesZ = 3;
  field->size = glm::vec3(2, 0, 2);
  field->heights = {0, 0, 0, 0};  // nine expected
  GameObject* t = CreateObject("BadTerrain");
  t->AddComponent<TerrainCollider>()->SetHeightField(field);
  auto mesh = std::make_shared<CollisionMesh>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  // Three vertices allow indices 0 to 2, so 7 is out of range.
  mesh->indices = {0, 1, 7};
  GameObject* m = CreateObject("BadMesh");
  m->AddComponent<MeshCollider>()->SetMesh(mesh);
  runtime.RunFrame();
  SetLogEcho(true);
  EXPECT_TRUE(capture.Contains("BadTerrain"));
  EXPECT_TRUE(capture.Contains("expected 9 heights, found 4"));
  EXPECT_TRUE(capture.Contains("BadMesh"));
  EXPECT_TRUE(capture.Contains("names vertex 7"));
  // The ray comes down inside the 2 x 2 area the terrain would have covered, so a hit would mean a
  // rejected shape still got in.
  EXPECT_FALSE(Physics::Raycast({0.2f, 5, 0.2f}, {0, -1, 0}));
}

TEST_F(QueryTest, MeshColliderRaysReportTheTriangle) {
  GameObject* go = CreateObject("Ramp");
  go->transform().SetPosition({0, 1, 0});
  auto* mc = go->AddComponent<MeshCollider>();
  mc->SetMesh(CollisionMesh::Grid(4.0f, 2));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1.5f, 5, 1.5f}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, mc);
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  EXPECT_GE(hit.triangleIndex, 0);
  // Two by two cells of two triangles each give indices 0 to 7.
  EXPECT_LT(hit.triangleIndex, 8);
  EXPECT_NEAR(glm::distance(mc->ClosestPoint({1.5f, 3, 1.5f}), glm::vec3(1.5f, 1, 1.5f)), 0.0f,
              1e-4f);
  // A ball lands on the mesh.
  GameObject* ball = Ball("Ball", {0.3f, 3, 0.3f}, 0.25f);
  runtime.RunSeconds(2.0f);
  // The mesh lies flat at y = 1, so the ball rests at 1 + 0.25.
  EXPECT_NEAR(ball->transform().position().y, 1.25f, 0.03f);
}

TEST_F(QueryTest, ColliderBoundsAndClosestPoints) {
  GameObject* box = Box("Box", {1, 2, 3}, {2, 4, 6});
  box->transform().SetEulerAngles({0, 90, 0});
  const Bounds b = box->GetComponent<Collider>()->bounds();
  EXPECT_NEAR(b.extents.x, 3.0f, 1e-4f);  // turned a quarter: depth now along x
  EXPECT_NEAR(b.extents.z, 1.0f, 1e-4f);
  const glm::vec3 p = box->GetComponent<Collider>()->ClosestPoint({10, 2, 3});
  // The turned box reaches 3 units from its centre along x, to 1 + 3 = 4.
  EXPECT_NEAR(p.x, 4.0f, 1e-4f);
  // A point inside the box comes back unchanged, hence the exact comparison.
  EXPECT_EQ(box->GetComponent<Collider>()->ClosestPoint({1.5f, 2, 3}), glm::vec3(1.5f, 2, 3));
  GameObject* ball = Ball("S", {0, 0, 0}, 1.0f, false);
  ball->transform().SetLocalScale({2, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(ball->GetComponent<Collider>()->Raycast(Ray({-10, 0, 0}, {1, 0, 0}), hit, 20.0f));
  EXPECT_NEAR(hit.point.x, -2.0f, 1e-3f);  // the radius follows the largest scale
  // The surface is 8 units from the origin of the ray, beyond the limit of 5.
  EXPECT_FALSE(ball->GetComponent<Collider>()->Raycast(Ray({-10, 0, 0}, {1, 0, 0}), hit, 5.0f));
}

}  // namespace
}  // namespace kestrel::platform::testing

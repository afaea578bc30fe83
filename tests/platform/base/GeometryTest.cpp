/*
 * Checks the box and plane arithmetic with values that can be worked out by hand. Bounds takes a
 * centre and a full size, Plane a normal and a point on it, and both answer ray queries with the
 * distance along the ray.
 */
#include <gtest/gtest.h>

#include "platform/base/Bounds.h"
#include "platform/base/Plane.h"

namespace kestrel::platform {
namespace {

TEST(BoundsTest, RayHitsAndMisses) {
  // Size 2 around the origin spans -1 to 1 on each axis, so a ray starting at x = -5 enters after
  // 4 units.
  const Bounds box({0, 0, 0}, {2, 2, 2});
  float d = -1;
  EXPECT_TRUE(box.IntersectRay(Ray({-5, 0, 0}, {1, 0, 0}), d));
  EXPECT_NEAR(d, 4.0f, 1e-5f);
  EXPECT_TRUE(box.IntersectRay(Ray({0, 0, 0}, {0, 1, 0}), d));  // from inside
  EXPECT_NEAR(d, 0.0f, 1e-5f);
  EXPECT_FALSE(box.IntersectRay(Ray({-5, 3, 0}, {1, 0, 0})));
  EXPECT_FALSE(box.IntersectRay(Ray({5, 0, 0}, {1, 0, 0})));  // pointing away
}

TEST(BoundsTest, EncapsulateAndClosestPoint) {
  Bounds b({0, 0, 0}, {0, 0, 0});
  b.Encapsulate(glm::vec3(2, -1, 3));
  EXPECT_EQ(b.min(), glm::vec3(0, -1, 0));
  EXPECT_EQ(b.max(), glm::vec3(2, 0, 3));
  EXPECT_EQ(b.ClosestPoint({5, 5, 1}), glm::vec3(2, 0, 1));
  // Only x lies outside, by 3, and the result is the squared distance.
  EXPECT_FLOAT_EQ(b.SqrDistance({5, 0, 1}), 9.0f);
  // This box starts at x = 2, exactly where b ends, so touching counts as intersecting. The next
  // one starts at 3.1.
  EXPECT_TRUE(b.Intersects(Bounds({2.5f, 0, 0}, {1, 1, 1})));
  EXPECT_FALSE(b.Intersects(Bounds({3.6f, 0, 0}, {1, 1, 1})));
}

TEST(PlaneTest, SidesDistancesAndRays) {
  // The normal has length 2 but distances come out in true units: y = 4 is 3 above the plane, not
  // 6.
  const Plane p({0, 2, 0}, glm::vec3(0, 1, 0));  // y = 1, facing up
  EXPECT_NEAR(p.GetDistanceToPoint({3, 4, 5}), 3.0f, 1e-6f);
  EXPECT_TRUE(p.GetSide({0, 2, 0}));
  EXPECT_FALSE(p.GetSide({0, 0, 0}));
  float enter = 0;
  EXPECT_TRUE(p.Raycast(Ray({0, 5, 0}, {0, -1, 0}), enter));
  EXPECT_NEAR(enter, 4.0f, 1e-6f);
  EXPECT_FALSE(p.Raycast(Ray({0, 5, 0}, {1, 0, 0}), enter));  // parallel
  EXPECT_FALSE(p.Raycast(Ray({0, 5, 0}, {0, 1, 0}), enter));  // plane behind
}

}  // namespace
}  // namespace kestrel::platform

/*
 * Checks a curve that is sampled by a share of its length from 0 to 1, on a straight line, on a
 * right-angled bend and on paths with no length at all.
 */
#include "platform/tween/CatmullRomPath.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace kestrel::platform {
namespace {

TEST(CatmullRomPath, PassesThroughEveryPointAtEvenSpeed) {
  // Uneven spacing along a straight line: the curve stays on the line and is walked by length.
  const CatmullRomPath line({{0, 0, 0}, {1, 0, 0}, {10, 0, 0}});
  EXPECT_NEAR(line.Length(), 10.0f, 0.05f);
  // Half of the length 10 is x = 5, although the middle point sits at x = 1; sampling by point
  // index would give about 1 here.
  EXPECT_NEAR(line.Evaluate(0.5f).x, 5.0f, 0.05f);
  EXPECT_NEAR(line.Evaluate(0.1f).x, 1.0f, 0.05f);
  EXPECT_EQ(line.Evaluate(0), glm::vec3(0, 0, 0));
  EXPECT_EQ(line.Evaluate(1), glm::vec3(10, 0, 0));
  EXPECT_EQ(line.Evaluate(-3), glm::vec3(0, 0, 0));

  const CatmullRomPath bend({{0, 0, 0}, {5, 0, 0}, {5, 0, 5}});
  bool nearCorner = false;
  for (int i = 0; i <= 100; ++i) {
    if (glm::distance(bend.Evaluate(i / 100.0f), glm::vec3(5, 0, 0)) < 0.05f)
      nearCorner = true;
  }
  EXPECT_TRUE(nearCorner);
  EXPECT_GT(glm::dot(bend.Direction(0.0f), glm::vec3(1, 0, 0)), 0.9f);
  EXPECT_GT(glm::dot(bend.Direction(1.0f), glm::vec3(0, 0, 1)), 0.9f);
}

TEST(CatmullRomPath, DegeneratePaths) {
  EXPECT_EQ(CatmullRomPath().Evaluate(0.5f), glm::vec3(0));
  EXPECT_EQ(CatmullRomPath({{1, 2, 3}}).Evaluate(0.5f), glm::vec3(1, 2, 3));
  const CatmullRomPath still({{1, 1, 1}, {1, 1, 1}});
  EXPECT_EQ(still.Evaluate(0.5f), glm::vec3(1, 1, 1));
  // Two equal points leave no direction to normalize, so the answer is the zero vector.
  EXPECT_EQ(still.Direction(0.5f), glm::vec3(0));
}

}  // namespace
}  // namespace kestrel::platform

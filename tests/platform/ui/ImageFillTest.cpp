/*
 * Checks how a filled image is cut, from the triangles ImageFillTriangles returns to the amount an
 * Image keeps. The triangles form a flat list, three points each, inside a unit square with y
 * pointing up, so their summed area can be compared directly with the fill amount. Other checks
 * pin the side a sweep starts on, the winding, and what out-of-range and NaN amounts give.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/Image.h"
#include "platform/ui/ImageFill.h"

namespace kestrel::platform {
namespace {

TEST(ImageFill, CoversTheFilledShareOfTheRectangle) {
  struct Case {
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;
  };
  const Case cases[] = {
      {FillMethod::Horizontal, FillOrigin::Left, true, 0.6f, 0.6f},
      {FillMethod::Horizontal, FillOrigin::Right, true, 0.25f, 0.25f},
      {FillMethod::Vertical, FillOrigin::Bottom, true, 0.3f, 0.3f},
      {FillMethod::Vertical, FillOrigin::Top, true, 1.0f, 1.0f},
      // Radial fills sweep an angle; at multiples of 45 degrees from an edge centre the swept
      // area equals the amount.
      {FillMethod::Radial360, FillOrigin::Radial360Bottom, true, 0.125f, 0.125f},
      {FillMethod::Radial360, FillOrigin::Radial360Top, false, 0.5f, 0.5f},
      {FillMethod::Radial360, FillOrigin::Radial360Left, true, 0.75f, 0.75f},
      {FillMethod::Radial180, 0, true, 0.5f, 0.5f},
      {FillMethod::Radial90, 0, true, 0.5f, 0.5f},
      {FillMethod::Radial90, 2, false, 0.5f, 0.5f},
      {FillMethod::Radial360, 0, true, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    const auto tris = ImageFillTriangles(c.method, c.origin, c.clockwise, c.amount);
    EXPECT_NEAR(TriangleListArea(tris), c.area, 1e-4f)
        << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount "
        << c.amount;
    // The summed area alone would miss triangles that have the right size but lie outside the
    // square.
    for (const glm::vec2& p : tris) {
      EXPECT_GE(p.x, -1e-5f);
      EXPECT_LE(p.x, 1 + 1e-5f);
      EXPECT_GE(p.y, -1e-5f);
      EXPECT_LE(p.y, 1 + 1e-5f);
    }
  }
}

TEST(ImageFill, RadialFillStartsAtItsOriginAndTurnsTheGivenWay) {
  // A quarter clockwise from the bottom covers the lower-left quarter of the square.
  const auto cw =
      ImageFillTriangles(FillMethod::Radial360, FillOrigin::Radial360Bottom, true, 0.25f);
  glm::vec2 centroid{0};
  float area = 0;
  for (size_t i = 0; i < cw.size(); i += 3) {
    // Weighting each triangle's centre by its area keeps the result independent of how the shape
    // is split.
    const float a = TriangleListArea({cw[i], cw[i + 1], cw[i + 2]});
    centroid += a * (cw[i] + cw[i + 1] + cw[i + 2]) / 3.0f;
    area += a;
  }
  // With no area this would be 0 / 0, and the NaN would fail both comparisons below.
  centroid /= area;
  EXPECT_LT(centroid.x, 0.5f);
  EXPECT_LT(centroid.y, 0.5f);
  // Every triangle is counter-clockwise, as the renderer's culling expects.
  for (size_t i = 0; i < cw.size(); i += 3) {
    // The cross product is twice the signed area; the small tolerance lets degenerate triangles
    // pass.
    const glm::vec2 u = cw[i + 1] - cw[i], v = cw[i + 2] - cw[i];
    EXPECT_GE(u.x * v.y - u.y * v.x, -1e-6f);
  }
}

TEST(ImageFill, AmountIsClampedAndNanIsEmpty) {
  Image image;
  image.SetFillAmount(1.5f);
  EXPECT_EQ(image.fillAmount(), 1.0f);
  image.SetFillAmount(-2);
  EXPECT_EQ(image.fillAmount(), 0.0f);
  // NaN fails ordered comparisons, so limiting to 0..1 does not by itself settle it.
  image.SetFillAmount(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(image.fillAmount(), 0.0f);
  image.SetFillAmount(0.6f);
  EXPECT_EQ(image.VisibleFraction(), 1.0f) << "only Filled images are cut";
  image.type = ImageType::Filled;
  EXPECT_FLOAT_EQ(image.VisibleFraction(), 0.6f);
  EXPECT_TRUE(ImageFillTriangles(FillMethod::Horizontal, 0, true, std::nanf("")).empty());
}

}  // namespace
}  // namespace kestrel::platform

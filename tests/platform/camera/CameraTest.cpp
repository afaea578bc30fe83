/*
 * Tests how a camera maps points between world, viewport and screen space, and how it builds rays
 * and frustum planes. Viewport coordinates run from 0 to 1 and screen coordinates are pixels, both
 * from the lower left, with depth along the view direction as the third component. Cameras are
 * made in a headless runtime and read their default aspect from the static Screen state. Since
 * that state outlives a test, it is reset around each one.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/HeadlessRuntime.h"

namespace kestrel::platform {
namespace {

constexpr float kTol = 1e-3f;

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tol = kTol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public ::testing::Test {
 protected:
  // Screen is static, so a resolution set by one test would change the aspect in the next.
  // Resetting both before and after keeps the tests independent of their order.
  CameraTest() { Screen::Reset(); }
  ~CameraTest() override { Screen::Reset(); }

  // Each call creates a separate object, so a test may hold several cameras at once. Euler angles
  // are in degrees.
  Camera* MakeCamera(const glm::vec3& pos, const glm::vec3& euler) {
    GameObject* go = CreateObject("Cam");
    go->transform().SetPosition(pos);
    go->transform().SetEulerAngles(euler);
    return go->AddComponent<Camera>();
  }

  HeadlessRuntime runtime{EngineOptions{}, 0.02f};
};

TEST_F(CameraTest, CentreOfScreenLooksAlongForward) {
  Camera* cam = MakeCamera({1, 2, 3}, {0, 90, 0});  // looking along +X
  // The default screen is 1920 by 1080, so 960, 540 is its centre.
  const Ray ray = cam->ScreenPointToRay(glm::vec2(960, 540));
  ExpectNear(ray.direction, {1, 0, 0});
  // The ray starts on the near plane and not at the camera: 0.3 units along +X from the position.
  ExpectNear(ray.origin, glm::vec3(1, 2, 3) + glm::vec3(0.3f, 0, 0));
  // The camera is at x = 1 and looks along +X, so a point at x = 11 has depth 10.
  const glm::vec3 s = cam->WorldToScreenPoint({11, 2, 3});
  ExpectNear(s, {960, 540, 10});
}

TEST_F(CameraTest, ScreenOriginIsLowerLeftAndYUp) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  // A point up and to the right of the view axis lands in the upper right quadrant.
  const glm::vec3 s = cam->WorldToScreenPoint({1, 1, 10});
  EXPECT_GT(s.x, 960.0f);
  EXPECT_GT(s.y, 540.0f);
  // The top edge of the screen is half the vertical field of view above the axis.
  const glm::vec3 top = cam->ViewportToWorldPoint({0.5f, 1.0f, 10.0f});
  // At depth 10 the top edge is at y = 10 * tan(30 degrees), about 5.77, so atan2 gives back half
  // of the default 60 degree field of view.
  EXPECT_NEAR(std::atan2(top.y, top.z), glm::radians(30.0f), 1e-4f);
}

// The zoom steps change the field of view between frames; projections follow at once.
TEST_F(CameraTest, ProjectionsFollowAChangedFieldOfView) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  // The list comes back to 60 at the end, so a projection kept from an earlier value would be
  // noticed in either direction.
  for (const float fov : {60.0f, 20.0f, 90.0f, 60.0f}) {
    cam->SetFieldOfView(fov);
    const glm::vec3 top = cam->ViewportToWorldPoint({0.5f, 1.0f, 10.0f});
    EXPECT_NEAR(std::atan2(top.y, top.z), glm::radians(fov * 0.5f), 1e-4f) << fov;
    EXPECT_NEAR(cam->WorldToViewportPoint(top).y, 1.0f, 1e-5f) << fov;
  }
}

TEST_F(CameraTest, ProjectionsRoundTripBetweenWorldViewportAndScreen) {
  Screen::SetResolution(1280, 720);
  struct Case {
    glm::vec3 pos, euler;
    bool ortho;
    float fov;
  };
  // The narrow fields of view magnify small errors, and the last row looks straight down with an
  // orthographic projection, where depth does not scale the position.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}, false, 60},
      {{5, 10, -3}, {30, 45, 0}, false, 15},
      {{-2, 1, 4}, {-10, 200, 5}, false, 3},
      {{0, 5, 0}, {90, 0, 0}, true, 60},
  };
  const glm::vec3 points[] = {{0, 0, 20}, {3, -2, 7}, {-40, 12, 55}, {1, 1, 1}};
  for (const Case& c : cases) {
    Camera* cam = MakeCamera(c.pos, c.euler);
    cam->SetOrthographic(c.ortho);
    cam->SetFieldOfView(c.fov);
    for (const glm::vec3& p : points) {
      const glm::vec3 vp = cam->WorldToViewportPoint(p);
      ExpectNear(cam->ViewportToWorldPoint(vp), p, 2e-3f);
      const glm::vec3 sp = cam->WorldToScreenPoint(p);
      // Pixel results get a looser tolerance because a viewport error is multiplied by up to 1280
      // on the way to the screen.
      ExpectNear(cam->ViewportToScreenPoint(vp), sp, 1e-2f);
      ExpectNear(cam->ScreenToViewportPoint(sp), vp, 1e-5f);
      ExpectNear(cam->ScreenToWorldPoint(sp), p, 2e-3f);
      // The ray starts at the near plane and runs forward, so only points beyond that plane lie on
      // it. Some points are behind some of the cameras.
      if (vp.z > cam->nearClipPlane()) {
        // The ray through the point's screen position passes through the point.
        const Ray ray = cam->ScreenPointToRay(sp);
        const glm::vec3 toPoint = p - ray.origin;
        // Removing the part of toPoint that runs along the ray leaves the perpendicular offset,
        // whose length is the distance from the point to the line.
        const glm::vec3 off = toPoint - ray.direction * glm::dot(toPoint, ray.direction);
        EXPECT_LT(glm::length(off), 2e-3f) << "fov " << c.fov;
      }
    }
  }
}

TEST_F(CameraTest, DepthIsNegativeBehindTheCameraAndMirrored) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  const glm::vec3 front = cam->WorldToViewportPoint({2, 1, 10});
  const glm::vec3 behind = cam->WorldToViewportPoint({2, 1, -10});
  EXPECT_NEAR(front.z, 10.0f, kTol);
  EXPECT_NEAR(behind.z, -10.0f, kTol);
  // Mirrored through the centre, as a perspective divide by a negative depth gives.
  EXPECT_NEAR(behind.x, 1.0f - front.x, kTol);
  EXPECT_NEAR(behind.y, 1.0f - front.y, kTol);
  // A point on the camera plane stays finite.
  const glm::vec3 side = cam->WorldToViewportPoint({1, 0, 0});
  EXPECT_TRUE(std::isfinite(side.x));
}

TEST_F(CameraTest, AspectFollowsScreenUntilSet) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_NEAR(cam->aspect(), 1920.0f / 1080.0f, 1e-5f);
  // Without an explicit aspect the ratio is taken from the current screen: 1000 / 2000 = 0.5.
  // SetAspect holds its value through later resolution changes until ResetAspect.
  Screen::SetResolution(1000, 2000);
  EXPECT_NEAR(cam->aspect(), 0.5f, 1e-5f);
  cam->SetAspect(2.0f);
  Screen::SetResolution(640, 480);
  EXPECT_NEAR(cam->aspect(), 2.0f, 1e-5f);
  cam->ResetAspect();
  EXPECT_NEAR(cam->aspect(), 640.0f / 480.0f, 1e-5f);
}

TEST_F(CameraTest, FrustumKeepsWhatIsInViewAndDropsTheRest) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  // The far distance is set before the planes are calculated, and the rows depend on it: a box at
  // 150 lies wholly outside, one centred at 99.8 crosses the plane at 100.
  cam->SetFarClipPlane(100.0f);
  const auto planes = cam->CalculateFrustumPlanes();
  struct Case {
    Bounds box;
    bool visible;
  };
  const Case cases[] = {
      {Bounds({0, 0, 10}, {1, 1, 1}), true},
      {Bounds({0, 0, -10}, {1, 1, 1}), false},               // behind
      {Bounds({0, 0, 150}, {1, 1, 1}), false},               // past the far plane
      {Bounds({0, 0, 99.8f}, {1, 1, 1}), true},              // straddling the far plane
      {Bounds({50, 0, 10}, {1, 1, 1}), false},               // far to the right
      {Bounds({0, 0, 0.1f}, {0.05f, 0.05f, 0.05f}), false},  // before the near plane
      {Bounds({0, 0, 0}, {4, 4, 4}), true},                  // around the camera
  };
  for (const Case& c : cases) {
    // Partial overlap counts as visible. A box is dropped only when it is entirely on the outer
    // side of a plane.
    EXPECT_EQ(TestPlanesAABB(planes, c.box), c.visible)
        << c.box.center.x << "," << c.box.center.y << "," << c.box.center.z;
  }
  // Every plane faces into the volume: a point on the view axis is on the positive side.
  for (const Plane& p : planes) EXPECT_GT(p.GetDistanceToPoint({0, 0, 50}), 0.0f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* untagged = MakeCamera({0, 0, 0}, {0, 0, 0});
  // An enabled camera without the tag is not used as a fallback.
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* tagged = MakeCamera({0, 0, 0}, {0, 0, 0});
  tagged->gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // The component is enabled again first, so the inactive object is the only reason for the next
  // null result.
  tagged->SetEnabled(true);
  tagged->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  (void)untagged;
}

TEST_F(CameraTest, OrthographicRaysAreParallel) {
  Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(5.0f);
  const Ray a = cam->ViewportPointToRay(glm::vec2(0.0f, 0.0f));
  const Ray b = cam->ViewportPointToRay(glm::vec2(1.0f, 1.0f));
  ExpectNear(a.direction, {0, 0, 1});
  ExpectNear(b.direction, {0, 0, 1});
  // The orthographic size is half the visible height: 5 gives 10 units from bottom to top, and the
  // width is 10 * 16 / 9, about 17.8.
  EXPECT_NEAR(b.origin.y - a.origin.y, 10.0f, kTol);
  EXPECT_NEAR(b.origin.x - a.origin.x, 10.0f * 1920.0f / 1080.0f, kTol);
}

TEST(ScreenTest, SafeAreaIsClampedToTheScreen) {
  Screen::Reset();
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 1920, 1080}));
  // The left edge moves from -10 to 0 and the width is cut to 1920. Vertically 40 + 1000 = 1040
  // fits within 1080, so nothing changes there.
  Screen::SetSafeArea(Rect{-10, 40, 5000, 1000});
  EXPECT_EQ(Screen::safeArea(), (Rect{0, 40, 1920, 1000}));
  // Each dimension is raised to at least 1, which keeps width divided by height defined.
  Screen::SetResolution(0, -5);
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  // This test does not use the fixture, so it has to restore the shared screen state itself.
  Screen::Reset();
}

}  // namespace
}  // namespace kestrel::platform

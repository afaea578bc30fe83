/*
 * Tests the drone camera by feeding touches, slider values and path points into a running scene
 * and reading back its zoom step, aim targets and position. Each test calls BuildWith first: it
 * lays out the touch controls, fills in the sensitivity and the level's path before the first
 * frame, then starts the level and runs until the path is taken. Injected finger movements are
 * followed by a frame before the result is compared. The expected angles come from pixels times
 * rotation speed times 0.9, and the expected places on the path from its speed times the time run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/MathUtil.h"
#include "platform/input/InputInjector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "tests/weapons/CombatFixture.h"
#include "weapons/UIFireButton.h"
#include "weapons/WeaponHud.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;
using platform::InputInjector;

// The HUD parts the camera talks to: the zoom label and slider and the fire button.
class ZoomHud : public WeaponHud {
 public:
  ZoomHud() { Install(this); }
  ~ZoomHud() override { Uninstall(this); }
  std::string zoomText;
  // Handles rather than raw pointers, because the scene owns these objects; Get() reads null once
  // the object behind it has been destroyed.
  platform::Handle<platform::Slider> slider;
  platform::Handle<GameObject> fire;
  void SetAmmoText() override {}
  bool IsMissileTimerRunning() const override { return false; }
  void StartMissileTimer() override {}
  bool IsHellFireTimerRunning() const override { return false; }
  void StartHellFireTimer() override {}
  GameObject* CenterCross() const override { return nullptr; }
  GameObject* FireButton() const override { return fire.Get(); }
  platform::Slider* ZoomSlider() const override { return slider.Get(); }
  void SetZoomText(std::string_view text) override { zoomText = text; }
};

class CameraControllerTest : public CombatFixture {
 protected:
  // Both anchors sit in the canvas corner at 0, 0, so a control's anchoredPosition uses the same
  // numbers as the injected touches: the button placed at 1700, 200 is hit by a touch at 1700,
  // 200.
  GameObject* Control(GameObject* canvas, const char* name, glm::vec2 anchoredPosition) {
    GameObject* go = platform::CreateObject(name, &canvas->transform());
    auto* rect = go->AddComponent<platform::RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->sizeDelta = {200, 200};
    rect->anchoredPosition = anchoredPosition;
    go->AddComponent<platform::Image>();
    return go;
  }

  // The path (when given), the HUD controls and the level running; the camera waits 0.3 s
  // before it takes the path.
  void BuildWith(float sensitivity, int pathPoints, bool loop = true, float pathSpeed = 1.0f) {
    GameObject* canvas = platform::CreateObject("Canvas");
    canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    fireButton = Control(canvas, "Fire", {1700, 200});
    fireButton->AddComponent<UIFireButton>();
    otherButton = Control(canvas, "Rocket", {1400, 200});
    otherButton->AddComponent<platform::Button>();
    GameObject* sliderObject = Control(canvas, "Zoom", {1800, 700});
    // The HUD's slider and fire button have to be filled in before Build runs the first frame,
    // since that is when the scene's components start.
    hud.slider = sliderObject->AddComponent<platform::Slider>();
    hud.fire = fireButton;
    Build(false, [&] {
      manager->touchSen = sensitivity;
      // This callback runs after the scene's objects exist but before their first frame. The
      // fixture's cameraController is still null here, as Build sets it after that frame, so the
      // component is fetched from the camera object.
      camera->GetComponent<CameraController>()->loopPath = loop;
      if (pathPoints > 0) {
        path = platform::CreateObject("CameraPath");
        for (int i = 0; i < pathPoints; ++i) {
          GameObject* p = platform::CreateObject("P" + std::to_string(i), &path->transform());
          // A square of side 10 at height 20.
          const glm::vec3 corners[4] = {{0, 20, -50}, {10, 20, -50}, {10, 20, -40}, {0, 20, -40}};
          // Points go round the square in order: 4 points give all its corners, while 3 points end
          // at 10, 20, -40.
          p->transform().SetPosition(corners[i % 4]);
        }
        // Set only when there are points, so a test that asks for 0 runs with no path object at
        // all.
        level->cameraPath = path;
        level->cameraPathMoveSpeed = pathSpeed;
      }
    });
    level->gameStarted = true;
    runtime.RunSeconds(0.32f);  // the path is taken
  }

  // Runs a frame so that the touch has begun before it moves. Move runs none, which lets a test
  // move two fingers within the same frame.
  void Touch(int finger, glm::vec2 at) {
    InputInjector::BeginTouch(finger, at);
    runtime.RunFrame();
  }
  void Move(int finger, glm::vec2 to) { InputInjector::MoveTouch(finger, to); }

  // As a member of the derived fixture it is installed before the test body builds the scene, and
  // uninstalled before the base fixture's runtime is torn down.
  ZoomHud hud;
  GameObject* fireButton = nullptr;
  GameObject* otherButton = nullptr;
  GameObject* path = nullptr;
};

// Step 2 is the widest and step 0 the closest, while the slider runs the other way: its value is 2
// minus the step, so the start at step 2 reads 0.
TEST_F(CameraControllerTest, StartsWideWithSpeedsFromTheSensitivity) {
  BuildWith(1.0f, 0);
  EXPECT_EQ(cameraController->currentZoomStep, 2);
  EXPECT_FLOAT_EQ(cameraController->currentZoom, 15.0f);
  EXPECT_EQ(hud.zoomText, "1X");
  EXPECT_FLOAT_EQ(cameraController->rotationSpeedZoomIn, 0.2f);
  EXPECT_FLOAT_EQ(cameraController->rotationSpeedMid, 0.4f);
  EXPECT_FLOAT_EQ(cameraController->rotationSpeedZoomOut, 0.7f);
  EXPECT_FLOAT_EQ(cameraController->currentRotationSpeed, 0.7f);
  EXPECT_FLOAT_EQ(hud.slider->value(), 0.0f);
  EXPECT_TRUE(hud.slider->wholeNumbers());
}

TEST_F(CameraControllerTest, PinchOutCrossesTwoStepsInTwoFramesThenStops) {
  BuildWith(0.5f, 0);
  InputInjector::BeginTouch(0, {800, 540});
  InputInjector::BeginTouch(1, {1000, 540});
  // The fingers start 200 pixels apart. The moves below make that 400, 600 and then 800, and each
  // frame may change the zoom by one step at most.
  runtime.RunFrame();
  Move(0, {700, 540});
  Move(1, {1100, 540});
  runtime.RunFrame();
  EXPECT_EQ(cameraController->currentZoomStep, 1);
  EXPECT_EQ(hud.zoomText, "2X");
  Move(0, {600, 540});
  Move(1, {1200, 540});
  runtime.RunFrame();
  EXPECT_EQ(cameraController->currentZoomStep, 0);
  EXPECT_EQ(hud.zoomText, "3X");
  EXPECT_FLOAT_EQ(cameraController->targetZoom, 3.0f);
  EXPECT_FLOAT_EQ(hud.slider->value(), 2.0f);
  Move(0, {500, 540});
  Move(1, {1300, 540});
  runtime.RunFrame();
  // The fingers are now 504 to 1300, or 796 pixels apart instead of 800: a change of 4, below the
  // threshold.
  EXPECT_EQ(cameraController->currentZoomStep, 0) << "no closer step";
  // A small movement (under 10 pixels) does nothing; pinching in widens.
  Move(0, {504, 540});
  runtime.RunFrame();
  EXPECT_EQ(cameraController->currentZoomStep, 0);
  // This brings the fingers to 600 pixels apart, far enough below 796 to widen by one step.
  Move(0, {700, 540});
  runtime.RunFrame();
  EXPECT_EQ(cameraController->currentZoomStep, 1);
  EXPECT_FLOAT_EQ(cameraController->currentRotationSpeed, cameraController->rotationSpeedMid);
  // The field of view follows the wanted one.
  InputInjector::EndTouch(0);
  InputInjector::EndTouch(1);
  runtime.RunSeconds(1.5f);
  EXPECT_NEAR(camera->GetComponent<platform::Camera>()->fieldOfView(), 8.0f, 0.05f);
}

TEST_F(CameraControllerTest, SliderSetsTheStep) {
  BuildWith(0.5f, 0);
  // The checks that follow run no frame, so the controller has to react within SetValue itself.
  hud.slider->SetValue(2.0f);
  EXPECT_EQ(cameraController->currentZoomStep, 0);
  EXPECT_EQ(hud.zoomText, "3X");
  EXPECT_FLOAT_EQ(cameraController->targetZoom, 3.0f);
  hud.slider->SetValue(0.0f);
  EXPECT_EQ(hud.zoomText, "1X");
  EXPECT_FLOAT_EQ(cameraController->targetZoom, 15.0f);
  cameraController->ZoomIn();
  EXPECT_EQ(cameraController->currentZoomStep, 1);
  EXPECT_FLOAT_EQ(hud.slider->value(), 1.0f);
  cameraController->ZoomOut();
  // The first call goes from step 1 to step 2; this one asks for a step beyond the widest and must
  // leave it at 2.
  cameraController->ZoomOut();
  EXPECT_EQ(cameraController->currentZoomStep, 2);
}

TEST_F(CameraControllerTest, DragUpLowersThePitchByTheFormulaUpToTheLimit) {
  BuildWith(1.0f, 0);
  const float startY = cameraController->targetY;
  Touch(0, {600, 400});
  Move(0, {600, 500});  // up by 100 pixels (screen y grows upwards)
  runtime.RunFrame();
  // 100 pixels x 0.7 x 0.9 is 63 degrees; dragging up lowers the value.
  EXPECT_NEAR(cameraController->targetY, startY - 63.0f, 1e-3f);
  Move(0, {600, 600});
  runtime.RunFrame();
  // Another 63 degrees would pass the limit, so the target stops at -80.
  EXPECT_FLOAT_EQ(cameraController->targetY, -80.0f);
  // Sideways turns the yaw by the width over height ratio.
  const float startX = cameraController->targetX;
  Move(0, {610, 600});
  runtime.RunFrame();
  // 10 pixels x 1920/1080 x 0.7 x 0.9.
  EXPECT_NEAR(cameraController->targetX, startX + 11.2f, 1e-3f);
  // The camera follows.
  InputInjector::EndTouch(0);
  runtime.RunSeconds(2.0f);
  // The Euler angle may read 280 for a pitch of -80, so the difference is taken round the circle.
  EXPECT_NEAR(platform::DeltaAngle(camera->transform().eulerAngles().x, -80.0f), 0.0f, 0.5f);
}

TEST_F(CameraControllerTest, AFingerOnTheFireButtonAimsOneOnAnotherControlDoesNot) {
  BuildWith(1.0f, 0);
  const float startY = cameraController->targetY;
  Touch(0, {1400, 200});  // on the rocket button
  Move(0, {1400, 230});
  runtime.RunFrame();
  EXPECT_FLOAT_EQ(cameraController->targetY, startY);
  InputInjector::EndTouch(0);
  // A frame between the lift and the next touch keeps the two gestures apart.
  runtime.RunFrame();
  Touch(1, {1700, 200});  // on the fire button
  Move(1, {1700, 230});
  runtime.RunFrame();
  EXPECT_NEAR(cameraController->targetY, startY - 18.9f, 1e-3f);  // 30 px x 0.63
}

TEST_F(CameraControllerTest, TwoFingersOneOnTheFireButtonDoNotZoomAndTheFirstAims) {
  BuildWith(1.0f, 0);
  const float startY = cameraController->targetY;
  InputInjector::BeginTouch(0, {1700, 200});  // fire button first
  InputInjector::BeginTouch(1, {600, 500});   // then the open view
  runtime.RunFrame();
  Move(0, {1700, 220});
  Move(1, {300, 900});  // a wide spread that would be a pinch off the controls
  runtime.RunFrame();
  EXPECT_EQ(cameraController->currentZoomStep, 2);
  // The first finger moved 20 pixels, and 20 x 0.63 is 12.6. The second moved 400, which would
  // have driven the pitch to its limit, so this value shows which finger aimed.
  EXPECT_NEAR(cameraController->targetY, startY - 12.6f, 1e-3f)
      << "the finger on the fire button comes first in the touch order";
}

TEST_F(CameraControllerTest, AnUpwardPitchIsKeptSignedNotSnappedToTheLowerLimit) {
  // The camera under the friendly unit looks up at it: Euler x reads about 350.
  BuildWith(1.0f, 0);
  camera->transform().SetPosition({0, -10.5f, -60});
  // The camera was moved by hand after the build, so the aim targets must be taken again. From
  // 10.5 below and 60 away the pitch to the friendly unit is about -9.9 degrees.
  cameraController->SetPath();
  EXPECT_LT(cameraController->targetY, 0.0f);
  EXPECT_GT(cameraController->targetY, -20.0f);
  const float startY = cameraController->targetY;
  Touch(0, {600, 400});
  // One pixel down raises the target by 0.63. A start value left at about 350 would be clamped to
  // 80 instead.
  Move(0, {600, 399});
  runtime.RunFrame();
  EXPECT_NEAR(cameraController->targetY, startY + 0.63f, 1e-3f) << "no jump to +80";
}

TEST_F(CameraControllerTest, LoopingPathWrapsWithoutGrowing) {
  BuildWith(0.5f, 4, true, 40.0f);  // 40 units per second round a 40-unit square
  ASSERT_EQ(cameraController->cameraPathPoints.size(), 4u);
  EXPECT_TRUE(cameraController->isPathMoving);
  runtime.RunSeconds(0.25f);  // 10 units: on the first corner after the start
  EXPECT_EQ(cameraController->currentPathIndex, 1);
  runtime.RunSeconds(0.5f);  // the last segment, back towards the first point
  EXPECT_EQ(cameraController->currentPathIndex, 3);
  // Index 3 is the side from 0, 20, -40 back to 0, 20, -50, which closes the loop without adding a
  // fifth point.
  EXPECT_FLOAT_EQ(cameraController->currentSegmentLength, 10.0f);
  runtime.RunSeconds(10.0f);  // many laps
  EXPECT_EQ(cameraController->cameraPathPoints.size(), 4u);
  const glm::vec3 p = camera->transform().position();
  EXPECT_NEAR(p.y, 20.0f, 1e-3f);
  // The lap count makes the exact place unpredictable, so it is enough that x or z lies on the
  // line of one of the four sides.
  const bool onEdge = std::fabs(p.x) < 1e-2f || std::fabs(p.x - 10) < 1e-2f ||
                      std::fabs(p.z + 50) < 1e-2f || std::fabs(p.z + 40) < 1e-2f;
  EXPECT_TRUE(onEdge) << p.x << " " << p.z;
  cameraController->StopPath();
  runtime.RunSeconds(0.5f);
  EXPECT_EQ(camera->transform().position(), p) << "halted in place";
}

// A speed far beyond any level's (the loader refuses it; a path built in code need not) must
// not turn one frame into a walk of 1e29 segments.
TEST_F(CameraControllerTest, AbsurdPathSpeedFinishesTheFrameOnThePath) {
  BuildWith(0.5f, 4, true, 1e30f);
  for (float speed : {1e30f, INFINITY}) {
    SCOPED_TRACE(speed);
    // Infinity is tried as well, because a remainder taken of it is not a number; the finite
    // checks below would catch that.
    cameraController->pathMoveSpeed = speed;
    runtime.RunSeconds(0.1f);
    const glm::vec3 p = camera->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z)) << p.x << " " << p.z;
    EXPECT_NEAR(p.y, 20.0f, 1e-3f);
  }
}

TEST_F(CameraControllerTest, PathWithoutLoopStopsOnItsLastPoint) {
  BuildWith(0.5f, 3, false, 40.0f);
  // Two sides of 10 at 40 units per second take 0.5 s, so 2 s leaves ample time to overrun the
  // end. The exact comparison below needs the camera to land on the last point itself.
  runtime.RunSeconds(2.0f);
  EXPECT_FALSE(cameraController->isPathMoving);
  EXPECT_EQ(camera->transform().position(), glm::vec3(10, 20, -40));
}

TEST_F(CameraControllerTest, FewerThanTwoPointsKeepsThePlaceAndLooksAtTheFriendly) {
  BuildWith(0.5f, 1);
  EXPECT_FALSE(cameraController->isPathMoving);
  // One point makes no segment, so the camera stays where Build placed it rather than jumping to
  // the point.
  EXPECT_EQ(camera->transform().position(), glm::vec3(0, 10, -60));
  const glm::vec3 toFriendly =
      glm::normalize(friendly->transform().position() - glm::vec3(0, 10, -60));
  EXPECT_NEAR(glm::dot(camera->transform().forward(), toFriendly), 1.0f, 1e-4f);
}

TEST_F(CameraControllerTest, NothingMovesBeforeTheLevelStarts) {
  BuildWith(1.0f, 4, true, 40.0f);
  // BuildWith has already started the level and the path is running, so clearing the flag here
  // must freeze both the path and the aim.
  level->gameStarted = false;
  const glm::vec3 p = camera->transform().position();
  const float y = cameraController->targetY;
  Touch(0, {600, 400});
  Move(0, {600, 500});
  runtime.RunSeconds(0.5f);
  EXPECT_EQ(camera->transform().position(), p);
  EXPECT_FLOAT_EQ(cameraController->targetY, y);
}

}  // namespace
}  // namespace kestrel::testing

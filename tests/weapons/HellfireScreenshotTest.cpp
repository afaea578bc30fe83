// The heavy weapon on the desktop front-end, drawn with software OpenGL: while a hellfire is in
// the air the picture shows the green laser beam, its marker where it strikes and the hellfire
// itself. CTest runs it under Xvfb.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "combat/LevelHandler.h"
#include "enemies/Enemy.h"
#include "hud/GameMenuHandler.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/present/LineRenderer.h"
#include "platform/tween/TweenManager.h"
#include "sim/Autopilot.h"
#include "sim/FightSimulation.h"
#include "tests/platform/desktop/ScreenshotSupport.h"
#include "weapons/CameraController.h"
#include "weapons/DroneWeaponsController.h"
#include "weapons/FireLaserControl.h"
#include "weapons/LaserController.h"

namespace kestrel {
namespace {

using screen::Difference;
using screen::Picture;
using screen::Rgb;

// Whether any pixel within `radius` of the point is plainly green.
bool GreenNear(const Picture& picture, glm::vec2 p, int radius) {
  // The window is a square of 2 × radius + 1 pixels a side, so a radius of 4 looks at 81 pixels,
  // corners included. One green pixel is enough, which absorbs small rounding differences between
  // the projected point and the drawn line.
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const Rgb c = picture.At(static_cast<int>(p.x) + dx, static_cast<int>(p.y) + dy);
      // Green must be bright and also lead both other channels, so white and grey do not count.
      // (100, 160, 90) passes with leads of 60 and 70; (120, 160, 90) fails, as 160 is not above
      // 170.
      if (c.g > 120 && c.g > c.r + 50 && c.g > c.b + 50)
        return true;
    }
  }
  return false;
}

// Starts a real fight, fires one hellfire, fixes the camera on open ground and then compares world
// positions, projected to the screen, with the pixels of a single saved frame.
TEST(HellfireScreenshotTest, ShowsTheBeamTheMarkerAndTheHellfire) {
  platform::SetLogEcho(false);
  platform::ScopedTempDataFolder folder;
  auto created = screen::CreateScreenApp();
  ASSERT_TRUE(created.ok()) << created.error().message;
  std::unique_ptr<platform::DesktopApp> app = std::move(created).value();
  platform::TweenManager tweens(app->engine());
  FightOptions options;
  options.level = 2;
  options.guns = std::array<int32_t, 3>{5, 3, 2};
  options.contentFolder = std::string(KESTREL_SOURCE_DIR) + "/content";
  options.privateDataFolder = false;
  ASSERT_TRUE(PrepareFight(app->engine(), options).ok());
  // 480 frames, eight seconds of play, pass before the shot.
  for (int i = 0; i < 60 * 8; ++i) app->RunFrame(1.0f / 60.0f);

  LevelHandler* level = LevelHandler::instance();
  GameMenuHandler* hud = GameMenuHandler::instance();
  DroneWeaponsController* weapons = DroneWeaponsController::instance();
  ASSERT_TRUE(level != nullptr && hud != nullptr && weapons != nullptr);
  // An empty gun is raised to one round and a fuller one keeps its count. With the timer flag
  // cleared as well, the shot does not depend on what the eight seconds of play have used up.
  level->largeGun = std::max(level->largeGun, 1);
  hud->isHellFireTimerRunning = false;
  weapons->HellFireShoot();
  LaserController* laser = LaserController::instance();
  ASSERT_NE(laser, nullptr);
  FireLaserControl* hellfire = laser->activeMissile.Get();
  ASSERT_NE(hellfire, nullptr) << "the new hellfire took the laser";
  // Hold the aim still on open ground near the unit, so that the marker lies clear of it.
  platform::FindObjectOfType<Autopilot>()->SetEnabled(false);
  platform::GameObject* camObject = &platform::Camera::main()->gameObject();
  // The controller goes off before the pose is read, so that it cannot turn the camera away from
  // the point chosen below.
  camObject->GetComponent<CameraController>()->SetEnabled(false);
  const glm::vec3 eye = camObject->transform().position();
  const glm::vec3 ahead = camObject->transform().forward();
  bool aimed = false;
  // Tries 2 to 6 degrees to both sides about the vertical axis, smallest angle first: at most ten
  // directions.
  for (float yaw = 2.0f; yaw <= 6.0f && !aimed; yaw += 1.0f) {
    for (float sign : {1.0f, -1.0f}) {
      const glm::vec3 dir = glm::angleAxis(glm::radians(yaw * sign), glm::vec3(0, 1, 0)) * ahead;
      platform::RaycastHit hit;
      if (!platform::Physics::Raycast(eye, dir, hit, 500.0f, laser->hitLayers))
        continue;
      // Two conditions: the ray must not end on an enemy's own collider, and the point it strikes
      // must lie more than 6 units from every enemy's position.
      bool clear = hit.collider->gameObject().GetComponentInParent<Enemy>() == nullptr;
      for (Enemy* e : platform::FindObjectsOfType<Enemy>())
        clear = clear && glm::distance(e->transform().position(), hit.point) > 6.0f;
      if (clear) {
        camObject->transform().LookAt(hit.point);
        aimed = true;
        // This leaves the inner loop alone; the outer one stops on the aimed flag, so the first
        // clear point is kept.
        break;
      }
    }
  }
  ASSERT_TRUE(aimed) << "open ground beside the unit";
  const glm::vec2 size = app->drawableSize();
  bool inView = false;
  for (int i = 0; i < 150 && !inView; ++i) {
    app->RunFrame(1.0f / 60.0f);
    const glm::vec3 s =
        platform::Camera::main()->WorldToScreenPoint(hellfire->transform().position());
    // At least 41 frames run, and at most 150, or 2.5 seconds. The loop ends once the hellfire is
    // in front of the camera and more than 20 pixels inside each edge.
    inView = i >= 40 && s.z > 0 && s.x > 20 && s.y > 20 && s.x < size.x - 20 && s.y < size.y - 20;
  }
  ASSERT_TRUE(app->SaveScreenshot("hellfire_screenshot.png").ok());
  // No frame runs after this, so the positions projected below belong to the same moment as the
  // picture.
  const Picture picture(*app);
  platform::Camera* cam = platform::Camera::main();
  ASSERT_NE(cam, nullptr);
  auto screen = [cam](const glm::vec3& world) {
    const glm::vec3 s = cam->WorldToScreenPoint(world);
    return glm::vec2(s.x, s.y);
  };

  ASSERT_TRUE(laser->LaserLine->activeSelf());
  const auto* line = laser->LaserLine->GetComponent<platform::LineRenderer>();
  const glm::vec3 a = line->GetPosition(0), b = line->GetPosition(1);
  // Samples are taken along the beam in world space: on a beam 100 units long, 5 and 50 units from
  // its start.
  EXPECT_TRUE(GreenNear(picture, screen(a + (b - a) * 0.05f), 4)) << "the beam near the drone";
  EXPECT_TRUE(GreenNear(picture, screen(a + (b - a) * 0.5f), 4)) << "the beam half way";

  platform::GameObject* marker = laser->targetIndicator.Get();
  ASSERT_NE(marker, nullptr);
  ASSERT_TRUE(marker->activeSelf()) << "the beam strikes the ground under the aim";
  // Anywhere on the marker just above where the beam strikes: which of its sides the sun lights
  // depends on the sun, not on the marker.
  EXPECT_TRUE(GreenNear(picture, screen(marker->transform().position() + glm::vec3(0, 0.2f, 0)), 6))
      << "the marker";

  const glm::vec2 h = screen(hellfire->transform().position());
  // The search for a frame with the hellfire in view may have run out, so its position is checked
  // before pixels are read there.
  ASSERT_TRUE(h.x >= 0 && h.y >= 0 && h.x < 1280 && h.y < 720) << "the hellfire is in view";
  // A pixel 30 away on both axes stands for the background. One of the 49 pixels around the
  // hellfire has to differ from it by more than 40.
  const Rgb around = picture.At(static_cast<int>(h.x) + 30, static_cast<int>(h.y) + 30);
  int differing = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx)
      differing += Difference(picture.At(int(h.x) + dx, int(h.y) + dy), around) > 40 ? 1 : 0;
  EXPECT_GT(differing, 0) << "the hellfire is drawn";
}

}  // namespace
}  // namespace kestrel

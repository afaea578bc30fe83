/*
 * Checks how a vehicle controller turns its situation into pedal, steering and torque values, how
 * skid marks are stored and drawn, and how a whole tank behaves on simulated ground. The rule
 * tests set the controller's fields by hand and call its calculations without running a frame. The
 * driving tests build a hull with wheel models, give it a route and let the runtime step the
 * physics. Skid marks form a strip because each call passes on the index the previous call
 * returned. The last test drives nothing and only loads faulty content.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "enemies/SkidmarkSystem.h"
#include "enemies/VehicleController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/input/InputInjector.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "tests/enemies/FightSupport.h"

namespace kestrel {
namespace {

using platform::GameObject;

// ---- The AI's rules and the torque split, on a controller that is never started. ----

class VehicleRules : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared, so the runtime has to stand above the
  // car, whose initialiser already creates an object.
  platform::HeadlessRuntime runtime;
  VehicleController* car = platform::CreateObject("Car")->AddComponent<VehicleController>();
};

TEST_F(VehicleRules, AiSpeedAndSteeringFollowTheCruiseAndConstantSpeedRules) {
  struct Case {
    const char* what;
    bool constant;
    float speed, angle, distance, avoidance;
    // The values run motor, brake, handbrake, steer. The loop below compares all but the
    // handbrake.
    DriveInput expected;
  };
  // Steering is the angle over 30 plus the avoidance, held within -1 to 1: 3 degrees with -0.8
  // gives 0.1 - 0.8 = -0.7, and 60 degrees with -0.5 gives 1.5, cut to 1. That 3-degree case also
  // gets half motor, so steering caused by avoidance slows the car just as a sharp waypoint angle
  // does.
  const Case cases[] = {
      {"brakes 5 before a waypoint at 40 of 60", false, 40, 0, 5, 0, {0, 0.5f, 0, 0}},
      {"creeps in when slow enough near it", false, 20, 0, 5, 0, {0.3f, 0, 0, 0}},
      {"full motor below cruise", false, 20, 0, 50, 0, {1, 0, 0, 0}},
      {"half motor at cruise", false, 70, 0, 50, 0, {0.5f, 0, 0, 0}},
      {"sharp turn halves the motor", false, 20, 20, 50, 0, {0.5f, 0, 0, 20.0f / 30.0f}},
      {"a waypoint 60 deg off: 0.3 and full steer", false, 20, 60, 50, -0.5f, {0.3f, 0, 0, 1}},
      {"and to the left", false, 20, -60, 50, 0, {0.3f, 0, 0, -1}},
      {"avoidance adds to steering", false, 20, 3, 50, -0.8f, {0.5f, 0, 0, -0.7f}},
      {"constant speed within 5 holds 0.5", true, 22, 0, 50, 0, {0.5f, 0, 0, 0}},
      {"constant speed far below accelerates", true, 10, 0, 50, 0, {0.75f, 0, 0, 0}},
      {"constant speed far above brakes", true, 55, 0, 50, 0, {0, 1, 0, 0}},
  };
  // All cases share one car, so each sets both fields the rules read and nothing carries over from
  // the case before.
  for (const Case& c : cases) {
    car->useConstantSpeed = c.constant;
    car->currentSpeed = c.speed;
    const DriveInput in = car->AiSteerAndSpeed(c.angle, c.distance, c.avoidance);
    EXPECT_FLOAT_EQ(in.motor, c.expected.motor) << c.what;
    EXPECT_FLOAT_EQ(in.brake, c.expected.brake) << c.what;
    EXPECT_NEAR(in.steer, c.expected.steer, 1e-6f) << c.what;
  }
}

TEST_F(VehicleRules, TorqueFollowsTheDriveTypeAndTheBrakesAddTheHandbrake) {
  const std::array<bool, 4> all{true, true, true, true};
  car->currentSpeed = 75.0f;  // half of maxSpeed 150: half the torque
  WheelTorques t = car->Torques({1, 0, 0, 0}, 4, all);
  // The torque is shared among the driven wheels: at half speed 400 in total, which is 200 on each
  // of two wheels or 100 on each of four.
  EXPECT_EQ(t.motor, (std::array<float, 4>{0, 0, 200, 200}));
  car->driveType = DriveType::AllWheelDrive;
  t = car->Torques({1, 0, 0, 0}, 4, all);
  EXPECT_EQ(t.motor, (std::array<float, 4>{100, 100, 100, 100}));
  car->driveType = DriveType::FrontWheelDrive;
  t = car->Torques({1, 0, 0, 0}, 4, all);
  EXPECT_EQ(t.motor, (std::array<float, 4>{200, 200, 0, 0}));
  // The booster replaces the speed factor.
  car->boost = true;
  car->boostAmount = 2.0f;
  // At half speed a front wheel got 200, so the full share is 400, and a boost of 2 makes it 800.
  // Had the speed factor still applied, the result would be 400.
  EXPECT_EQ(car->Torques({1, 0, 0, 0}, 4, all).motor[VehicleController::FL], 800.0f);

  t = car->Torques({0, 1, 1, 0}, 4, all);
  // The foot brake puts 3000 on every wheel and the handbrake adds 6000 on the rear pair only. The
  // boost left on from above does not change the brakes.
  EXPECT_EQ(t.brake, (std::array<float, 4>{3000, 3000, 9000, 9000}));
  EXPECT_FALSE(t.fullBrakes);

  // One wheel on the ground, or the destination reached: full brakes, no motor.
  t = car->Torques({1, 0, 0, 0}, 1, all);
  EXPECT_TRUE(t.fullBrakes);
  EXPECT_EQ(t.motor, (std::array<float, 4>{}));
  EXPECT_EQ(t.brake, (std::array<float, 4>{3000, 3000, 3000, 3000}));
  // All four wheels are on the ground in this call, so the full brakes can only come from the
  // reached destination.
  car->hasReachedDestination = true;
  EXPECT_TRUE(car->Torques({1, 0, 0, 0}, 4, all).fullBrakes);

  // A missing wheel gets nothing.
  car->hasReachedDestination = false;
  car->driveType = DriveType::AllWheelDrive;
  // Motor and brake are both pressed so that the missing wheel has to be left out of each. Two
  // wheels on the ground are enough to keep the motor, as the front right wheel shows.
  t = car->Torques({1, 1, 0, 0}, 2, {false, true, true, true});
  EXPECT_EQ(t.motor[VehicleController::FL], 0.0f);
  EXPECT_EQ(t.brake[VehicleController::FL], 0.0f);
  EXPECT_GT(t.motor[VehicleController::FR], 0.0f);
}

TEST_F(VehicleRules, ChangingTheRouteStartsItAgainFromTheFirstPoint) {
  GameObject* a = platform::CreateObject("A");
  GameObject* b = platform::CreateObject("B");
  const platform::Handle<GameObject> route[] = {a, b};
  car->SetWaypoints(route);
  EXPECT_TRUE(car->isNavigating);
  car->currentWaypointIndex = 1;
  // Index 1 would lie past the end of this one-point route, so setting a route has to put the
  // index back to 0.
  car->SetWaypoints(std::span(route, 1));
  EXPECT_EQ(car->GetCurrentWaypointIndex(), 0);
  car->currentWaypointIndex = 1;
  car->ClearWaypoints();
  EXPECT_EQ(car->GetCurrentWaypointIndex(), 0);
  car->StartNavigation();  // nothing to drive to
  EXPECT_TRUE(car->waypoints.empty());
}

// ---- Skid marks. ----

class SkidMarks : public ::testing::Test {
 protected:
  platform::HeadlessRuntime runtime;
  SkidmarkSystem* marks = platform::CreateObject("Skids")->AddComponent<SkidmarkSystem>();
};

TEST_F(SkidMarks, ThreeMarksOfOneStripMakeFourTriangles) {
  EXPECT_EQ(SkidmarkSystem::Instance(), marks);
  const glm::vec3 up(0, 1, 0);
  // The last argument is the index of the mark to continue from, and -1 starts a new strip. The
  // result is the new mark's own index, to be passed to the next call.
  const int32_t a = marks->AddMark({0, 0, 0}, up, 0.5f, -1);
  const int32_t b = marks->AddMark({0, 0, 1}, up, 0.5f, a);
  const int32_t c = marks->AddMark({0, 0, 2}, up, 0.5f, b);
  EXPECT_EQ(c, 2);
  ASSERT_EQ(marks->vertices().size(), 6u);
  // Mark m owns vertices 2m and 2m + 1, and each link to an earlier mark adds a quad of two
  // triangles. Marks 0 and 1 give {0, 1, 2} and {1, 3, 2}; three marks have two links, hence four
  // triangles.
  const std::vector<glm::uvec3> expected = {{0, 1, 2}, {1, 3, 2}, {2, 3, 4}, {3, 5, 4}};
  EXPECT_EQ(marks->Triangles(), expected);
  // A continuing mark spans markWidth to each side of its heading; a strip start on flat ground
  // has no heading to span.
  EXPECT_NEAR(glm::distance(marks->vertices()[2], marks->vertices()[3]), 0.5f, 1e-5f);
  EXPECT_EQ(marks->vertices()[0], marks->vertices()[1]);
  EXPECT_EQ(marks->uvs()[5], glm::vec2(1, 2));

  // A strength of 0.01 is too faint to leave a mark: the call returns -1 and stores nothing.
  // Passed on as the previous index, that -1 makes the next mark start a new strip.
  EXPECT_EQ(marks->AddMark({0, 0, 3}, up, 0.01f, c), -1);
  EXPECT_EQ(marks->markCount(), 3);
  // An index naming no mark starts a new strip rather than reading past the marks.
  EXPECT_EQ(marks->AddMark({0, 0, 4}, up, 0.5f, 77), 3);
  EXPECT_EQ(marks->mark(3).lastIndex, -1);
  EXPECT_EQ(marks->Triangles().size(), 4u);
}

TEST_F(SkidMarks, ALongFightRecyclesTheOldestMarksAndCutsTheirStrips) {
  marks->SetCapacity(4);
  const glm::vec3 up(0, 1, 0);
  int32_t last = -1;
  // Once the four slots are full, mark i overwrites slot i % 4, so the tenth mark, i = 9, lands in
  // slot 1.
  for (int i = 0; i < 10; ++i) last = marks->AddMark({0, 0, float(i)}, up, 0.5f, last);
  EXPECT_EQ(marks->markCount(), 4);
  EXPECT_EQ(marks->vertices().size(), 8u);
  // The index buffer keeps six entries for every slot, 4 * 6 = 24, including the slot whose strip
  // was cut. Triangles() leaves that one out and returns three quads, 18 indices.
  EXPECT_EQ(marks->indices().size(), 24u);
  // Marks 6..9 remain in slots 2, 3, 0, 1; mark 6 lost its link to the recycled mark 5.
  EXPECT_EQ(last, 1);
  // Slot 1, where mark 5 was, now holds mark 9. If the link stayed, a quad would stretch three
  // units from mark 6 to mark 9.
  EXPECT_EQ(marks->mark(2).lastIndex, -1);
  EXPECT_EQ(marks->mark(3).lastIndex, 2);
  EXPECT_EQ(marks->mark(1).lastIndex, 0);
  for (const glm::uvec3& t : marks->Triangles()) {
    for (int k = 0; k < 3; ++k) {
      // No quad stretches further than one mark spacing.
      const glm::vec3 p = marks->vertices()[t[k]];
      const glm::vec3 q = marks->vertices()[t[(k + 1) % 3]];
      // Marks lie 1 apart and are 0.5 wide, so the longest proper edge is the diagonal, about
      // 1.12.
      EXPECT_LE(glm::distance(p, q), 1.2f);
    }
  }
  EXPECT_EQ(marks->Triangles().size(), 6u);
}

// The drawn mesh follows the marks through recycling: the same triangles (a cut strip's quad
// gone from it too), its vertices just above the marks, darker for harder braking.
TEST_F(SkidMarks, TheDrawnMeshMirrorsTheMarksThroughRecycling) {
  marks->SetCapacity(4);
  const glm::vec3 up(0, 1, 0);
  int32_t last = -1;
  for (int i = 0; i < 10; ++i)
    last = marks->AddMark({0, 0, float(i)}, up, i == 9 ? 0.2f : 0.9f, last);
  ASSERT_NE(marks->meshObject(), nullptr);
  const auto* mesh = marks->meshObject()->GetComponent<platform::DynamicMesh>();
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->vertexCount(), 8u);
  ASSERT_EQ(mesh->indexCount(), 24u);
  std::vector<glm::uvec3> drawn;
  for (size_t at = 0; at < mesh->indexCount(); at += 3) {
    const glm::uvec3 t(mesh->indices()[at], mesh->indices()[at + 1], mesh->indices()[at + 2]);
    // A cut quad stays in the mesh as triangles whose three indices are equal. They cover no area,
    // so they are skipped before comparing.
    if (t.x != t.y || t.y != t.z)
      drawn.push_back(t);
  }
  EXPECT_EQ(drawn, marks->Triangles());
  for (size_t v = 0; v < 8; ++v) {
    const glm::vec3 lift = mesh->positions()[v] - marks->vertices()[v];
    EXPECT_GT(lift.y, 0.0f);
    EXPECT_LT(lift.y, 0.1f);
  }
  // The last mark (slot 1, vertices 2 and 3) was a light one.
  EXPECT_LT(mesh->colors()[2].a, mesh->colors()[0].a * 0.5f);
  EXPECT_GT(mesh->colors()[0].a, 0.5f);
}

// ---- Driving on the physics engine. ----

// A 2500 kg tank over gently rolling ground, its wheel models under the hull.
class Driving : public ::testing::Test {
 protected:
  Driving() {
    // Physics settings are shared by the whole process, so they are reset here and again in the
    // destructor to keep tests from affecting each other.
    platform::Physics::ResetSettings();
    auto field = std::make_shared<platform::HeightField>();
    // 81 samples make 80 cells over 320 units, one height every 4 units. Moving the object by -160
    // puts the middle of the ground at the origin, where the tanks start.
    field->samplesX = field->samplesZ = 81;
    field->size = glm::vec3(320, 0, 320);
    for (int j = 0; j < 81; ++j) {
      for (int i = 0; i < 81; ++i)
        field->heights.push_back(1.5f * std::sin(i * 0.2f) * std::cos(j * 0.15f));
    }
    terrain = platform::CreateObject("Ground");
    terrain->transform().SetPosition({-160, 0, -160});
    terrain->AddComponent<platform::TerrainCollider>()->SetHeightField(field);
  }
  ~Driving() override { platform::Physics::ResetSettings(); }

  float Ground(float x, float z) {
    return terrain->GetComponent<platform::TerrainCollider>()->SampleHeight({x, 0, z});
  }

  VehicleController* Tank(glm::vec3 at, bool frontRight = true, bool rearRight = true) {
    // The height passed in is ignored: the tank is set 1.2 above the ground at its x and z, so it
    // drops onto its wheels.
    at.y = Ground(at.x, at.z) + 1.2f;
    GameObject* tank = platform::CreateObject("Tank");
    tank->transform().SetPosition(at);
    auto* box = tank->AddComponent<platform::BoxCollider>();
    box->SetSize({3, 1.2f, 5});
    box->SetCenter({0, 0.4f, 0});
    // The wheel models are assigned only after the controller is added, so it has to pick them up
    // once frames run, not on creation.
    auto* car = tank->AddComponent<VehicleController>();
    car->controlMode = ControlMode::AI;
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    const glm::vec3 spots[4] = {
        {-1.3f, -0.1f, 1.8f}, {1.3f, -0.1f, 1.8f}, {-1.3f, -0.1f, -1.8f}, {1.3f, -0.1f, -1.8f}};
    platform::Handle<GameObject>* models[4] = {&car->frontLeftMesh, &car->frontRightMesh,
                                               &car->rearLeftMesh, &car->rearRightMesh};
    for (int i = 0; i < 4; ++i) {
      // A skipped wheel leaves its handle on the controller empty, which is how the tests below
      // make a wheel missing.
      if ((i == 1 && !frontRight) || (i == 3 && !rearRight))
        continue;
      GameObject* m = platform::CreateObject(names[i], &tank->transform());
      m->transform().SetLocalPosition(spots[i]);
      *models[i] = m;
    }
    return car;
  }

  std::vector<platform::Handle<GameObject>> Route(const std::vector<glm::vec2>& xz) {
    std::vector<platform::Handle<GameObject>> route;
    for (const glm::vec2& p : xz) {
      GameObject* point = platform::CreateObject("Point");
      // The route is given as x and z, so p.y is the z coordinate here and the height comes from
      // the ground.
      point->transform().SetPosition({p.x, Ground(p.x, p.y) + 0.5f, p.y});
      route.emplace_back(point);
    }
    return route;
  }

  // One frame is 0.02 seconds, so limits written as 60 * 50 are frame counts that stand for 60
  // seconds.
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  GameObject* terrain = nullptr;
};

TEST_F(Driving, ATankDrivesItsPathOverTheGroundAndHoldsAtTheEnd) {
  SkidmarkSystem* marks = platform::CreateObject("Skids")->AddComponent<SkidmarkSystem>();
  VehicleController* car = Tank({0, 0, 0});
  const auto route = Route({{0, 0}, {0, 40}, {25, 70}, {25, 105}});
  car->SetWaypoints(route);
  runtime.RunFrames(2);
  // The first point lies under the tank: it heads for the second at once.
  EXPECT_EQ(car->GetCurrentWaypointIndex(), 1);
  ASSERT_NE(car->wheel(VehicleController::RL), nullptr);
  // The controller builds its own wheel object, named after the model, and hides the original
  // model.
  EXPECT_EQ(car->wheel(VehicleController::RL)->gameObject().name(), "RL_Wheel_Container");
  EXPECT_EQ(car->wheel(VehicleController::RL)->gameObject().layer(), 12);
  EXPECT_FALSE(car->rearLeftMesh.Get()->activeSelf());

  ASSERT_TRUE(runtime.RunUntil([&] { return car->HasReachedDestination(); }, 60 * 50));
  const glm::vec3 end = route.back().Get()->transform().position();
  const glm::vec3 at = car->transform().position();
  // Only x and z are compared, because the tank's origin and the route point sit at different
  // heights above the ground.
  EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(end.x, end.z)), 6.0f);
  runtime.RunSeconds(3.0f);
  const glm::vec3 held = car->transform().position();
  EXPECT_LT(car->GetSpeedKMH(), 1.0f);
  EXPECT_GT(car->transform().up().y, 0.95f) << "the anti-roll bars keep it upright";
  runtime.RunSeconds(2.0f);
  // The ground slopes, so a parked tank whose brakes did not hold would creep away during these
  // two seconds.
  EXPECT_LT(glm::distance(car->transform().position(), held), 0.15f);
  // Parked, it lays no more marks, even with a player holding the brake key on the desktop.
  const int32_t laid = marks->markCount();
  platform::InputInjector::PressKey(platform::KeyCode::S);
  runtime.RunSeconds(1.0f);
  platform::InputInjector::ReleaseKey(platform::KeyCode::S);
  EXPECT_EQ(marks->markCount(), laid);
}

TEST_F(Driving, AMissingFrontWheelIsSkippedAndCountsAsOffTheGround) {
  platform::LogCapture log;
  platform::CreateObject("Skids")->AddComponent<SkidmarkSystem>();
  VehicleController* car = Tank({0, 0, 0}, /*frontRight=*/false);
  // With marks on for all wheels, the front ones take part as well, so the skid code also has to
  // cope with the missing wheel.
  car->addAllWheelsSkid = true;
  const auto route = Route({{0, 0}, {0, 30}});
  car->SetWaypoints(route);
  ASSERT_TRUE(runtime.RunUntil([&] { return car->HasReachedDestination(); }, 30 * 50));
  runtime.RunSeconds(2.0f);
  EXPECT_EQ(car->wheel(VehicleController::FR), nullptr);
  EXPECT_EQ(car->visual(VehicleController::FR), nullptr);
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0);
  EXPECT_GT(car->transform().position().z, 20.0f);
}

TEST_F(Driving, AMissingRearWheelSwitchesTheControllerOff) {
  platform::LogCapture log;
  VehicleController* car = Tank({0, 0, 0}, true, /*rearRight=*/false);
  car->SetWaypoints(Route({{0, 0}, {0, 30}}));
  runtime.RunSeconds(2.0f);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Rear wheels are required."));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "SkidmarkSystem not found!"));
  EXPECT_FALSE(car->enabled());
  // The start is on a slope and the tank first settles, so a little movement is allowed; the
  // waypoint is 30 away.
  EXPECT_LT(std::fabs(car->transform().position().z), 2.0f) << "it does not drive off";
  EXPECT_EQ(car->wheel(VehicleController::RR), nullptr);
}

TEST_F(Driving, AnIndexPastTheRouteMeansTheEndOfIt) {
  VehicleController* car = Tank({0, 0, 0});
  car->SetWaypoints(Route({{0, 0}, {0, 60}}));
  runtime.RunFrames(2);
  car->currentWaypointIndex = 7;  // a route shortened under it
  runtime.RunFrames(1);
  EXPECT_TRUE(car->HasReachedDestination());
  EXPECT_FALSE(car->isNavigating);
  car->loopWaypoints = true;
  car->StartNavigation();
  // Index 2 is just past this two-point route. With looping on it wraps to 0, and since the tank
  // has hardly moved from the first point, the same frame goes on to 1.
  car->currentWaypointIndex = 2;
  runtime.RunFrames(1);
  EXPECT_FALSE(car->HasReachedDestination()) << "a looping route starts again";
  EXPECT_EQ(car->GetCurrentWaypointIndex(), 1) << "the first point lies under it";
}

TEST(VehicleContent, ZeroTopSpeedOrSuspensionTravelIsRefusedAtLoad) {
  platform::SetLogEcho(false);
  // The loader has to know the VehicleController type before it can check the type's fields, so
  // registration comes before loading.
  test::RegisterEverything();
  platform::HeadlessRuntime runtime;
  for (const char* field : {"maxSpeed", "suspensionDistance"}) {
    // The field name is also part of the template name, so the two documents define different
    // templates, BadmaxSpeed and BadsuspensionDistance.
    const auto doc = platform::Json::parse(std::string(R"({"templates": [{"name": "Bad)") + field +
                                           R"(", "components": [{"type": "VehicleController",
        "fields": {")" + field + R"(": 0}}]}]})");
    const platform::ContentErrors errors =
        platform::TemplateLibrary::Instance().LoadDocument(doc, "vehicles.json");
    ASSERT_EQ(errors.size(), 1u) << field;
    EXPECT_EQ(errors[0].file, "vehicles.json");
    EXPECT_NE(errors[0].ToString().find(field), std::string::npos) << errors[0].ToString();
  }
  platform::SetLogEcho(true);
}

}  // namespace
}  // namespace kestrel

#include "PhysicsFixture.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestrel::platform::testing {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, BallComesToRestOnABoxWithOneEnterAtTheContactPoint) {
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  auto* groundLog = ground->AddComponent<ContactLog>();
  GameObject* ball = Ball("Ball", {1, 2.5f, 2}, 0.5f);
  auto* ballLog = ball->AddComponent<ContactLog>();

  runtime.RunSeconds(4.0f);

  const glm::vec3 p = ball->transform().position();
  EXPECT_NEAR(p.y, 0.5f, 0.02f);
  EXPECT_NEAR(p.x, 1.0f, 1e-3f);
  EXPECT_NEAR(p.z, 2.0f, 1e-3f);
  EXPECT_LT(glm::length(Body(ball)->velocity()), 0.05f);

  ASSERT_EQ(ballLog->Count("CollisionEnter"), 1);
  EXPECT_EQ(ballLog->Count("CollisionExit"), 0);
  EXPECT_GT(ballLog->Count("CollisionStay"), 10);
  const Collision& hit = ballLog->entries.front().collision;
  EXPECT_EQ(ballLog->entries.front().what, "CollisionEnter");
  ASSERT_GE(hit.contactCount(), 1);
  const ContactPoint& cp = hit.GetContact(0);
  EXPECT_NEAR(cp.point.x, 1.0f, 0.05f);
  EXPECT_NEAR(cp.point.y, 0.0f, 0.05f);
  EXPECT_NEAR(cp.point.z, 2.0f, 0.05f);
  EXPECT_NEAR(cp.normal.y, 1.0f, 1e-3f);  // from the ground towards the ball
  EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_EQ(hit.gameObject, ground);
  EXPECT_EQ(cp.thisCollider, ball->GetComponent<Collider>());
  // Falling 2 units: about 6.3 units per second, seen by the ball as the ground coming up.
  EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2.0f * 9.81f * 2.0f), 0.4f);

  // The ground hears the same contact from its side.
  ASSERT_EQ(groundLog->Count("CollisionEnter"), 1);
  const Collision& seen = groundLog->entries.front().collision;
  EXPECT_EQ(seen.rigidbody, Body(ball));
  EXPECT_NEAR(seen.GetContact(0).normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(seen.relativeVelocity.y, -hit.relativeVelocity.y, 1e-4f);
}

TEST_F(ContactTest, FastBodyDoesNotPassThroughAThinWallWithContinuousDetection) {
  struct Case {
    CollisionDetectionMode mode;
    bool stopped;
    int others;  // colliders elsewhere: a larger world sweeps another way
  };
  // The discrete case shows the set-up really does tunnel without sweeping.
  for (const Case c : {Case{CollisionDetectionMode::Continuous, true, 0},
                       Case{CollisionDetectionMode::Continuous, true, 200},
                       Case{CollisionDetectionMode::Discrete, false, 0}}) {
    SCOPED_TRACE(c.others);
    std::vector<GameObject*> others;
    for (int i = 0; i < c.others; ++i) others.push_back(Box("Post", {50.0f + i, 0, 0}, {1, 1, 1}));
    GameObject* wall = Box("Wall", {0, 0, 10}, {4, 4, 0.2f});
    GameObject* shot = Ball("Shot", {0, 0, 0}, 0.1f);
    Rigidbody* rb = Body(shot);
    rb->SetUseGravity(false);
    rb->SetCollisionDetectionMode(c.mode);
    rb->SetVelocity({0, 0, 300});
    auto* log = shot->AddComponent<ContactLog>();
    runtime.RunSeconds(0.5f);
    if (c.stopped) {
      EXPECT_LT(shot->transform().position().z, 10.0f);
      EXPECT_EQ(log->Count("CollisionEnter"), 1);
    } else {
      EXPECT_GT(shot->transform().position().z, 10.0f);
    }
    Destroy(wall);
    Destroy(shot);
    for (GameObject* o : others) Destroy(o);
    runtime.RunFrame();
  }
}

TEST_F(ContactTest, FastBodyIsStoppedByAKinematicWallThatMovesIntoItsPathThatStep) {
  // The wall jumps in front of the shot in the very step the shot would pass it: the sweep
  // before the solve still sees the wall's old place, only the one before moving the shot
  // knows the new one.
  GameObject* wall = Box("Wall", {50, 0, 9}, {4, 4, 0.2f});
  Rigidbody* k = wall->AddComponent<Rigidbody>();
  k->SetIsKinematic(true);
  GameObject* shot = Ball("Shot", {0, 0, 0}, 0.1f);
  Rigidbody* rb = Body(shot);
  rb->SetUseGravity(false);
  rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
  rb->SetVelocity({0, 0, 300});
  auto* log = shot->AddComponent<ContactLog>();
  runtime.RunFrame();
  ASSERT_NEAR(shot->transform().position().z, 6.0f, 1e-3f);

  wall->transform().SetPosition({0, 0, 9});
  runtime.RunFrame();
  EXPECT_LT(shot->transform().position().z, 9.0f);
  runtime.RunSeconds(0.2f);
  EXPECT_LT(shot->transform().position().z, 9.0f);
  EXPECT_EQ(log->Transitions().front(), "CollisionEnter:Wall");
}

TEST_F(ContactTest, BodyCrossingATriggerZoneEntersOnceThenExitsOnce) {
  GameObject* zone = Box("Zone", {0, 0, 5}, {2, 2, 2});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  auto* zoneLog = zone->AddComponent<ContactLog>();
  GameObject* body = Ball("Runner", {0, 0, 0}, 0.25f);
  Body(body)->SetUseGravity(false);
  Body(body)->SetVelocity({0, 0, 5});
  auto* bodyLog = body->AddComponent<ContactLog>();

  runtime.RunSeconds(2.5f);

  EXPECT_EQ(zoneLog->Transitions(),
            (std::vector<std::string>{"TriggerEnter:Runner", "TriggerExit:Runner"}));
  EXPECT_EQ(bodyLog->Transitions(),
            (std::vector<std::string>{"TriggerEnter:Zone", "TriggerExit:Zone"}));
  // In through z = 4 - 0.25 at 5 units/s and out past z = 6 + 0.25.
  const auto& entries = zoneLog->entries;
  const int enterFrame = entries.front().frame, exitFrame = entries.back().frame;
  EXPECT_NEAR(enterFrame * 0.02f, 3.75f / 5.0f, 0.05f);
  EXPECT_NEAR(exitFrame * 0.02f, 6.25f / 5.0f, 0.05f);
  EXPECT_EQ(zoneLog->Count("TriggerStay"), exitFrame - enterFrame - 1);
  // A trigger does not push.
  EXPECT_NEAR(Body(body)->velocity().z, 5.0f, 1e-4f);
}

TEST_F(ContactTest, StaticCollidersMovedIntoEachOtherDoNotReport) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  auto* log = zone->AddComponent<ContactLog>();
  GameObject* wall = Box("Wall", {10, 0, 0}, {1, 1, 1});
  runtime.RunFrames(3);
  wall->transform().SetPosition({0, 0, 0});
  runtime.RunFrames(3);
  EXPECT_TRUE(log->entries.empty());
  // With a kinematic body the same move is reported.
  wall->AddComponent<Rigidbody>()->SetIsKinematic(true);
  runtime.RunFrames(2);
  EXPECT_EQ(log->Transitions(), (std::vector<std::string>{"TriggerEnter:Wall"}));
}

// Kinematic against static is not worked out at all; it must come back the step a body turns
// dynamic while it already lies in the other one, and a kinematic trigger still hears statics.
TEST_F(ContactTest, KinematicBodyTurnedDynamicInsideTheGroundCollidesAtOnce) {
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  auto* groundLog = ground->AddComponent<ContactLog>();
  GameObject* crate = Box("Crate", {0, 0.3f, 0}, {1, 1, 1});  // 0.2 into the ground
  Rigidbody* body = crate->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  auto* crateLog = crate->AddComponent<ContactLog>();
  GameObject* zone = Box("Zone", {3, 0, 0}, {1, 1, 1});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  zone->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* zoneLog = zone->AddComponent<ContactLog>();
  runtime.RunFrames(10);
  EXPECT_TRUE(crateLog->entries.empty());
  EXPECT_EQ(crate->transform().position().y, 0.3f);
  EXPECT_EQ(zoneLog->Count("TriggerEnter"), 1);

  body->SetIsKinematic(false);
  runtime.RunFrames(1);
  ASSERT_FALSE(crateLog->entries.empty());
  EXPECT_EQ(crateLog->entries.front().what, "CollisionEnter");
  EXPECT_EQ(crateLog->entries.front().other, "Ground");
  EXPECT_EQ(groundLog->Count("CollisionEnter"), 1);
  runtime.RunSeconds(1.0f);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << "pushed out and resting on top";
}

// A still trigger over a still collider is not tested again every step; whatever changes
// either of them (a move, a new size, a switch to solid) must be seen by the next step.
TEST_F(ContactTest, AStillTriggerOverAStillColliderHearsEveryChangeOfEither) {
  GameObject* rock = Box("Rock", {0, 0, 0}, {1, 1, 1});
  GameObject* zone = Box("Zone", {0.9f, 0, 0}, {1, 1, 1});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  zone->AddComponent<Rigidbody>()->SetIsKinematic(true);
  auto* log = zone->AddComponent<ContactLog>();
  runtime.RunFrames(5);
  EXPECT_EQ(log->Count("TriggerEnter"), 1);
  EXPECT_EQ(log->Count("TriggerStay"), 4);

  rock->transform().SetPosition({5, 0, 0});  // the collider moves out
  runtime.RunFrames(2);
  rock->transform().SetPosition({0, 0, 0});  // and back
  runtime.RunFrames(2);
  zone->GetComponent<BoxCollider>()->SetSize({0.1f, 0.1f, 0.1f});  // the trigger shrinks away
  runtime.RunFrames(2);
  zone->GetComponent<BoxCollider>()->SetSize({1, 1, 1});
  runtime.RunFrames(2);
  zone->transform().SetPosition({3, 0, 0});  // the trigger moves off
  runtime.RunFrames(2);
  EXPECT_EQ(log->Transitions(), (std::vector<std::string>{
                                    "TriggerEnter:Rock", "TriggerExit:Rock", "TriggerEnter:Rock",
                                    "TriggerExit:Rock", "TriggerEnter:Rock", "TriggerExit:Rock"}));
}

TEST_F(ContactTest, ContactsReachTheBodyObjectWhenTheColliderIsOnAChild) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* root = CreateObject("Crate");
  root->transform().SetPosition({0, 2, 0});
  auto* rootLog = root->AddComponent<ContactLog>();
  root->AddComponent<Rigidbody>();
  GameObject* child = CreateObject("Hull", &root->transform());
  child->transform().SetLocalPosition({0, -0.5f, 0});
  auto* hull = child->AddComponent<BoxCollider>();
  auto* childLog = child->AddComponent<ContactLog>();

  runtime.RunSeconds(2.0f);

  EXPECT_EQ(hull->attachedRigidbody(), Body(root));
  ASSERT_EQ(rootLog->Count("CollisionEnter"), 1);
  ASSERT_EQ(childLog->Count("CollisionEnter"), 1);
  EXPECT_EQ(rootLog->entries.front().collision.thisCollider, hull);
  EXPECT_EQ(rootLog->entries.front().other, "Ground");
  // The child's box rests on the ground: the body's origin half a unit above its centre.
  EXPECT_NEAR(root->transform().position().y, 1.0f, 0.03f);
}

struct DestroyOtherOnEnter : Component {
  void OnCollisionEnter(const Collision& c) override { Destroy(c.gameObject); }
};

struct BecomeTriggerOnEnter : Component {
  void OnCollisionEnter(const Collision&) override { GetComponent<Collider>()->SetIsTrigger(true); }
};

TEST_F(ContactTest, CallbacksMayDestroyObjectsAndSwitchTriggers) {
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  ground->AddComponent<DestroyOtherOnEnter>();
  auto* groundLog = ground->AddComponent<ContactLog>();
  // Several balls land in the same step; the ground destroys each as it is told about it.
  std::vector<Handle<GameObject>> balls;
  for (int i = 0; i < 4; ++i) {
    GameObject* b = Ball("Doomed" + std::to_string(i), {i * 1.5f - 2.0f, 1.0f, 0}, 0.5f);
    b->AddComponent<ContactLog>();
    balls.emplace_back(b);
  }
  // A second ground that destroys nothing, for a ball that turns into a trigger on landing.
  Box("Floor", {20, -0.5f, 0}, {10, 1, 10});
  GameObject* ghost = Ball("Ghost", {20, 1.0f, 0}, 0.5f);
  ghost->AddComponent<BecomeTriggerOnEnter>();
  auto* ghostLog = ghost->AddComponent<ContactLog>();

  runtime.RunSeconds(2.0f);

  for (const auto& b : balls) EXPECT_TRUE(b.IsGone());
  EXPECT_EQ(groundLog->Count("CollisionEnter"), 4);
  EXPECT_EQ(groundLog->Count("CollisionExit"), 0);
  // The ghost hit the ground, became a trigger (its collision ends without an exit) and fell
  // through the ground as a trigger would.
  ASSERT_FALSE(Handle<GameObject>(ghost).IsGone());
  EXPECT_EQ(ghostLog->Transitions(),
            (std::vector<std::string>{"CollisionEnter:Floor", "TriggerEnter:Floor",
                                      "TriggerExit:Floor"}));
  EXPECT_LT(ghost->transform().position().y, -1.5f);
}

TEST_F(ContactTest, IgnoredLayersNeitherCollideNorReport) {
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  ground->SetLayer(9);
  auto* log = ground->AddComponent<ContactLog>();
  GameObject* ball = Ball("Ball", {0, 2, 0}, 0.5f);
  ball->SetLayer(8);
  Physics::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
  runtime.RunSeconds(1.5f);
  EXPECT_LT(ball->transform().position().y, -2.0f);
  EXPECT_TRUE(log->entries.empty());

  // Allowed again: a second ball lands.
  Physics::IgnoreLayerCollision(8, 9, false);
  GameObject* second = Ball("Second", {3, 2, 0}, 0.5f);
  second->SetLayer(8);
  runtime.RunSeconds(1.5f);
  EXPECT_NEAR(second->transform().position().y, 0.5f, 0.03f);
  EXPECT_EQ(log->Transitions(), (std::vector<std::string>{"CollisionEnter:Second"}));
}

TEST_F(ContactTest, KinematicBodyMovedByItsTransformPushesDynamicBodies) {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* pusher = Box("Pusher", {-3, 1, 0}, {1, 2, 4});
  Rigidbody* k = pusher->AddComponent<Rigidbody>();
  k->SetIsKinematic(true);
  GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
  crate->AddComponent<Rigidbody>();
  auto* log = crate->AddComponent<ContactLog>();
  runtime.RunSeconds(0.5f);
  for (int i = 0; i < 100; ++i) {
    pusher->transform().Translate({0.05f, 0, 0}, Space::World);
    runtime.RunFrame();
  }
  // The pusher went 5 units; the crate was pushed ahead of it and the pusher did not give way.
  EXPECT_NEAR(pusher->transform().position().x, 2.0f, 1e-4f);
  EXPECT_GT(crate->transform().position().x, 2.4f);
  EXPECT_GE(log->Count("CollisionEnter"), 1);
  EXPECT_EQ(log->entries.front().other, "Ground");
}

TEST_F(ContactTest, StaticColliderMovedByItsTransformIsSeenByTheNextStep) {
  GameObject* wall = Box("Wall", {0, 0, 5}, {4, 4, 1});
  runtime.RunFrame();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  wall->transform().SetPosition({0, 0, 8});
  runtime.RunFrame();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  // And a ball resting on a platform rides down when the platform is lowered.
  GameObject* platform = Box("Platform", {10, 0, 0}, {4, 1, 4});
  GameObject* ball = Ball("Ball", {10, 1.0f, 0}, 0.5f);
  runtime.RunSeconds(3.0f);  // long enough to fall asleep
  EXPECT_TRUE(Body(ball)->IsSleeping());
  platform->transform().SetPosition({10, -2, 0});
  runtime.RunSeconds(1.5f);
  EXPECT_NEAR(ball->transform().position().y, -1.0f, 0.05f);
}

TEST_F(ContactTest, TimeScaleZeroStopsTheSimulation) {
  GameObject* ball = Ball("Ball", {0, 10, 0}, 0.5f);
  runtime.RunFrames(5);
  const float y = ball->transform().position().y;
  const int64_t steps = PhysicsWorld::Find()->stepCount();
  Time::SetTimeScale(0.0f);
  runtime.RunFrames(20);
  EXPECT_EQ(ball->transform().position().y, y);
  EXPECT_EQ(PhysicsWorld::Find()->stepCount(), steps);
  Time::SetTimeScale(1.0f);
  runtime.RunFrames(1);
  EXPECT_LT(ball->transform().position().y, y);
}

// Two runs of the same scene, each in a fresh engine, end bit for bit alike.
TEST(PhysicsDeterminismTest, ARunIsReproducible) {
  auto run = []() {
    HeadlessRuntime rt{EngineOptions{}, 0.02f};
    GameObject* ground = CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
    std::vector<GameObject*> balls;
    for (int i = 0; i < 12; ++i) {
      GameObject* b = CreateObject("B");
      b->transform().SetPosition({(i % 4) * 0.7f, 1.0f + i * 0.9f, (i / 4) * 0.6f});
      b->AddComponent<SphereCollider>()->SetRadius(0.4f);
      b->AddComponent<Rigidbody>();
      balls.push_back(b);
    }
    rt.RunSeconds(3.0f);
    std::vector<glm::vec3> out;
    for (GameObject* b : balls) out.push_back(b->transform().position());
    return out;
  };
  const auto first = run();
  const auto second = run();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
}

// A later engine starts from the default settings, even at the same address.
TEST(PhysicsEngineTest, ANewEngineStartsWithDefaultSettings) {
  {
    HeadlessRuntime first{EngineOptions{}, 0.02f};
    Physics::SetGravity({0, -1, 0});
    Physics::IgnoreLayerCollision(4, 5);
    GameObject* ball = CreateObject("Ball");
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    first.RunFrames(3);
  }
  HeadlessRuntime second{EngineOptions{}, 0.02f};
  EXPECT_EQ(Physics::gravity(), glm::vec3(0, -9.81f, 0));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(4, 5));
}

}  // namespace
}  // namespace kestrel::platform::testing

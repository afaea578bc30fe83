#include "PhysicsFixture.h"

namespace kestrel::platform::testing {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, ExplosionPushesNearBodiesAwayAndLeavesFarOnes) {
  Physics::SetGravity({0, 0, 0});
  const glm::vec3 blast(0, 0, 0);
  GameObject* near = Ball("Near", {2, 0, 0}, 0.5f);
  GameObject* mid = Ball("Mid", {0, 0, -5}, 0.5f);
  GameObject* far = Ball("Far", {0, 0, 20}, 0.5f);
  for (GameObject* g : {near, mid, far}) Body(g)->AddExplosionForce(100.0f, blast, 10.0f);
  runtime.RunFrame();
  const glm::vec3 vn = Body(near)->velocity(), vm = Body(mid)->velocity();
  EXPECT_GT(vn.x, 0.0f);  // away from the blast
  EXPECT_NEAR(glm::normalize(vn).x, 1.0f, 1e-3f);
  EXPECT_LT(vm.z, 0.0f);
  EXPECT_GT(glm::length(vn), glm::length(vm));  // nearer pushes harder
  EXPECT_EQ(Body(far)->velocity(), glm::vec3(0.0f));
  // Linear fall-off from the nearest surface point: 1.5 of 10 away gives 85 % of the force.
  EXPECT_NEAR(glm::length(vn), 100.0f * 0.85f * 0.02f, 1e-3f);

  // With an upwards modifier the push also lifts.
  GameObject* lifted = Ball("Lifted", {30, 0, 0}, 0.5f);
  Body(lifted)->AddExplosionForce(10.0f, {28, 0, 0}, 5.0f, 2.0f, ForceMode::Impulse);
  runtime.RunFrame();
  EXPECT_GT(Body(lifted)->velocity().y, 0.0f);
  EXPECT_GT(Body(lifted)->velocity().x, 0.0f);
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAndTimeAsDocumented) {
  Physics::SetGravity({0, 0, 0});
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one step of 0.02 s, mass 2, argument 10
  };
  const Case cases[] = {
      {ForceMode::Force, 10.0f / 2.0f * 0.02f},
      {ForceMode::Acceleration, 10.0f * 0.02f},
      {ForceMode::Impulse, 10.0f / 2.0f},
      {ForceMode::VelocityChange, 10.0f},
  };
  for (const Case& c : cases) {
    GameObject* go = Ball("B", {0, 0, 0}, 0.5f);
    Body(go)->SetMass(2.0f);
    Body(go)->AddForce({10, 0, 0}, c.mode);
    runtime.RunFrame();
    EXPECT_NEAR(Body(go)->velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
    Destroy(go);
    runtime.RunFrame();
  }
  // A force off the centre also spins the body.
  GameObject* go = Ball("Spun", {0, 0, 0}, 0.5f);
  Body(go)->AddForceAtPosition({0, 0, 10}, {0.5f, 0, 0}, ForceMode::Impulse);
  runtime.RunFrame();
  EXPECT_GT(glm::length(Body(go)->angularVelocity()), 0.1f);
  EXPECT_NEAR(Body(go)->velocity().z, 10.0f, 1e-3f);
}

TEST_F(RigidbodyTest, DragSlowsByOneOverOnePlusDragTimesStep) {
  Physics::SetGravity({0, 0, 0});
  GameObject* go = Ball("B", {0, 0, 0}, 0.5f);
  Body(go)->SetDrag(2.0f);
  Body(go)->SetVelocity({10, 0, 0});
  runtime.RunFrames(3);
  EXPECT_NEAR(Body(go)->velocity().x, 10.0f * std::pow(1.0f / 1.04f, 3.0f), 1e-3f);
}

TEST_F(RigidbodyTest, ConstraintsFreezeAxes) {
  GameObject* go = Ball("B", {0, 5, 0}, 0.5f);
  Body(go)->SetConstraints(RigidbodyConstraints::FreezePositionY |
                           RigidbodyConstraints::FreezeRotation);
  Body(go)->AddForceAtPosition({10, 0, 0}, {0, 5.5f, 0}, ForceMode::Impulse);
  runtime.RunSeconds(0.5f);
  EXPECT_NEAR(go->transform().position().y, 5.0f, 1e-4f);
  EXPECT_GT(go->transform().position().x, 1.0f);
  EXPECT_LT(glm::length(Body(go)->angularVelocity()), 1e-4f);
}

// Bullet's axis factors scale only what forces add; the speed a body already has, or is given,
// must not carry it along a locked axis either.
TEST_F(RigidbodyTest, LockedAxesKeepNoSpeedOfTheirOwn) {
  Physics::SetGravity({0, 0, 0});
  GameObject* go = Ball("B", {0, 5, 0}, 0.5f);
  Body(go)->SetVelocity({3, 2, 1});
  Body(go)->SetAngularVelocity({1, 2, 3});
  runtime.RunFrame();
  Body(go)->SetConstraints(RigidbodyConstraints::FreezeAll);
  const glm::vec3 pos = go->transform().position();
  const glm::quat rot = go->transform().rotation();
  runtime.RunSeconds(0.5f);
  EXPECT_EQ(go->transform().position(), pos);
  // (Bullet renormalises the rotation every step, which may touch its last bits.)
  EXPECT_GT(std::fabs(glm::dot(go->transform().rotation(), rot)), 1.0f - 1e-6f);
  EXPECT_EQ(Body(go)->angularVelocity(), glm::vec3(0.0f));

  Body(go)->SetConstraints(RigidbodyConstraints::FreezePositionY);
  Body(go)->SetVelocity({0, 5, 3});
  runtime.RunSeconds(0.5f);
  EXPECT_EQ(go->transform().position().y, pos.y);
  EXPECT_NEAR(go->transform().position().z, pos.z + 1.5f, 1e-3f);
}

// A body without solid colliders, locked on every axis and at rest (an exploded shot waiting for
// its pool) is kept out of the simulation's work, and behaves as any other body meanwhile.
TEST_F(RigidbodyTest, ALockedBodyWithoutCollidersAtRestStaysBehavesAndComesBack) {
  GameObject* go = CreateObject("Shot");
  go->transform().SetPosition({1, 2, 3});
  Rigidbody* rb = go->AddComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezeAll);
  runtime.RunSeconds(2.5f);
  EXPECT_EQ(go->transform().position(), glm::vec3(1, 2, 3));  // gravity does not reach it
  EXPECT_TRUE(rb->IsSleeping());                              // as a body at rest does
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());

  // Unlocked and sent off, it moves and falls again.
  rb->SetConstraints(RigidbodyConstraints::None);
  rb->SetVelocity({2, 0, 0});
  runtime.RunSeconds(0.5f);
  EXPECT_NEAR(go->transform().position().x, 2.0f, 1e-3f);
  EXPECT_LT(go->transform().position().y, 1.0f);

  // Locked again, it is woken by a body taken away beside it, as it would be in the simulation.
  rb->SetConstraints(RigidbodyConstraints::FreezeAll);
  rb->SetVelocity({0, 0, 0});
  runtime.RunSeconds(2.5f);
  ASSERT_TRUE(rb->IsSleeping());
  GameObject* beside = Ball("Beside", go->transform().position() + glm::vec3(0.2f, 0, 0), 0.5f);
  Body(beside)->SetUseGravity(false);
  runtime.RunFrame();
  Destroy(beside);
  runtime.RunFrame();
  EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(RigidbodyTest, KinematicBodiesIgnoreForcesAndMoveWhereTold) {
  GameObject* go = Box("K", {0, 5, 0}, {1, 1, 1});
  Rigidbody* rb = go->AddComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  rb->AddForce({100, 0, 0}, ForceMode::VelocityChange);
  runtime.RunFrames(5);
  EXPECT_EQ(go->transform().position(), glm::vec3(0, 5, 0));
  rb->MovePosition({1, 5, 0});
  EXPECT_EQ(go->transform().position(), glm::vec3(0, 5, 0));  // at the next step
  runtime.RunFrame();
  EXPECT_NEAR(go->transform().position().x, 1.0f, 1e-5f);
  // Back to dynamic: it falls.
  rb->SetIsKinematic(false);
  runtime.RunFrames(10);
  EXPECT_LT(go->transform().position().y, 4.9f);
}

TEST_F(RigidbodyTest, SettingTheTransformTeleportsAndKeepsVelocity) {
  Physics::SetGravity({0, 0, 0});
  GameObject* go = Ball("B", {0, 0, 0}, 0.5f);
  Body(go)->SetVelocity({0, 0, 5});
  runtime.RunFrames(2);
  go->transform().SetPosition({100, 0, 0});
  runtime.RunFrame();
  EXPECT_NEAR(go->transform().position().x, 100.0f, 1e-4f);
  EXPECT_NEAR(go->transform().position().z, 0.1f, 1e-4f);
  EXPECT_NEAR(Body(go)->velocity().z, 5.0f, 1e-4f);
}

TEST_F(RigidbodyTest, BodiesFallAsleepAndWakeUp) {
  Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  GameObject* go = Ball("B", {0, 0.5f, 0}, 0.5f);
  runtime.RunSeconds(3.0f);
  EXPECT_TRUE(Body(go)->IsSleeping());
  Body(go)->AddForce({0, 5, 0}, ForceMode::VelocityChange);
  EXPECT_FALSE(Body(go)->IsSleeping());
  runtime.RunFrames(5);
  EXPECT_GT(go->transform().position().y, 0.6f);
  GameObject* held = Ball("Held", {5, 5, 0}, 0.5f);
  Body(held)->Sleep();
  runtime.RunFrames(5);
  EXPECT_EQ(held->transform().position().y, 5.0f);
  Body(held)->WakeUp();
  runtime.RunFrames(5);
  EXPECT_LT(held->transform().position().y, 5.0f);
}

TEST_F(RigidbodyTest, GravitySwitchesPerBodyAndGlobally) {
  GameObject* floating = Ball("F", {0, 5, 0}, 0.5f);
  Body(floating)->SetUseGravity(false);
  GameObject* falling = Ball("G", {3, 5, 0}, 0.5f);
  runtime.RunFrames(10);
  EXPECT_EQ(floating->transform().position().y, 5.0f);
  EXPECT_LT(falling->transform().position().y, 5.0f);
  Physics::SetGravity({0, 9.81f, 0});
  const float y = falling->transform().position().y;
  Body(falling)->SetVelocity({0, 0, 0});
  runtime.RunFrames(10);
  EXPECT_GT(falling->transform().position().y, y);
  EXPECT_EQ(floating->transform().position().y, 5.0f);

  // Switched later, a body takes the gravity now set (or none), kinematic ones included.
  GameObject* held = Ball("H", {6, 5, 0}, 0.5f);
  Body(held)->SetIsKinematic(true);
  runtime.RunFrames(10);
  EXPECT_EQ(held->transform().position().y, 5.0f);
  Body(floating)->SetUseGravity(true);
  Body(held)->SetIsKinematic(false);
  Body(falling)->SetUseGravity(false);
  const float speed = Body(falling)->velocity().y;
  runtime.RunFrames(10);
  EXPECT_NEAR(Body(floating)->velocity().y, 9.81f * 0.2f, 1e-3f);
  EXPECT_NEAR(Body(held)->velocity().y, 9.81f * 0.2f, 1e-3f);
  EXPECT_NEAR(Body(falling)->velocity().y, speed, 1e-5f);
}

TEST_F(RigidbodyTest, CentreOfMassFollowsTheCollidersUnlessSet) {
  GameObject* root = CreateObject("Cart");
  Rigidbody* rb = root->AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  GameObject* a = CreateObject("A", &root->transform());
  a->transform().SetLocalPosition({2, 0, 0});
  a->AddComponent<BoxCollider>();
  GameObject* b = CreateObject("B", &root->transform());
  b->transform().SetLocalPosition({0, 0, 0});
  b->AddComponent<BoxCollider>()->SetSize({1, 1, 3});  // three times the volume
  EXPECT_NEAR(rb->centerOfMass().x, 0.5f, 1e-4f);
  rb->SetCenterOfMass({0, -0.5f, 0});
  EXPECT_EQ(rb->centerOfMass(), glm::vec3(0, -0.5f, 0));
  EXPECT_NEAR(rb->worldCenterOfMass().y, -0.5f, 1e-5f);
  // Pushing at the centre of mass moves without turning.
  rb->AddForceAtPosition({5, 0, 0}, rb->worldCenterOfMass(), ForceMode::Impulse);
  runtime.RunFrames(5);
  EXPECT_LT(glm::length(rb->angularVelocity()), 1e-4f);
  EXPECT_GT(root->transform().position().x, 0.0f);
}

TEST_F(RigidbodyTest, VelocityIsKeptAcrossDisableAndEnable) {
  Physics::SetGravity({0, 0, 0});
  GameObject* go = Ball("B", {0, 0, 0}, 0.5f);
  Body(go)->SetVelocity({1, 2, 3});
  go->SetActive(false);
  EXPECT_EQ(Body(go)->velocity(), glm::vec3(1, 2, 3));
  runtime.RunFrames(3);
  go->SetActive(true);
  runtime.RunFrame();
  EXPECT_NEAR(Body(go)->velocity().z, 3.0f, 1e-4f);
  EXPECT_NEAR(go->transform().position().z, 0.06f, 1e-4f);
}

}  // namespace
}  // namespace kestrel::platform::testing

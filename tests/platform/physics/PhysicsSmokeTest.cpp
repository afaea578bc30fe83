/*
 * Drops a ball from y = 5 for three simulated seconds and expects it to be at rest on a ground
 * box.
 */
#include <gtest/gtest.h>

#include "platform/core/HeadlessRuntime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace kestrel::platform {
namespace {
TEST(PhysicsSmoke, BallFalls) {
  HeadlessRuntime rt{EngineOptions{}, 0.02f};
  GameObject* ground = CreateObject("Ground");
  ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
  ground->transform().SetPosition({0, -0.5f, 0});
  GameObject* ball = CreateObject("Ball");
  ball->transform().SetPosition({0, 5, 0});
  ball->AddComponent<SphereCollider>();
  ball->AddComponent<Rigidbody>();
  rt.RunSeconds(3);
  // The ground's top is at -0.5 + 0.5 = 0, so the resting centre is one ball radius, 0.5, above
  // it.
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
}
}  // namespace
}  // namespace kestrel::platform

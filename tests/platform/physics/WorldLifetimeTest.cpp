// The physics world and settings belong to the engine that runs them.

#include <optional>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestrel::platform::testing {
namespace {

GameObject* MakeBall(const glm::vec3& at) {
  GameObject* go = CreateObject("Ball");
  go->transform().SetPosition(at);
  go->AddComponent<SphereCollider>()->SetRadius(0.5f);
  go->AddComponent<Rigidbody>();
  return go;
}

TEST(WorldLifetimeTest, EachEngineHasItsOwnWorld) {
  std::optional<HeadlessRuntime> runtime;
  runtime.emplace(EngineOptions{}, 0.02f);
  EXPECT_EQ(PhysicsWorld::Find(), nullptr) << "no world before the first collider";
  MakeBall({0, 5, 0});
  runtime->RunFrames(10);
  ASSERT_NE(PhysicsWorld::Find(), nullptr);
  EXPECT_EQ(PhysicsWorld::Find()->stepCount(), 10);
  runtime.reset();

  // The next engine, in the same place and at a lower frame count, starts a world of its own
  // (its settings start afresh too, see PhysicsEngineTest).
  runtime.emplace(EngineOptions{}, 0.02f);
  EXPECT_EQ(PhysicsWorld::Find(), nullptr);
  GameObject* ball = MakeBall({0, 5, 0});
  runtime->RunFrames(2);
  EXPECT_EQ(PhysicsWorld::Find()->stepCount(), 2);
  EXPECT_EQ(PhysicsWorld::Find()->bodyCount(), 1);
  EXPECT_LT(ball->transform().position().y, 5.0f);
}

TEST(WorldLifetimeTest, SettingsOutliveAWorldThatEmptied) {
  HeadlessRuntime runtime(EngineOptions{}, 0.02f);
  Physics::IgnoreLayerCollision(3, 4);
  GameObject* ball = MakeBall({0, 5, 0});
  runtime.RunFrame();
  // The last collider leaves outside a frame: the world goes, the engine's settings stay.
  ball->SetActive(false);
  EXPECT_EQ(PhysicsWorld::Find(), nullptr);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 4));

  GameObject* ground = CreateObject("Ground");
  ground->SetLayer(3);
  ground->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
  GameObject* faller = MakeBall({0, 2, 0});
  faller->SetLayer(4);
  runtime.RunSeconds(1.0f);
  EXPECT_LT(faller->transform().position().y, 0.0f) << "layers 3 and 4 still pass through";
}

TEST(WorldLifetimeTest, WorldOptionsAreTakenAndSmallOnesOnlyCostGrowth) {
  HeadlessRuntime runtime(EngineOptions{}, 0.02f);
  PhysicsWorldOptions options;
  options.contactCapacity = 1;
  options.endedContactCapacity = 1;
  options.reportCapacity = 1;
  options.colliderCapacity = 2;
  options.bodyCapacity = 1;
  options.spareStates = 0;
  PhysicsWorld::SetOptions(options);
  GameObject* ground = CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
  std::vector<ContactLog*> logs;
  for (int i = 0; i < 5; ++i)
    logs.push_back(MakeBall({i * 2.0f, 1.0f, 0})->AddComponent<ContactLog>());
  ASSERT_NE(PhysicsWorld::Find(), nullptr);
  EXPECT_EQ(PhysicsWorld::Find()->options().contactCapacity, 1u);
  runtime.RunSeconds(1.0f);
  for (ContactLog* log : logs) EXPECT_EQ(log->Count("CollisionEnter"), 1);
}

}  // namespace
}  // namespace kestrel::platform::testing

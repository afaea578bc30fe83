// Colliders and bodies disabled and enabled again (pooled objects) get back what they had
// before, and nothing of a disabled one outlives it.

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestrel::platform::testing {
namespace {

using ReuseTest = PhysicsTest;

TEST_F(ReuseTest, ColliderEnabledAgainStillCollidesAndIsEnteredAgain) {
  // Either side of a resting contact goes away for a moment; the stay is broken without an
  // exit and entered again, and the ball still lies on the ground.
  for (const char* which : {"Ball", "Ground", "Ball collider", "Ground collider"}) {
    SCOPED_TRACE(which);
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* ball = Ball("Ball", {0, 1.0f, 0}, 0.5f);
    auto* log = ball->AddComponent<ContactLog>();
    runtime.RunSeconds(1.5f);
    ASSERT_EQ(log->Transitions(), std::vector<std::string>{"CollisionEnter:Ground"});

    const std::string name = which;
    GameObject* go = name.starts_with("Ball") ? ball : ground;
    if (name.ends_with("collider")) {
      go->GetComponent<Collider>()->SetEnabled(false);
      go->GetComponent<Collider>()->SetEnabled(true);
    } else {
      go->SetActive(false);
      go->SetActive(true);
    }
    log->entries.clear();
    runtime.RunSeconds(1.0f);

    EXPECT_EQ(log->Transitions(), std::vector<std::string>{"CollisionEnter:Ground"});
    ASSERT_FALSE(log->entries.empty());
    const Collision& hit = log->entries.front().collision;
    ASSERT_GE(hit.contactCount(), 1);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
    Destroy(ground);
    Destroy(ball);
    runtime.RunFrame();
  }
}

TEST_F(ReuseTest, BodyEnabledAgainFallsAndHitsAsANewOne) {
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  auto* groundLog = ground->AddComponent<ContactLog>();
  GameObject* ball = Ball("Ball", {0, 0.5f, 0}, 0.5f);
  runtime.RunSeconds(0.5f);
  ASSERT_EQ(groundLog->Count("CollisionEnter"), 1);

  // Back in the pool, then out again higher up: the body starts from where it was put, at
  // rest, and hits the ground as fast as a fall of 2.5 units gives.
  ball->SetActive(false);
  runtime.RunFrames(3);
  ball->transform().SetPosition({2, 3.0f, 1});
  ball->transform().SetRotation(glm::quat(glm::vec3(0.3f, 0.2f, 0.1f)));
  groundLog->entries.clear();
  ball->SetActive(true);
  runtime.RunSeconds(2.0f);

  ASSERT_EQ(groundLog->Transitions(), std::vector<std::string>{"CollisionEnter:Ball"});
  const Collision& hit = groundLog->entries.front().collision;
  EXPECT_EQ(hit.rigidbody, Body(ball));
  EXPECT_NEAR(hit.relativeVelocity.y, -std::sqrt(2.0f * 9.81f * 2.5f), 0.4f);
  const glm::vec3 p = ball->transform().position();
  EXPECT_NEAR(p.x, 2.0f, 1e-3f);
  EXPECT_NEAR(p.y, 0.5f, 0.02f);
  EXPECT_NEAR(p.z, 1.0f, 1e-3f);
}

TEST_F(ReuseTest, ShapeChangedWhileDisabledHasItsNewSizeWhenEnabledAgain) {
  struct Case {
    const char* name;
    bool sphere;
    bool kinematicBody;
    float topBefore, topAfter;  // where a ray from above meets the shape
  };
  for (const Case c : {Case{"static box", false, false, 0.5f, 3.0f},
                       Case{"box on a kinematic body", false, true, 0.5f, 3.0f},
                       Case{"static sphere", true, false, 0.5f, 2.0f},
                       Case{"sphere on a kinematic body", true, true, 0.5f, 2.0f}}) {
    SCOPED_TRACE(c.name);
    GameObject* keep = Box("Elsewhere", {50, 0, 0}, {1, 1, 1});  // keeps the world alive
    GameObject* go = c.sphere ? Ball("Shape", {0, 0, 0}, 0.5f, c.kinematicBody)
                              : Box("Shape", {0, 0, 0}, {1, 1, 1});
    if (c.kinematicBody && !c.sphere)
      go->AddComponent<Rigidbody>();
    if (c.kinematicBody)
      Body(go)->SetIsKinematic(true);
    runtime.RunFrame();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20.0f));
    EXPECT_NEAR(hit.point.y, c.topBefore, 0.05f);

    go->SetActive(false);
    if (c.sphere)
      go->GetComponent<SphereCollider>()->SetRadius(2.0f);
    else
      go->GetComponent<BoxCollider>()->SetSize({1, 6, 1});
    go->SetActive(true);
    runtime.RunFrame();

    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20.0f));
    EXPECT_NEAR(hit.point.y, c.topAfter, 0.05f);
    EXPECT_EQ(hit.collider, go->GetComponent<Collider>());
    // The same size once more keeps it (and keeps it right).
    go->SetActive(false);
    go->SetActive(true);
    runtime.RunFrame();
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20.0f));
    EXPECT_NEAR(hit.point.y, c.topAfter, 0.05f);
    Destroy(go);
    Destroy(keep);
    runtime.RunFrame();
  }
}

TEST_F(ReuseTest, ComponentsDestroyedWhileDisabledLeaveNothingBehind) {
  // Disabled (so kept for reuse), then destroyed: a later world must not reach them. The
  // sanitizer build catches any use of the freed components.
  GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
  for (int i = 0; i < 3; ++i) {
    GameObject* ball = Ball("Ball", {0, 1.0f + i, 0}, 0.5f);
    ball->SetActive(false);
    if (i == 0)
      Destroy(ball->GetComponent<Rigidbody>());
    Destroy(ball);
  }
  GameObject* trigger = Box("Zone", {3, 0, 0}, {1, 1, 1});
  trigger->GetComponent<Collider>()->SetIsTrigger(true);
  trigger->GetComponent<Collider>()->SetEnabled(false);
  Destroy(trigger);
  runtime.RunFrames(2);

  GameObject* ball = Ball("Fresh", {0, 1.0f, 0}, 0.5f);
  auto* log = ball->AddComponent<ContactLog>();
  runtime.RunSeconds(1.0f);
  EXPECT_EQ(log->Transitions(), std::vector<std::string>{"CollisionEnter:Ground"});
  EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 2);
  EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 1);
  (void)ground;
}

TEST_F(ReuseTest, ABodyOnOneCentredShapeAfterAnOffsetOneIsFoundByQueries) {
  // A body whose centre of mass is set off its box stands on a compound; its state, recycled
  // when it goes, keeps that compound for the next body, which here needs none.
  GameObject* offset = Box("Offset", {0, 0, 0}, {2, 2, 2});
  offset->AddComponent<Rigidbody>()->SetCenterOfMass({0, -0.5f, 0});
  Body(offset)->SetUseGravity(false);
  runtime.RunFrame();
  Destroy(offset);
  runtime.RunFrame();

  GameObject* plain = Box("Plain", {5, 0, 0}, {2, 2, 2});
  plain->AddComponent<Rigidbody>()->SetUseGravity(false);
  runtime.RunFrame();
  const std::vector<Collider*> touching = Physics::OverlapSphere({5, 0, 0}, 0.5f);
  ASSERT_EQ(touching.size(), 1u);
  EXPECT_EQ(touching[0], plain->GetComponent<Collider>());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit, 10.0f));
  EXPECT_EQ(hit.collider, plain->GetComponent<Collider>());
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace kestrel::platform::testing

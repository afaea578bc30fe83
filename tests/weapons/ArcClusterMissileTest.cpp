/*
 * Exercises two missiles in a simulated scene: one that flies a curve to its target, and one that
 * flies straight and bursts into eight smaller ones. Missiles are made from their templates,
 * adjusted through their fields, and then either left to run over frames or driven by calling
 * Launch, Explode, DeployCluster or OnCollisionEnter directly. Random scatter is set to zero where
 * a test needs exact points and checked against its bounds elsewhere. Since missiles destroy
 * themselves, handles tell whether they still exist.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/base/Log.h"
#include "platform/base/MathUtil.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "tests/weapons/CombatFixture.h"
#include "weapons/ArcMissile.h"
#include "weapons/ClusterMissile.h"
#include "weapons/SubMissile.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;

constexpr int kEnemyLayer = 8;

// A NaN or an infinity in a single component is enough to fail.
bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class ArcClusterMissileTest : public CombatFixture {
 protected:
  void SetUp() override {
    Build();
    level->gameStarted = true;
  }
  Enemy* Target(const glm::vec3& at, float hp = 1000.0f) {
    Enemy* e = AddEnemy(EnemyType::Tank01, at, hp);
    e->gameObject().SetLayer(kEnemyLayer);
    return e;
  }
  // The target is set before any frame runs, so it is in place when the missile launches. A null
  // target is allowed, and null comes back if the template cannot be made.
  ArcMissile* Arc(const glm::vec3& at, GameObject* target) {
    GameObject* go = platform::Instantiate("ArcStrikeMissile", at, glm::quat(1, 0, 0, 0));
    ArcMissile* m = go != nullptr ? go->GetComponent<ArcMissile>() : nullptr;
    if (m != nullptr)
      m->currentTarget = platform::Handle<GameObject>(target);
    return m;
  }
  ClusterMissile* Cluster(const glm::vec3& at) {
    GameObject* go = platform::Instantiate("ClusterSupportMissile", at, glm::quat(1, 0, 0, 0));
    return go != nullptr ? go->GetComponent<ClusterMissile>() : nullptr;
  }
  static glm::vec3 Velocity(const platform::Component* c) {
    return c->GetComponent<platform::Rigidbody>()->velocity();
  }
};

// The control point lies 60% of the way to the target, raised by 15 and moved 1 to the side: for a
// target 100 ahead that is (1, 15, 60). For one 80 straight up it is 48 + 15 = 63, with no side,
// because a heading parallel to the up axis has no sideways direction and normalising a zero
// vector would give NaN.
TEST_F(ArcClusterMissileTest, TheCurveBulgesUpAndToTheSideAndNeverTurnsToNaN) {
  GameObject* high = platform::CreateObject("High");
  high->transform().SetPosition({0, 80, 0});
  GameObject* ahead = platform::CreateObject("Ahead");
  ahead->transform().SetPosition({0, 0, 100});
  struct Case {
    const char* what;
    bool withCamera;
    GameObject* target;
    glm::vec3 control;
    float length;  // 0: not checked
  };
  const Case cases[] = {
      {"camera right along +x", true, ahead, {1, 15, 60}, 101.52f},
      {"no camera: the side from the flight's heading", false, ahead, {1, 15, 60}, 101.52f},
      {"no camera, target straight above: no side", false, high, {0, 63, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An unrotated camera has its right side along +x, which the first case relies on.
    camera->transform().SetRotation(glm::quat(1, 0, 0, 0));
    camera->transform().SetPosition({0, 0, -60});
    ArcMissile* m = Arc({0, 0, 0}, c.target);
    ASSERT_NE(m, nullptr);
    // Scatter would move the end point, and with it the control point and the length.
    m->scatterRadius = 0.0f;
    if (!c.withCamera)
      m->mainCamera.Reset();
    m->Launch();
    EXPECT_TRUE(Finite(m->controlPoint));
    EXPECT_NEAR(glm::distance(m->controlPoint, c.control), 0.0f, 1e-4f);
    if (c.length > 0.0f) {
      EXPECT_NEAR(m->totalPathLength, c.length, 0.01f);
    }
    EXPECT_TRUE(Finite(m->transform().forward()));
    platform::Destroy(&m->gameObject());
    runtime.RunFrame();
  }
}

TEST_F(ArcClusterMissileTest, FliesTheArcFasterTowardsTheEndAndStrikesTheTarget) {
  Enemy* tank = Target({0, 0, 40}, 1000.0f);
  tank->GetComponent<platform::BoxCollider>()->SetSize({4, 4, 4});
  ArcMissile* m = Arc({0, 0, 0}, &tank->gameObject());
  m->scatterRadius = 0.0f;
  m->maxDamage = 200.0f;
  const platform::Handle<ArcMissile> missile(m);
  RunSeconds(0.3f);
  ASSERT_TRUE(m->launched);
  EXPECT_NEAR(glm::length(Velocity(m)), 22.0f, 0.5f) << "starts at the flight speed";
  float fastest = 0.0f;
  // The handle is tested before the missile is read, because the pointer dangles once the missile
  // is destroyed. The frame limit ends the loop if it never hits.
  for (int i = 0; i < 400 && missile.Get() != nullptr && !m->hasExploded; ++i) {
    fastest = std::max(fastest, glm::length(Velocity(m)));
    runtime.RunFrame();
  }
  // An exploded missile stays for about half a second, so its fields can still be read here.
  ASSERT_NE(missile.Get(), nullptr);
  EXPECT_TRUE(m->hasExploded);
  // The speed has to climb from 22 to near 30 but not beyond it.
  EXPECT_GT(fastest, 28.5f) << "speeds up towards the impact speed";
  EXPECT_LE(fastest, 30.01f);
  EXPECT_LT(tank->hp, 1000.0f);
  EXPECT_EQ(missions->M02, 0);
}

TEST_F(ArcClusterMissileTest, WithoutATargetItTurnsAlongItsPathButStays) {
  ArcMissile* m = Arc({0, 0, 0}, nullptr);
  RunSeconds(1.0f);
  ASSERT_TRUE(m->launched);
  // With no target the path ends 50 units straight ahead of the start; the nose follows that curve
  // while the position stays put.
  EXPECT_NEAR(glm::distance(m->endPoint, glm::vec3(0, 0, 50)), 0.0f, 1e-4f);
  EXPECT_GT(m->transform().forward().y, 0.1f) << "nose up along the curve";
  EXPECT_LT(glm::length(m->transform().position()), 1e-3f);
}

TEST_F(ArcClusterMissileTest, MissilesOnOneTargetLandApartWithinTheScatter) {
  GameObject* point = platform::CreateObject("Point");
  point->transform().SetPosition({0, 0, 60});
  ArcMissile* a = Arc({0, 0, 0}, point);
  ArcMissile* b = Arc({0, 0, 0}, point);
  a->Launch();
  b->Launch();
  EXPECT_NE(a->scatterOffset, b->scatterOffset);
  // The offset is flat and at most 5 long, and it shifts the end point by exactly that much from
  // the target.
  for (const ArcMissile* m : {a, b}) {
    EXPECT_LE(glm::length(m->scatterOffset), 5.0f);
    EXPECT_EQ(m->scatterOffset.y, 0.0f);
    EXPECT_NEAR(glm::distance(m->endPoint, point->transform().position() + m->scatterOffset), 0.0f,
                1e-4f);
  }
}

TEST_F(ArcClusterMissileTest, AnExplodedArcMissileGoesWithItsArrowEvenWithoutAnEffect) {
  // Set before the missile is made, since the missile already holds its arrow when Arc returns.
  level->friendlyArrow = {"FriendlyArrow"};
  for (bool withEffect : {true, false}) {
    SCOPED_TRACE(withEffect ? "with effect" : "without effect");
    ArcMissile* m = Arc({0, 0, 0}, nullptr);
    ASSERT_NE(m, nullptr);
    // Removal must not depend on having an explosion effect to show.
    if (!withEffect)
      m->explosionParticle = {};
    const platform::Handle<GameObject> arrow = m->friendlyArrow;
    ASSERT_NE(arrow.Get(), nullptr);
    const platform::Handle<ArcMissile> missile(m);
    m->Explode({0, 0, 0});
    RunSeconds(0.4f);
    ASSERT_NE(missile.Get(), nullptr);
    EXPECT_TRUE(m->gameObject().activeSelf()) << "still there just after the blast";
    RunSeconds(0.2f);
    EXPECT_EQ(missile.Get(), nullptr);
    EXPECT_EQ(arrow.Get(), nullptr);
  }
}

TEST_F(ArcClusterMissileTest, AClusterBurstsIntoEightSubMissilesAllRound) {
  ClusterMissile* c = Cluster({0, 20, 0});
  ASSERT_NE(c, nullptr);
  c->maxDamage = 120.0f;
  RunSeconds(1.0f);
  EXPECT_FALSE(c->hasDeployed);
  EXPECT_NEAR(glm::distance(Velocity(c), glm::vec3(0, 0, 50)), 0.0f, 1.0f) << "straight ahead";
  const platform::Handle<ClusterMissile> cluster(c);
  c->DeployCluster();  // as its timer would at three seconds; the bomblets are where they start
  // Read straight after the burst, with no frame in between, while the cluster still exists and
  // the bomblets are at their starting places.
  const glm::vec3 centre = c->transform().position();
  const glm::vec3 right = c->transform().right();
  std::vector<SubMissile*> subs = platform::FindObjectsOfType<SubMissile>();
  ASSERT_EQ(subs.size(), 8u);
  std::vector<bool> slot(8, false);
  for (SubMissile* s : subs) {
    // Each bomblet carries the full damage; it is not divided by eight.
    EXPECT_FLOAT_EQ(s->maxDamage, 120.0f);
    glm::vec3 d = s->transform().position() - centre;
    // Only the horizontal distance counts, and it may vary by a fifth around 2 units.
    d.y = 0.0f;
    EXPECT_GE(glm::length(d), 1.6f - 1e-4f);
    EXPECT_LE(glm::length(d), 2.4f + 1e-4f);
    // The angle from the right axis about world up, as the burst turns it.
    float angle = glm::degrees(std::atan2(-d.z * right.x + d.x * right.z, glm::dot(d, right)));
    // atan2 gives -180 to 180, so this brings the angle into 0 to 360: -90 becomes 270, which is
    // slot 6.
    angle = std::fmod(angle + 360.0f, 360.0f);
    // The modulo joins the ends of the circle: 352 degrees rounds to 8 and becomes slot 0, and the
    // remainder below then gives 8 degrees off, not 352.
    const int nearest = static_cast<int>(std::lround(angle / 45.0f)) % 8;
    const float off = std::fabs(std::remainder(angle - nearest * 45.0f, 360.0f));
    EXPECT_LE(off, 15.0f + 1e-3f) << angle;
    slot[static_cast<size_t>(nearest)] = true;
  }
  // Slots are 45 degrees apart and a bomblet strays at most 15, so it cannot pass for its
  // neighbour; eight bomblets filling eight slots means one in each.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(slot[static_cast<size_t>(i)]) << "slot " << i;
  runtime.RunFrame();
  for (SubMissile* s : subs) EXPECT_GT(Velocity(s).y, 0.0f) << "thrown upwards first";
  RunSeconds(0.6f);
  EXPECT_EQ(cluster.Get(), nullptr);
}

TEST_F(ArcClusterMissileTest, ASubMissileNeedsASharpHitOrItsFuse) {
  GameObject* ground = Box("Ground", {0, -1, 0}, {50, 2, 50}, "ground");
  struct Case {
    float speed;
    bool explodes;
  };
  // The speed needed lies above 1.5 and no higher than 2, with 2 itself enough.
  const Case cases[] = {{1.5f, false}, {2.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    GameObject* go = platform::Instantiate("ClusterBomblet", {0, 5, 0}, glm::quat(1, 0, 0, 0));
    const platform::Handle<GameObject> sub(go);
    runtime.RunFrame();
    auto* body = go->GetComponent<platform::Rigidbody>();
    // Gravity would add to the speed during the test and blur the comparison.
    body->SetUseGravity(false);
    body->SetVelocity({0, -c.speed, 0});
    // The contact is made by hand and carries no speed, so the missile has to take it from its own
    // body.
    platform::Collision touch;
    touch.gameObject = ground;
    touch.contacts.push_back({glm::vec3(0, 0, 0)});
    go->GetComponent<SubMissile>()->OnCollisionEnter(touch);
    runtime.RunFrame();
    EXPECT_EQ(sub.Get() == nullptr, c.explodes);
    if (!c.explodes) {
      RunSeconds(4.0f);
      EXPECT_EQ(sub.Get(), nullptr) << "the fuse sets it off where it lies";
    }
  }
}

TEST_F(ArcClusterMissileTest, ASubMissileBlastHurtsAndPushesOthersButNotItself) {
  // The truck needs a body for the push to show as velocity.
  Enemy* truck = AddEnemy(EnemyType::TruckSoldier, {2.5f, 0, 0}, 1000.0f, /*body=*/true);
  GameObject* go = platform::Instantiate("ClusterBomblet", {0, 0.5f, 0}, glm::quat(1, 0, 0, 0));
  runtime.RunFrame();
  SubMissile* sub = go->GetComponent<SubMissile>();
  sub->maxDamage = 100.0f;
  // The blast is centred on the point passed in, not on the bomblet half a unit above it. At 2/5
  // of the radius the truck takes 64.8 of the 100 damage.
  sub->Explode({0, 0, 0});
  // Nearest point 2 units off in a radius of 5: the ease-in-out gives 1 - (3 x 0.16 - 2 x 0.064).
  EXPECT_NEAR(1000.0f - truck->hp, 100.0f * (1.0f - (3 * 0.16f - 2 * 0.064f)), 0.01f);
  runtime.RunFrame();
  EXPECT_GT(truck->GetComponent<platform::Rigidbody>()->velocity().x, 0.0f);
}

TEST_F(ArcClusterMissileTest, AClusterWithoutSubMissilesSaysSo) {
  ClusterMissile* c = Cluster({0, 20, 0});
  c->subMissilePrefab = {};
  // The capture has to exist before the call, or the message would be missed.
  platform::LogCapture log;
  c->DeployCluster();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "There is no SubMissile"));
  EXPECT_TRUE(platform::FindObjectsOfType<SubMissile>().empty());
}

}  // namespace
}  // namespace kestrel::testing

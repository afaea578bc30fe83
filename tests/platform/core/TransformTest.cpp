#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "platform/core/HeadlessRuntime.h"

namespace kestrel::platform {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
 protected:
  HeadlessRuntime runtime;
  Engine& engine = runtime.engine();
};

TEST_F(TransformTest, EulerAnglesRoundTripInRange) {
  Transform& t = engine.CreateObject("t")->transform();
  const glm::vec3 cases[] = {{0, 0, 0},   {30, 45, 60}, {350, 10, 200},
                             {-20, 0, 0}, {0, 270, 0},  {80, 180, 90}};
  for (glm::vec3 e : cases) {
    t.SetEulerAngles(e);
    glm::vec3 back = t.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Same rotation, whichever angle triple represents it.
    Transform& u = engine.CreateObject("u")->transform();
    u.SetEulerAngles(back);
    ExpectNear(u.forward(), t.forward());
    ExpectNear(u.up(), t.up());
  }
  t.SetEulerAngles({-20, 0, 0});
  ExpectNear(t.eulerAngles(), {340, 0, 0}, 1e-3f);
}

TEST_F(TransformTest, AxesFollowTheConvention) {
  Transform& t = engine.CreateObject("t")->transform();
  t.SetEulerAngles({0, 90, 0});  // yaw right
  ExpectNear(t.forward(), {1, 0, 0});
  ExpectNear(t.right(), {0, 0, -1});
  t.SetEulerAngles({90, 0, 0});  // pitch down
  ExpectNear(t.forward(), {0, -1, 0});
}

TEST_F(TransformTest, ParentingKeepsWorldPoseOrLocalValues) {
  Transform& parent = engine.CreateObject("p")->transform();
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  Transform& child = engine.CreateObject("c")->transform();
  child.SetPosition({10, 0, 5});
  child.SetParent(&parent, true);
  ExpectNear(child.position(), {10, 0, 5});
  ExpectNear(child.localPosition(), {-2.5f, 0, 0});
  ExpectNear(parent.TransformPoint(child.localPosition()), child.position());
  ExpectNear(parent.InverseTransformPoint({10, 0, 5}), child.localPosition());
  EXPECT_TRUE(child.IsChildOf(parent));
  EXPECT_FALSE(parent.IsChildOf(child));
  EXPECT_EQ(parent.Find("c"), &child);

  Transform& other = engine.CreateObject("o")->transform();
  other.SetLocalPosition({1, 2, 3});
  other.SetParent(&parent, false);
  ExpectNear(other.localPosition(), {1, 2, 3});
  EXPECT_EQ(parent.childCount(), 2u);
  EXPECT_EQ(parent.GetChild(1), &other);
}

// World poses are kept between reads: every change above a transform that was read must show.
TEST_F(TransformTest, WorldPoseFollowsEveryChangeAboveIt) {
  Transform& top = engine.CreateObject("top")->transform();
  Transform& mid = engine.CreateObject("mid", &top)->transform();
  Transform& leaf = engine.CreateObject("leaf", &mid)->transform();
  leaf.SetLocalPosition({1, 0, 0});
  ExpectNear(leaf.position(), {1, 0, 0});

  top.SetLocalPosition({0, 5, 0});
  ExpectNear(leaf.position(), {1, 5, 0});
  mid.SetLocalScale({3, 3, 3});
  ExpectNear(leaf.position(), {3, 5, 0});
  top.SetEulerAngles({0, 90, 0});
  ExpectNear(leaf.position(), {0, 5, -3});
  mid.SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)));
  ExpectNear(leaf.position(), {3, 5, 0});

  // Reading the middle first must not hide a later change from the leaf.
  ExpectNear(mid.position(), {0, 5, 0});
  top.SetPosition({0, 0, 0});
  ExpectNear(mid.position(), {0, 0, 0});
  ExpectNear(leaf.position(), {3, 0, 0});

  Transform& other = engine.CreateObject("other")->transform();
  other.SetPosition({100, 0, 0});
  ExpectNear(leaf.position(), {3, 0, 0});
  // Keeping local values, the middle's own quarter turn now acts alone.
  mid.SetParent(&other, false);
  ExpectNear(leaf.position(), {100, 0, 3});
  mid.SetParent(nullptr, false);
  ExpectNear(leaf.position(), {0, 0, 3});
  ExpectNear(leaf.TransformPoint({0, 0, 0}), leaf.position());
}

// The kept world rotation must be exactly the product of the local rotations down the chain,
// bit for bit, after every kind of change above the transform that was read.
TEST_F(TransformTest, KeptWorldRotationStaysExactAfterChangesAbove) {
  Transform& top = engine.CreateObject("top")->transform();
  Transform& mid = engine.CreateObject("mid", &top)->transform();
  Transform& leaf = engine.CreateObject("leaf", &mid)->transform();
  Transform& other = engine.CreateObject("other")->transform();
  leaf.SetLocalEulerAngles({10, 20, 30});
  mid.SetLocalEulerAngles({0, 45, 0});
  other.SetLocalEulerAngles({5, 0, 70});
  auto expectExact = [&](const Transform& t) {
    // Each level turns what is above it: ((top * mid) * leaf), in that order.
    std::vector<const Transform*> chain;
    for (const Transform* p = &t; p; p = p->parent()) chain.push_back(p);
    glm::quat expected = chain.back()->localRotation();
    for (size_t i = chain.size() - 1; i-- > 0;) expected = expected * chain[i]->localRotation();
    const glm::quat got = t.rotation();
    EXPECT_EQ(got.x, expected.x);
    EXPECT_EQ(got.y, expected.y);
    EXPECT_EQ(got.z, expected.z);
    EXPECT_EQ(got.w, expected.w);
  };
  // Each step changes something above the leaf after the leaf (and so its parents) was read.
  const std::function<void()> changes[] = {
      [&] { top.SetLocalEulerAngles({30, 0, 0}); },
      [&] { top.SetRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3)))); },
      [&] { mid.Rotate({0, 0, 15}); },
      [&] { top.Rotate({0, 1, 0}, 33.0f, Space::World); },
      [&] { mid.SetParent(&other, false); },
      [&] { other.SetLocalEulerAngles({0, 90, 0}); },
      [&] { mid.SetParent(&top, true); },
      [&] { top.SetLocalPosition({4, 5, 6}); },  // moves, turns nothing: still exact
      [&] { mid.SetParent(nullptr, false); },
      [&] { mid.SetLocalEulerAngles({1, 2, 3}); },
  };
  expectExact(leaf);
  for (const auto& change : changes) {
    change();
    expectExact(leaf);
    expectExact(mid);
  }
}

TEST_F(TransformTest, LookAtPointsForwardAtTarget) {
  Transform& t = engine.CreateObject("t")->transform();
  t.SetPosition({1, 1, 1});
  t.LookAt({1, 1, 11});
  ExpectNear(t.forward(), {0, 0, 1});
  t.LookAt({4, 5, 1});
  ExpectNear(t.forward(), glm::normalize(glm::vec3(3, 4, 0)));
}

}  // namespace
}  // namespace kestrel::platform

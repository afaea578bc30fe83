/*
 * Walks a character controller over flat ground, a kerb, ramps and into a wall, and checks where
 * it ends up and which contacts it reports. The fixture builds the ground and the walker; its Walk
 * helper does the gravity that Move leaves to the caller, one Move before each 0.02 s frame.
 */
#include "PhysicsFixture.h"
#include "platform/physics/CharacterController.h"

namespace kestrel::platform::testing {
namespace {

class CharacterControllerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    Box("Ground", {0, -0.5f, 0}, {100, 1, 100});
    walker = CreateObject("Walker");
    walker->transform().SetPosition({0, 1.2f, 0});  // 2 tall, centred: feet at 0.2
    cc = walker->AddComponent<CharacterController>();
  }

  // Walks along +X for `seconds` at `speed`, with gravity, one Move a frame.
  void Walk(float speed, float seconds) {
    // Adding 0.5 rounds to the nearest frame. 1.5 / 0.02 can come out just under 75 in floating
    // point, and plain truncation would lose a frame.
    const int frames = static_cast<int>(seconds / 0.02f + 0.5f);
    float fall = 0.0f;
    for (int i = 0; i < frames; ++i) {
      // On the ground a small downward speed keeps the walker pressed to the floor, so the next
      // Move still finds it. In the air the speed grows by 9.81 * 0.02, about 0.2, each frame.
      fall = cc->isGrounded() ? -0.5f : fall - 9.81f * 0.02f;
      cc->Move(glm::vec3(speed * 0.02f, fall * 0.02f, 0));
      runtime.RunFrame();
    }
  }
  float Feet() const { return walker->transform().position().y - 1.0f; }

  GameObject* walker = nullptr;
  CharacterController* cc = nullptr;
};

TEST_F(CharacterControllerTest, FallsToTheGroundAndStandsThere) {
  EXPECT_FALSE(cc->isGrounded());
  Walk(0.0f, 1.0f);
  EXPECT_TRUE(cc->isGrounded());
  // The controller keeps a gap of skinWidth to what it touches, so the feet rest that far above
  // the ground.
  EXPECT_NEAR(Feet(), cc->skinWidth, 0.02f);
  const CollisionFlags f = cc->Move({0, -0.1f, 0});
  EXPECT_TRUE(HasFlag(f, CollisionFlags::Below));
  EXPECT_FALSE(HasFlag(f, CollisionFlags::Sides));
}

TEST_F(CharacterControllerTest, StepsUpLowLedgesAndStopsAtWalls) {
  Box("Kerb", {3, 0.1f, 0}, {1, 0.2f, 10});  // 0.2 high: under the 0.3 step offset
  Box("Wall", {8, 1.0f, 0}, {1, 2.0f, 10});
  Walk(0.0f, 0.5f);
  Walk(2.0f, 1.5f);  // onto the kerb
  EXPECT_GT(walker->transform().position().x, 2.6f);
  EXPECT_NEAR(Feet(), 0.2f + cc->skinWidth, 0.03f);
  Walk(2.0f, 4.0f);  // down again and on to the wall
  const float x = walker->transform().position().x;
  // The wall's near face is at 8 - 0.5 = 7.5, and the walker's centre stops a radius and a skin
  // width before it.
  EXPECT_NEAR(x, 7.5f - cc->radius() - cc->skinWidth, 0.03f);
  EXPECT_NEAR(Feet(), cc->skinWidth, 0.03f);
  const CollisionFlags f = cc->Move({0.1f, -0.01f, 0});
  EXPECT_TRUE(HasFlag(f, CollisionFlags::Sides));
  EXPECT_NEAR(walker->transform().position().x, x, 1e-3f);
}

TEST_F(CharacterControllerTest, ClimbsGentleSlopesButNotSteepOnes) {
  struct Case {
    float degrees;
    bool climbs;
  };
  for (const Case c : {Case{25.0f, true}, Case{60.0f, false}}) {
    GameObject* ramp = Box("Ramp", {0, 0, 0}, {10, 0.2f, 6});
    // Tilted about Z so that it rises along +X, its foot at x = 2.
    const float a = glm::radians(c.degrees);
    ramp->transform().SetEulerAngles({0, 0, c.degrees});
    // The ramp is 10 long, so its centre lies 5 along the slope from its foot. At 25 degrees that
    // puts it at about x = 6.53, y = 2.01.
    ramp->transform().SetPosition({2 + 5 * std::cos(a), 5 * std::sin(a) - 0.1f, 0});
    walker->transform().SetPosition({0, 1.2f, 0});
    runtime.RunFrame();
    Walk(0.0f, 0.5f);
    Walk(2.0f, 2.0f);
    const glm::vec3 p = walker->transform().position();
    if (c.climbs) {
      EXPECT_GT(p.x, 3.5f) << c.degrees;
      EXPECT_GT(Feet(), 0.5f) << c.degrees;
    } else {
      EXPECT_LT(Feet(), 0.35f) << c.degrees;  // at most a step up
      EXPECT_LT(p.x, 2.0f) << c.degrees;
    }
    // A frame is run after this so that the next case starts without the old ramp.
    Destroy(ramp);
    runtime.RunFrame();
  }
}

TEST_F(CharacterControllerTest, BlocksBodiesAndCountsForTriggers) {
  GameObject* zone = Box("Zone", {3, 1, 0}, {1, 2, 2});
  zone->GetComponent<Collider>()->SetIsTrigger(true);
  auto* log = zone->AddComponent<ContactLog>();
  Walk(0.0f, 0.3f);
  // Six units of walking carry the walker right through the zone, which spans x = 2.5 to 3.5, so
  // both an enter and an exit are due.
  Walk(3.0f, 2.0f);
  EXPECT_EQ(log->Transitions(),
            (std::vector<std::string>{"TriggerEnter:Walker", "TriggerExit:Walker"}));
  // A ball dropped on the walker's head rests on it.
  const glm::vec3 head = walker->transform().position() + glm::vec3(0, 1.0f, 0);
  GameObject* ball = Ball("Ball", head + glm::vec3(0, 2, 0), 0.3f);
  runtime.RunSeconds(1.0f);
  EXPECT_NEAR(ball->transform().position().y, head.y + 0.3f, 0.05f);
  // The controller held the ball up as a collider alone, with no rigidbody behind it.
  EXPECT_EQ(cc->attachedRigidbody(), nullptr);
}

TEST_F(CharacterControllerTest, SimpleMoveAppliesGravity) {
  for (int i = 0; i < 60; ++i) {
    // Takes a speed, not a distance: 60 frames of 0.02 s at 1 unit per second make the 1.2 units
    // checked below. No fall is passed in, so reaching the ground shows that gravity was added.
    cc->SimpleMove({1, 0, 0});
    runtime.RunFrame();
  }
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(walker->transform().position().x, 1.2f, 0.05f);
  EXPECT_NEAR(cc->velocity().x, 1.0f, 0.05f);
}

}  // namespace
}  // namespace kestrel::platform::testing

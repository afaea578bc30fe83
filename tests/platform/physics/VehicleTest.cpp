#include "PhysicsFixture.h"
#include "platform/physics/WheelCollider.h"

namespace kestrel::platform::testing {
namespace {

// A 1500 kg car on four wheels, front along +Z.
class VehicleTest : public PhysicsTest {
 protected:
  void SetUp() override {
    ground = Box("Ground", {0, -0.5f, 0}, {400, 1, 400});
    car = CreateObject("Car");
    car->transform().SetPosition({0, 1.0f, 0});
    car->AddComponent<BoxCollider>()->SetSize({2, 0.8f, 4});
    body = car->AddComponent<Rigidbody>();
    body->SetMass(1500.0f);
    body->SetCenterOfMass({0, -0.3f, 0});
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    const glm::vec3 at[4] = {
        {-0.9f, -0.2f, 1.4f}, {0.9f, -0.2f, 1.4f}, {-0.9f, -0.2f, -1.4f}, {0.9f, -0.2f, -1.4f}};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = CreateObject(names[i], &car->transform());
      w->transform().SetLocalPosition(at[i]);
      wheels[i] = w->AddComponent<WheelCollider>();
      wheels[i]->radius = 0.4f;
      wheels[i]->suspensionDistance = 0.3f;
    }
  }

  float ForwardSpeed() const { return glm::dot(body->velocity(), car->transform().forward()); }
  void Drive(float motor, float brake, float steer) {
    for (int i = 0; i < 4; ++i) {
      wheels[i]->motorTorque = i >= 2 ? motor : 0.0f;
      wheels[i]->brakeTorque = brake;
      wheels[i]->steerAngle = i < 2 ? steer : 0.0f;
    }
  }

  GameObject* ground = nullptr;
  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
  WheelCollider* wheels[4] = {};
};

TEST_F(VehicleTest, SettlesOnItsSuspension) {
  runtime.RunSeconds(2.0f);
  for (WheelCollider* w : wheels) {
    EXPECT_TRUE(w->isGrounded());
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_EQ(hit.collider, ground->GetComponent<Collider>());
    EXPECT_NEAR(hit.force, 1500.0f * 9.81f / 4.0f, 150.0f);  // a quarter of the weight each
    glm::vec3 pos;
    glm::quat rot;
    w->GetWorldPose(pos, rot);
    EXPECT_NEAR(pos.y, w->radius, 0.02f);  // the wheel stands on the ground
    EXPECT_NEAR(w->sprungMass(), 375.0f, 1e-3f);
  }
  // At rest the springs sit at their target: half of the 0.3 travel used.
  EXPECT_NEAR(car->transform().position().y, 0.2f + 0.15f + 0.4f, 0.03f);
  EXPECT_LT(glm::length(body->velocity()), 0.05f);
  EXPECT_GT(car->transform().up().y, 0.999f);
}

TEST_F(VehicleTest, AcceleratesSteersAndBrakesToAStop) {
  runtime.RunSeconds(1.0f);
  Drive(400.0f, 0.0f, 0.0f);
  runtime.RunSeconds(3.0f);
  const glm::vec3 afterStraight = car->transform().position();
  // 800 N·m through 0.4 m wheels on 1500 kg: about 1.3 m/s² less the wheels' own inertia.
  EXPECT_GT(ForwardSpeed(), 3.0f);
  EXPECT_LT(ForwardSpeed(), 4.5f);
  EXPECT_GT(afterStraight.z, 4.0f);
  EXPECT_NEAR(afterStraight.x, 0.0f, 0.05f);
  EXPECT_GT(wheels[2]->rpm(), 0.0f);
  EXPECT_NEAR(wheels[0]->rpm(), ForwardSpeed() / (2 * 3.14159f * 0.4f) * 60.0f, 5.0f);

  // Steering right turns the heading towards +X.
  Drive(400.0f, 0.0f, 20.0f);
  runtime.RunSeconds(2.0f);
  const glm::vec3 heading = car->transform().forward();
  EXPECT_GT(heading.x, 0.2f);
  EXPECT_GT(car->transform().position().x, afterStraight.x + 0.5f);
  EXPECT_GT(car->transform().up().y, 0.99f);  // no roll-over

  // Brakes stop the car within the tyres' grip (half a g once locked) and hold it.
  Drive(0.0f, 3000.0f, 0.0f);
  runtime.RunSeconds(2.0f);
  EXPECT_LT(glm::length(body->velocity()), 0.05f);
  const glm::vec3 stopped = car->transform().position();
  runtime.RunSeconds(1.0f);
  EXPECT_LT(glm::distance(car->transform().position(), stopped), 0.01f);
  for (WheelCollider* w : wheels) EXPECT_NEAR(w->rpm(), 0.0f, 1.0f);
}

TEST_F(VehicleTest, WheelsInTheAirHaveNoGroundHit) {
  car->transform().SetPosition({0, 30, 0});
  runtime.RunFrames(3);
  WheelHit hit;
  for (WheelCollider* w : wheels) {
    EXPECT_FALSE(w->isGrounded());
    EXPECT_FALSE(w->GetGroundHit(hit));
  }
  // A wheel with motor torque in the air spins up freely.
  wheels[2]->motorTorque = 50.0f;
  runtime.RunFrames(5);
  EXPECT_GT(wheels[2]->rpm(), 10.0f);
}

TEST(WheelFrictionCurveTest, RisesToTheExtremumAndSettlesOnTheAsymptote) {
  const WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.2f), 0.5f);
  EXPECT_FLOAT_EQ(c.Evaluate(-0.4f), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.6f), 0.75f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.8f), 0.5f);
  EXPECT_FLOAT_EQ(c.Evaluate(5.0f), 0.5f);
}

}  // namespace
}  // namespace kestrel::platform::testing

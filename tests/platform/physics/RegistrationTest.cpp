/*
 * Checks that physics components work when they reach the world by two indirect routes: authored
 * as template data, and created by a scene load. The first test parses a JSON template,
 * instantiates it, and compares the component fields and a raycast with the authored numbers. The
 * second swaps a running scene for another and checks that the new bodies simulate while the old
 * one is gone.
 */
#include "PhysicsFixture.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WheelCollider.h"

namespace kestrel::platform::testing {
namespace {

using RegistrationTest = PhysicsTest;

TEST_F(RegistrationTest, TemplatesAuthorBodiesAndColliders) {
  RegisterPhysicsComponents();
  RegisterPhysicsComponents();  // a second call is harmless
  // The library is a singleton, so templates are cleared before and after the test to keep one
  // test's content out of another.
  TemplateLibrary::Instance().Clear();
  const char* doc = R"({"templates": [{
      "name": "Crate",
      "components": [
        {"type": "Rigidbody", "fields": {"mass": 40, "drag": 0.5, "useGravity": false,
                                         "constraints": 112, "continuous": true}},
        {"type": "BoxCollider", "fields": {"size": [2, 1, 3], "center": [0, 0.5, 0]}}
      ],
      "children": [{"name": "Sensor", "components": [
        {"type": "SphereCollider", "fields": {"radius": 4, "isTrigger": true}}]},
        {"name": "Wheel", "components": [
        {"type": "WheelCollider", "fields": {"radius": 0.6, "suspensionDistance": 0.25}}]}]
    }]})";
  const ContentErrors errors =
      TemplateLibrary::Instance().LoadDocument(Json::parse(doc), "crates.json");
  ASSERT_TRUE(errors.empty()) << errors.front().ToString();
  GameObject* crate = Instantiate("Crate", {0, 5, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(crate, nullptr);
  Rigidbody* rb = crate->GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->mass(), 40.0f);
  EXPECT_EQ(rb->drag(), 0.5f);
  EXPECT_FALSE(rb->useGravity());
  // The authored 112 is 16 + 32 + 64, which must match the combined FreezeRotation flag.
  EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezeRotation);
  EXPECT_EQ(rb->collisionDetectionMode(), CollisionDetectionMode::Continuous);
  auto* box = crate->GetComponent<BoxCollider>();
  EXPECT_EQ(box->size(), glm::vec3(2, 1, 3));
  auto* sensor = crate->transform().Find("Sensor")->gameObject().GetComponent<SphereCollider>();
  EXPECT_TRUE(sensor->isTrigger());
  // The sensor has no Rigidbody of its own, so its collider attaches to the one on its parent.
  EXPECT_EQ(sensor->attachedRigidbody(), rb);
  auto* wheel = crate->transform().Find("Wheel")->gameObject().GetComponent<WheelCollider>();
  EXPECT_EQ(wheel->radius, 0.6f);
  // The authored shape is in the simulation at once.
  RaycastHit hit;
  // The box top is 5 + 0.5 (centre) + 0.5 (half height) = 6. The radius 4 trigger around the same
  // origin reaches higher, so the ray must ignore triggers to hit the box.
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit, 100.0f, kAllLayers,
                               QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider, box);
  EXPECT_NEAR(hit.point.y, 6.0f, 1e-4f);
  TemplateLibrary::Instance().Clear();
}

TEST_F(RegistrationTest, BodiesCarryOnIntoALoadedScene) {
  runtime.engine().RegisterScene("Arena", [] {
    GameObject* ground = CreateObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
    GameObject* ball = CreateObject("Ball");
    ball->transform().SetPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
  });
  Ball("Old", {0, 3, 0}, 0.5f);
  runtime.RunFrames(5);
  struct Loader : Component {
    void Update() override {
      // The flag limits this component to one load request, however many frames it lives.
      if (!loaded) {
        loaded = true;
        Engine::Current().LoadScene("Arena");
      }
    }
    bool loaded = false;
  };
  CreateObject("Loader")->AddComponent<Loader>();
  runtime.RunFrames(2);
  EXPECT_EQ(Find("Old"), nullptr);
  runtime.RunSeconds(2.0f);
  GameObject* ball = Find("Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
  // The ground has no Rigidbody, so the count of 1 is the new ball alone; a 2 would mean the old
  // scene's body survived.
  EXPECT_EQ(PhysicsWorld::Find()->bodyCount(), 1);
}

}  // namespace
}  // namespace kestrel::platform::testing

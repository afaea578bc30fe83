/*
 * Gives the physics tests a headless engine, short ways to build boxes and balls, and a component
 * that records contacts. A test places objects, runs frames through the shared runtime or queries
 * the world directly, and then checks poses, hits or the log.
 */
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/HeadlessRuntime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace kestrel::platform::testing {

// A running engine with fixed steps of 0.02 s and one fixed step per frame.
class PhysicsTest : public ::testing::Test {
 protected:
  // The settings are static and would carry over from one test to the next, so they are reset on
  // both sides. Members are built before this body and destroyed after the destructor's body, so
  // both resets happen while the runtime exists.
  PhysicsTest() { Physics::ResetSettings(); }
  ~PhysicsTest() override { Physics::ResetSettings(); }

  // Adds a collider but no Rigidbody; a test that wants a moving box adds one itself.
  GameObject* Box(const std::string& name, const glm::vec3& pos, const glm::vec3& size) {
    GameObject* go = CreateObject(name);
    go->transform().SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
  }
  // Pass false for body to get a collider without a Rigidbody.
  GameObject* Ball(const std::string& name, const glm::vec3& pos, float radius, bool body = true) {
    GameObject* go = CreateObject(name);
    go->transform().SetPosition(pos);
    go->AddComponent<SphereCollider>()->SetRadius(radius);
    if (body)
      go->AddComponent<Rigidbody>();
    return go;
  }
  static Rigidbody* Body(GameObject* go) { return go->GetComponent<Rigidbody>(); }

  HeadlessRuntime runtime{EngineOptions{}, 0.02f};
};

// Writes down every contact callback its object receives, in order.
struct ContactLog : Component {
  struct Entry {
    std::string what;   // "CollisionEnter", "TriggerExit", ...
    std::string other;  // the other collider's object
    int frame = 0;
    Collision collision;  // collision callbacks only
  };
  std::vector<Entry> entries;

  void Add(const std::string& what, Collider& other, const Collision* c = nullptr);
  void OnCollisionEnter(const Collision& c) override;
  void OnCollisionStay(const Collision& c) override;
  void OnCollisionExit(const Collision& c) override;
  void OnTriggerEnter(Collider& other) override { Add("TriggerEnter", other); }
  void OnTriggerStay(Collider& other) override { Add("TriggerStay", other); }
  void OnTriggerExit(Collider& other) override { Add("TriggerExit", other); }

  int Count(const std::string& what) const;
  // The entries without the Stay ones.
  std::vector<std::string> Transitions() const;
};

}  // namespace kestrel::platform::testing

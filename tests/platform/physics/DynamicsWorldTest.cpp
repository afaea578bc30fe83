// The engine's Bullet world skips work it knows cannot change a step (see DynamicsWorld). Here
// it runs side by side with Bullet's own world on the same scene, and every pose and velocity
// must come out the same to the bit, step after step.

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/detail/PhysicsInternal.h"

namespace kestrel::platform::testing {
namespace {

struct Scene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  template <class World>
  static std::unique_ptr<Scene> Make() {
    auto s = std::make_unique<Scene>();
    s->world = std::make_unique<World>(&s->dispatcher, &s->broadphase, &s->solver, &s->config);
    s->world->getSolverInfo().m_splitImpulse = true;
    s->world->getSolverInfo().m_numIterations = 6;
    s->world->setForceUpdateAllAabbs(false);
    s->Populate();
    return s;
  }

  btRigidBody& Add(btCollisionShape* shape, float mass, const btVector3& at) {
    shapes.emplace_back(shape);
    btVector3 inertia(0, 0, 0);
    if (mass > 0.0f)
      shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    world->addRigidBody(bodies.back().get());
    return *bodies.back();
  }

  void Populate() {
    Add(new btBoxShape({20, 0.5f, 20}), 0.0f, {0, -0.5f, 0});  // ground
    // Falls onto the ground and settles: the solver's own work.
    Add(new btBoxShape({0.5f, 0.5f, 0.5f}), 2.0f, {0, 3, 0});
    // Flies clear under gravity, spinning about an axis off its principal ones (so the
    // gyroscopic term has work to do), pushed by a force and a torque every step.
    btRigidBody& spinner = Add(new btBoxShape({0.2f, 0.6f, 1.1f}), 1.5f, {8, 40, 8});
    spinner.setAngularVelocity({3.0f, -1.0f, 2.0f});
    spinner.setLinearVelocity({-0.0f, 0.0f, -0.0f});
    // A fast shot that sweeps, under no gravity.
    btRigidBody& shot = Add(new btSphereShape(0.1f), 0.1f, {-10, 5, -10});
    shot.setFlags(shot.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    shot.setGravity({0, 0, 0});
    shot.setLinearVelocity({60, 0, 0});
    shot.setCcdMotionThreshold(0.1f);
    shot.setCcdSweptSphereRadius(0.05f);
    // A kinematic platform carried along by hand.
    btRigidBody& platform = Add(new btBoxShape({1, 0.2f, 1}), 0.0f, {5, 1, -5});
    platform.setCollisionFlags(platform.getCollisionFlags() |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
    platform.setActivationState(DISABLE_DEACTIVATION);
  }

  void Step(int i) {
    btRigidBody& spinner = *bodies[2];
    spinner.applyCentralForce({0.5f, 0.0f, -0.25f});
    spinner.applyTorque({0.0f, 0.3f, -0.1f});
    btRigidBody& platform = *bodies[4];
    btTransform t = platform.getWorldTransform();
    t.setOrigin(t.getOrigin() + btVector3(0.01f * static_cast<float>(i % 7), 0, 0));
    platform.setWorldTransform(t);
    world->stepSimulation(0.02f, 0, 0.02f);
  }
};

uint32_t Bits(float f) {
  return std::bit_cast<uint32_t>(f);
}

void ExpectSameBits(const btVector3& a, const btVector3& b, const char* what, size_t body,
                    int step) {
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(Bits(a[k]), Bits(b[k])) << what << " of body " << body << ", axis " << k << ", step "
                                      << step << ": " << a[k] << " vs " << b[k];
  }
}

TEST(DynamicsWorldTest, StepsAsBulletsOwnWorldToTheBit) {
  auto ours = Scene::Make<detail::SimulationWorld>();
  auto theirs = Scene::Make<btDiscreteDynamicsWorld>();
  for (int step = 0; step < 200; ++step) {
    ours->Step(step);
    theirs->Step(step);
    for (size_t i = 0; i < ours->bodies.size(); ++i) {
      const btRigidBody& a = *ours->bodies[i];
      const btRigidBody& b = *theirs->bodies[i];
      ExpectSameBits(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin(),
                     "position", i, step);
      for (int r = 0; r < 3; ++r) {
        ExpectSameBits(a.getWorldTransform().getBasis()[r], b.getWorldTransform().getBasis()[r],
                       "rotation row", i, step);
      }
      ExpectSameBits(a.getLinearVelocity(), b.getLinearVelocity(), "velocity", i, step);
      ExpectSameBits(a.getAngularVelocity(), b.getAngularVelocity(), "spin", i, step);
      ASSERT_EQ(a.getActivationState(), b.getActivationState())
          << "body " << i << ", step " << step;
    }
  }
  // The scene did what it is for: the box came to rest on the ground, the shot flew on.
  EXPECT_NEAR(ours->bodies[1]->getWorldTransform().getOrigin().y(), 0.5f, 0.05f);
  EXPECT_GT(ours->bodies[3]->getWorldTransform().getOrigin().x(), 100.0f);
}

}  // namespace
}  // namespace kestrel::platform::testing

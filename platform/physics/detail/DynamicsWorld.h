#pragma once
// Built only against the Bullet release it was proven on (see platform/physics/CMakeLists.txt):
// it overrides Bullet's step internals and must match them to the bit. Elsewhere the engine
// steps Bullet's stock world (see SimulationWorld.h).

#include <cstddef>
#include <vector>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

namespace kestrel::platform::detail {

// Bullet's world without per-body costs this engine never needs: damping (this world sets
// Bullet's damping to zero and applies drag itself; no body asks for Bullet's additional
// damping), predicting the motion of bodies that do not sweep, for the sweep test only,
// predicting it again before moving a body whose velocity the solver left as it was, and the
// sweeps of a fast body (see createPredictiveContacts) where they cannot meet anything. All are
// skipped only where they would change nothing, so a step comes out the same to the bit.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;
  void integrateTransforms(btScalar timeStep) override;

 public:
  void solveConstraints(btContactSolverInfo& info) override;
  // Room for the bodies and contacts of a busy step's solver batches and sweeps.
  void ReserveSolverBatch(size_t objects);
  // A kinematic body whose velocity the engine has just derived from its last pose, exactly as
  // Bullet would at the start of the step: Bullet need not derive it again (see
  // saveKinematicState). Holds until the next step.
  void NoteKinematicVelocity(btRigidBody& body, const btTransform& previous, btScalar timeStep);
  void ForgetKinematicNotes() { kinematicNotes_.clear(); }

 protected:
  void saveKinematicState(btScalar timeStep) override;

 private:
  // Gathers the awake islands for the solver as Bullet's own island callback does, in batches
  // of the same size, but keeps the islands without contacts from the solver. Their bodies (a
  // shot in flight) come out of the solver with their velocities plus the step's forces and
  // nothing else; FinishUntouched does that without the solver's set-up and iterations.
  struct SolverBatch final : btSimulationIslandManager::IslandCallback {
    btConstraintSolver* solver = nullptr;
    btContactSolverInfo* info = nullptr;
    btIDebugDraw* debugDrawer = nullptr;
    btDispatcher* dispatcher = nullptr;
    std::vector<btCollisionObject*> bodies;
    std::vector<btPersistentManifold*> manifolds;
    void processIsland(btCollisionObject** islandBodies, int numBodies,
                       btPersistentManifold** islandManifolds, int numManifolds,
                       int islandId) override;
    void Solve();
  };
  SolverBatch batch_;
  struct KinematicNote {
    const btRigidBody* body;
    int revision;  // the body's update count when noted: nothing changed it since
    btScalar timeStep;
  };
  std::vector<KinematicNote> kinematicNotes_;

  // The step's unhindered motion of one dynamic body (by its index among the non-static
  // bodies): from which pose and velocities it was predicted, and where to.
  struct Motion {
    bool predicted = false;
    bool clear = false;      // its predictive sweep met nothing (or it did not sweep)
    bool suspended = false;  // its second sweep is off for this integration
    btTransform from, to;
    btVector3 linear, angular;
  };
  bool Unchanged(const btRigidBody& body, const Motion& m) const;
  // The broadphase boxes of the objects that answer contacts, gathered once for the sweeps of a
  // step's phase; `still` for static colliders, which keep theirs through a step.
  struct Box {
    const btCollisionObject* object;
    btVector3 mins, maxs;
    bool still;
  };
  // Up to how many objects a look at every box is cheaper than Bullet's broadphase walk.
  static constexpr int kFewObjects = 128;
  void GatherBoxes();
  bool BoxNear(const btRigidBody& body, const btVector3& from, const btVector3& to,
               bool movedOnly) const;
  std::vector<Motion> motions_;
  std::vector<Box> boxes_;
};

}  // namespace kestrel::platform::detail

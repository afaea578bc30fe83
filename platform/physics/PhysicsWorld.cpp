/*
 * Runs the simulation on Bullet and keeps it in step with the game objects. Component and Bullet
 * object meet in a state record: solid convex colliders are merged into their body's shape, while
 * triggers, concave meshes, static colliders and characters get a collision object of their own.
 * Changes mark states dirty, and ApplyPendingChanges rebuilds colliders first, then bodies. A
 * fixed step drops destroyed components, takes in moved transforms, applies drag and wheels, lets
 * Bullet advance, writes poses back and reports contacts last. Removed states are parked for the
 * same component or recycled for another.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/detail/BulletHeap.h"
#include "platform/physics/detail/ColliderShape.h"
#include "platform/physics/detail/PhysicsContext.h"
#include "platform/physics/detail/PhysicsInternal.h"
#include "platform/physics/detail/StateRecycling.h"

namespace kestrel::platform {

using detail::BodyState;
using detail::ColliderState;
using detail::ObjectRole;
using detail::ShapeKind;
using detail::ToBt;
using detail::ToGlm;

namespace {

// Velocity iterations of the contact solver per step (Bullet's own default is 10; six keeps
// stacks steady at less cost).
constexpr int kSolverIterations = 6;

// Frictions are averaged and the larger bounce wins, whatever Bullet's own rule is.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
  const btCollisionObject* a = w0->getCollisionObject();
  const btCollisionObject* b = w1->getCollisionObject();
  // Frictions of 0.6 and 0.2 give 0.4; bounces of 0 and 0.5 give 0.5. The values come from the
  // collision objects, so they are the ones set in RebuildCollider and ApplyBodySettings.
  cp.m_combinedFriction = 0.5f * (a->getFriction() + b->getFriction());
  cp.m_combinedRestitution = std::max(a->getRestitution(), b->getRestitution());
  return true;
}

const PhysicsMaterial& MaterialOf(const ColliderState& s) {
  return s.collider->material();
}

// The body of a collider: the nearest Rigidbody on its object or an ancestor that is live in
// the simulation.
BodyState* FindAttachedBody(Collider& c) {
  // The walk starts at the collider's own object and ends at the root. A Rigidbody without a state
  // is passed over, so the collider of a disabled body attaches to the next live one above it, or
  // to none.
  for (Transform* t = &c.transform(); t != nullptr; t = t->parent()) {
    GameObject& go = t->gameObject();
    for (const auto& comp : go.components()) {
      auto* rb = dynamic_cast<Rigidbody*>(comp.get());
      if (rb && !rb->IsDestroyed() && BodyState::Of(*rb) != nullptr)
        return BodyState::Of(*rb);
    }
  }
  return nullptr;
}

// Compares bit patterns rather than values: a NaN equals itself, so it would not count as a change
// on each step, while 0.0 and -0.0 count as different. Needs Bullet built with float scalars,
// since bit_cast demands equal sizes.
bool SameBits(const btVector3& a, const btVector3& b) {
  return std::bit_cast<uint32_t>(a.x()) == std::bit_cast<uint32_t>(b.x()) &&
         std::bit_cast<uint32_t>(a.y()) == std::bit_cast<uint32_t>(b.y()) &&
         std::bit_cast<uint32_t>(a.z()) == std::bit_cast<uint32_t>(b.z());
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine, const PhysicsWorldOptions& options,
                           detail::Settings& settings)
    : impl_(std::make_unique<Impl>(*this, engine, options, settings)) {}

// Defaulted here rather than in the class because unique_ptr needs the complete Impl type to
// destroy it.
PhysicsWorld::~PhysicsWorld() = default;

// Null both when there is no physics context and when the context has no world yet.
PhysicsWorld* PhysicsWorld::Find() {
  detail::PhysicsContext* context = detail::PhysicsContext::Find();
  return context ? context->world() : nullptr;
}

PhysicsWorld& PhysicsWorld::Get() {
  return detail::PhysicsContext::Get().World();
}

void PhysicsWorld::SetOptions(const PhysicsWorldOptions& options) {
  // The context gets the options even when no world is running. A running world takes them at
  // once, but reserve does not shrink a vector, so smaller capacities free nothing there.
  detail::PhysicsContext::Get().SetOptions(options);
  if (PhysicsWorld* world = Find()) {
    world->impl_->options = options;
    world->impl_->Reserve();
  }
}

const PhysicsWorldOptions& PhysicsWorld::options() const {
  return impl_->options;
}

int PhysicsWorld::bodyCount() const {
  return static_cast<int>(impl_->bodies.size());
}

// Counts registered states, including wheels and colliders whose shape could not be built; parked
// and spare states are not in this list.
int PhysicsWorld::colliderCount() const {
  return static_cast<int>(impl_->colliders.size());
}

int64_t PhysicsWorld::stepCount() const {
  return impl_->steps;
}

void PhysicsWorld::OnFixedStep(float fixedDeltaTime) {
  impl_->Step(fixedDeltaTime);
}

// The dispatcher reads the configuration in its constructor and the world takes pointers to the
// other parts, so Impl must declare config before dispatcher, and those parts before world.
PhysicsWorld::Impl::Impl(PhysicsWorld& owner, Engine& running, const PhysicsWorldOptions& opts,
                         detail::Settings& engineSettings)
    : self(owner),
      engine(running),
      options(opts),
      settings(engineSettings),
      dispatcher(&config),
      world(&dispatcher, &broadphase, &solver, &config) {
  detail::InstallBulletHeap();  // already done at start; this keeps it linked in
  // The filter calls back into this object for each candidate pair, so the link is set before the
  // pair cache gets the filter.
  filter.impl = this;
  // Bullet looks up the algorithm by the ordered pair of shape types, so sphere-box and box-sphere
  // each need an entry. m_swapped tells the second one that its sphere is the second object.
  boxSphere.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(ToBt(settings.gravity));
  // Split impulse pushes overlapping bodies apart without adding that push to their real velocity,
  // so resolving a deep overlap does not fling them away.
  world.getSolverInfo().m_splitImpulse = true;
  world.getSolverInfo().m_numIterations = kSolverIterations;
  // Static colliders keep their boxes until they move (SyncStandalone updates them then).
  world.setForceUpdateAllAabbs(false);
  // Moving boxes are kept a little longer along their motion, so the broadphase tree is
  // refitted and searched for new pairs less often than every step.
  broadphase.setVelocityPrediction(0.5f);

  // This callback is a global of Bullet, and it runs just for contacts where an object carries
  // CF_CUSTOM_MATERIAL_CALLBACK. Both places that set collision flags include it.
  gContactAddedCallback = &CombineMaterials;
  Reserve();
}

// Room for a busy fight's colliders and bodies up front, so pooled objects switching on and off
// do not grow the lists mid-fight, and for a busy step's contacts and their reports.
void PhysicsWorld::Impl::Reserve() {
  spareColliders.reserve(options.spareStates);
  spareBodies.reserve(options.spareStates);
  colliders.reserve(options.colliderCapacity);
  bodies.reserve(options.bodyCapacity);
  // The parked lists get the same room as the live ones, because disabling a component moves its
  // state from one to the other.
  parkedColliders.reserve(options.colliderCapacity);
  parkedBodies.reserve(options.bodyCapacity);
  contacts.Reserve(options);
  overlapCandidates.reserve(options.overlapCandidateCapacity);
  world.ReserveSolverBatch(options.solverCapacity);
}

PhysicsWorld::Impl::~Impl() {
  // Components may outlive the world only in a process that tears down oddly; cut their links.
  for (auto& s : colliders) {
    // Colliders merged into a body, wheels and colliders without a valid shape have no object of
    // their own to remove.
    if (s->object)
      world.removeCollisionObject(s->object.get());
    ColliderState::Of(*s->collider) = nullptr;
  }
  for (auto& b : bodies) {
    if (b->inWorld)
      world.removeRigidBody(b->rb.get());
    BodyState::Of(*b->body) = nullptr;
  }
  // Parked states are outside the Bullet world, so cutting the component's pointer is enough.
  for (auto& s : parkedColliders) ColliderState::ParkedOf(*s->collider) = nullptr;
  for (auto& b : parkedBodies) BodyState::ParkedOf(*b->body) = nullptr;
}

bool PhysicsWorld::Impl::Filter::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                         btBroadphaseProxy* p1) const {
  return impl->ShouldCollide(static_cast<const btCollisionObject*>(p0->m_clientObject),
                             static_cast<const btCollisionObject*>(p1->m_clientObject));
}

// Decides whether two objects may form a pair at all. Bullet asks this when their boxes begin to
// overlap and keeps the pair afterwards, so a change in what it reads needs the pairs refreshed,
// as SyncTransforms does for a body's layer.
bool PhysicsWorld::Impl::ShouldCollide(const btCollisionObject* a,
                                       const btCollisionObject* b) const {
  struct Side {
    const BodyState* body = nullptr;
    int layer = 0;
    bool character = false;
  };
  // Fills in one side from the state behind the object; false means that the object pairs with
  // nothing.
  auto describe = [](const btCollisionObject* o, Side& side) -> bool {
    if (o->getUserIndex() == static_cast<int>(ObjectRole::Body)) {
      auto* bs = static_cast<const BodyState*>(o->getUserPointer());
      // A body without solids carries a placeholder sphere just to satisfy Bullet, and that sphere
      // must touch nothing.
      if (bs->shapeless || !bs->body->detectCollisions())
        return false;
      side.body = bs;
      side.layer = bs->layer;
      return true;
    }
    if (o->getUserIndex() == static_cast<int>(ObjectRole::StandaloneCollider)) {
      auto* cs = static_cast<const ColliderState*>(o->getUserPointer());
      side.body = cs->body;
      side.layer = cs->layer;
      side.character = cs->collider->shapeKind() == ShapeKind::Character;
      if (cs->body && !cs->body->body->detectCollisions())
        return false;
      return true;
    }
    return false;  // a query's own object
  };
  Side sa, sb;
  if (!describe(a, sa) || !describe(b, sb))
    return false;
  // Parts of one body ignore each other, for example a trigger on a car and the car's own solids.
  // The null test keeps two objects without a body from counting as the same body.
  if (sa.body != nullptr && sa.body == sb.body)
    return false;
  // At least one side must have a body or be a character. A static trigger therefore pairs with a
  // body's collider or a character, but not with a wall. Characters need the extra flag because
  // RebuildCollider does not attach them to a body.
  if (sa.body == nullptr && sb.body == nullptr && !sa.character && !sb.character)
    return false;  // two static colliders never meet
  return settings.LayersCollide(sa.layer, sb.layer);
}

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::Impl::AddCollider(Collider& c) {
  // A collider that already has a state is registered, so a second call changes nothing.
  if (ColliderState::Of(c) != nullptr)
    return;
  std::unique_ptr<ColliderState> s = StateForEnable(c, parkedColliders, spareColliders);
  s->collider = &c;
  s->id = c.id();
  ColliderState::Of(c) = s.get();
  PutIn(colliders, std::move(s));
  // Set even though the collider is rebuilt right here: ApplyPendingChanges returns early without
  // it, and the body that gained a solid would keep its old shape.
  structureDirty = true;
  // Queries right after creation should already see it.
  RebuildCollider(*colliders.back());
  ApplyPendingChanges();
}

// Unlinks the collider from contacts, body, wheels and Bullet before its state changes owner. The
// order matters, since the lists and the collision object hold raw pointers to the state.
void PhysicsWorld::Impl::RemoveCollider(Collider& c, bool keepForReuse) {
  ColliderState* s = ColliderState::Of(c);
  if (s == nullptr)
    return;
  ForgetPairsOf(s->id);
  if (s->body != nullptr) {
    BodyState& b = *s->body;
    // The collider is in at most one of these lists; erasing it from a list that does not hold it
    // does nothing.
    std::erase(b.followers, s);
    std::erase(b.wheels, s);
    if (s->inCompound) {
      std::erase(b.solids, s);
      // The compound must not keep pointing at a shape about to be freed.
      RebuildBody(b);
    }
  }
  std::erase(wheels, s);
  RemoveStandalone(*s);
  ColliderState::Of(c) = nullptr;
  std::unique_ptr<ColliderState> owned = TakeOut(colliders, *s);
  // A parked state stays tied to this component through ParkedOf, while a recycled one is reset
  // and may serve another.
  if (keepForReuse) {
    ColliderState::ParkedOf(c) = owned.get();
    PutIn(parkedColliders, std::move(owned));
  } else {
    Recycle(std::move(owned));
  }
}

// Destroyed components leave their states for new ones: waves of pooled and freshly made
// objects replace each other all through a fight.
void PhysicsWorld::Impl::Recycle(std::unique_ptr<ColliderState> s) {
  // With the spare list full, the state is simply freed when s goes out of scope. Reserve made
  // room for spareStates entries, so the push below does not grow the list.
  if (spareColliders.size() >= options.spareStates)
    return;
  ResetForReuse(*s);
  spareColliders.push_back(std::move(s));
}

void PhysicsWorld::Impl::Recycle(std::unique_ptr<BodyState> b) {
  if (spareBodies.size() >= options.spareStates)
    return;
  ResetForReuse(*b);
  spareBodies.push_back(std::move(b));
}

void PhysicsWorld::Impl::DropParked(Collider& c) {
  if (ColliderState* kept = ColliderState::ParkedOf(c)) {
    // The link is cut before the state is recycled, or this component would keep pointing at a
    // state that another may take over.
    ColliderState::ParkedOf(c) = nullptr;
    Recycle(TakeOut(parkedColliders, *kept));
  }
}

void PhysicsWorld::Impl::DropParked(Rigidbody& rb) {
  if (BodyState* kept = BodyState::ParkedOf(rb)) {
    BodyState::ParkedOf(rb) = nullptr;
    Recycle(TakeOut(parkedBodies, *kept));
  }
}

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
  if (BodyState::Of(rb) != nullptr)
    return;
  std::unique_ptr<BodyState> b = StateForEnable(rb, parkedBodies, spareBodies);
  b->body = &rb;
  b->id = rb.id();
  BodyState::Of(rb) = b.get();
  PutIn(bodies, std::move(b));
  BodyState& state = *bodies.back();
  // This first build creates the Bullet body that the velocity lines below need. Its colliders are
  // attached afterwards, when the dirty subtree is rebuilt.
  RebuildBody(state);
  // The component kept its velocity while it was out of the simulation. The factors strip frozen
  // axes: (3, 4, 0) with FreezePositionY starts as (3, 0, 0).
  state.rb->setLinearVelocity(ToBt(rb.velocity_) * state.rb->getLinearFactor());
  state.rb->setAngularVelocity(ToBt(rb.angularVelocity_) * state.rb->getAngularFactor());
  // Colliders below this object may so far be static or belong to a body further up; a rebuild
  // makes them search again and find this one.
  MarkSubtreeDirty(rb.gameObject());
  ApplyPendingChanges();
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb, bool keepForReuse) {
  BodyState* b = BodyState::Of(rb);
  if (b == nullptr)
    return;
  // Keep the motion for a later enable.
  rb.velocity_ = ToGlm(b->rb->getLinearVelocity());
  rb.angularVelocity_ = ToGlm(b->rb->getAngularVelocity());
  // Clearing the body pointer here keeps the later rebuild of the collider from reaching into a
  // state that has been parked or recycled. The colliders are rebuilt at the next
  // ApplyPendingChanges, as static ones or on a body further up.
  for (ColliderState* s : b->solids) {
    ForgetPairsOf(s->id);
    s->body = nullptr;
    s->inCompound = false;
    MarkColliderDirty(*s);
  }
  for (ColliderState* s : b->followers) {
    ForgetPairsOf(s->id);
    s->body = nullptr;
    MarkColliderDirty(*s);
  }
  for (ColliderState* s : b->wheels) {
    s->body = nullptr;
    MarkColliderDirty(*s);
  }
  RemoveBodyFromWorld(*b);
  if (b->compound) {
    // Children belong to their colliders.
    while (b->compound->getNumChildShapes() > 0) b->compound->removeChildShapeByIndex(0);
  }
  // From here on FindAttachedBody passes over this component, so the colliders marked above cannot
  // attach to it again.
  BodyState::Of(rb) = nullptr;
  std::unique_ptr<BodyState> owned = TakeOut(bodies, *b);
  if (keepForReuse) {
    BodyState::ParkedOf(rb) = owned.get();
    PutIn(parkedBodies, std::move(owned));
  } else {
    Recycle(std::move(owned));
  }
}

// Asks for a full rebuild. Clearing shapeOnly makes the rebuild forget the collider's contact
// pairs, which a mere change of shape would keep.
void PhysicsWorld::Impl::MarkColliderDirty(ColliderState& s) {
  s.needsRebuild = true;
  s.shapeOnly = false;
  structureDirty = true;
}

void PhysicsWorld::Impl::MarkSubtreeDirty(GameObject& root) {
  // A walk of its own rather than a list of the colliders: this runs on every body enable.
  for (const auto& comp : root.components()) {
    if (auto* c = dynamic_cast<Collider*>(comp.get())) {
      if (ColliderState* s = ColliderState::Of(*c))
        MarkColliderDirty(*s);
    }
  }
  for (Transform* child : root.transform().children()) MarkSubtreeDirty(child->gameObject());
}

void PhysicsWorld::Impl::ForgetPairsOf(ObjectId collider) {
  contacts.ForgetPairsOf(collider);
}

// ---- building -----------------------------------------------------------------------------

void PhysicsWorld::Impl::RemoveStandalone(ColliderState& s) {
  if (!s.object)
    return;
  const btBroadphaseProxy* proxy = s.object->getBroadphaseHandle();
  // The box is copied because removing the object also destroys its broadphase proxy. Bodies that
  // slept against the collider are woken afterwards, so that they can fall.
  const btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
  world.removeCollisionObject(s.object.get());
  // Kept so that the next RebuildCollider can use the same memory.
  s.spareObject = std::move(s.object);
  WakeBodiesNear(lo, hi);
}

// Takes the collider out of wherever it was, reads its transform and settings afresh, and places
// it again as a wheel, as part of a body's shape or as an object of its own. Old links go first,
// because the shape they point to is replaced on the way.
void PhysicsWorld::Impl::RebuildCollider(ColliderState& s) {
  s.needsRebuild = false;
  Collider& c = *s.collider;
  if (!s.shapeOnly)
    ForgetPairsOf(s.id);

  // Leave the old place.
  if (s.body != nullptr) {
    BodyState& old = *s.body;
    std::erase(old.followers, &s);
    std::erase(old.wheels, &s);
    if (s.inCompound) {
      std::erase(old.solids, &s);
      s.inCompound = false;
      s.body = nullptr;
      // The body must let go of the shape before it is rebuilt below.
      RebuildBody(old);
    }
  }
  std::erase(wheels, &s);
  s.inCompound = false;
  s.body = nullptr;
  RemoveStandalone(s);

  const Transform& t = c.transform();
  // This snapshot is what SyncTransforms and SyncStandalone compare against to notice a later
  // change.
  s.pos = t.position();
  s.rot = t.rotation();
  s.scale = t.lossyScale();
  s.parent = t.parent();
  s.layer = c.gameObject().layer();
  s.builtTrigger = c.isTrigger();

  BodyState* body = c.shapeKind() == ShapeKind::Character ? nullptr : FindAttachedBody(c);
  const bool dynamicBody = body != nullptr && !body->body->isKinematic();
  s.valid = detail::BuildColliderShape(s, s.scale, dynamicBody && !c.isTrigger());
  s.body = body;

  // A wheel gets no collision object. It is listed with its body and with the world; without a
  // body it is in neither list and stays idle until a rebuild finds one.
  if (c.shapeKind() == ShapeKind::Wheel) {
    if (body != nullptr) {
      body->wheels.push_back(&s);
      wheels.push_back(&s);
    }
    return;
  }
  // A collider without a usable shape stays registered but out of the simulation, and a later
  // rebuild tries again.
  if (!s.valid)
    return;

  // Solid convex colliders become part of the body's shape. The body is only marked here, so
  // several colliders changed together cost it one rebuild in ApplyPendingChanges.
  if (body != nullptr && !c.isTrigger() && !detail::IsConcaveMesh(s)) {
    s.inCompound = true;
    body->solids.push_back(&s);
    body->needsRebuild = true;
    structureDirty = true;
    return;
  }

  std::unique_ptr<btCollisionObject> obj = std::move(s.spareObject);
  if (obj) {
    // As new: nothing of its last time in the simulation may carry over.
    obj->~btCollisionObject();
    // Constructed again in the same memory, so the unique_ptr stays the owner and nothing is
    // allocated.
    new (obj.get()) btCollisionObject();
  } else {
    obj = std::make_unique<btCollisionObject>();
  }
  obj->setCollisionShape(s.shape.get());
  // Pointer and index belong together: the index says which state type the pointer leads to, and
  // ShouldCollide, ColliderOf and BodyOf cast on the strength of it.
  obj->setUserPointer(&s);
  obj->setUserIndex(static_cast<int>(ObjectRole::StandaloneCollider));
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  const bool moving = body != nullptr || c.shapeKind() == ShapeKind::Character;
  // A trigger or concave mesh on a body is kinematic because it follows that body's transform; a
  // character moves as well. The others are static.
  flags |= moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger())
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  obj->setFriction(MaterialOf(s).dynamicFriction);
  obj->setRestitution(MaterialOf(s).bounciness);
  const btTransform pose = detail::StandalonePose(s, s.pos, s.rot);
  obj->setWorldTransform(pose);
  obj->setInterpolationWorldTransform(pose);
  // With forced box updates off, Bullet refreshes the boxes of active objects only. Moving ones
  // are therefore kept awake, and static ones sleep until SyncStandalone moves them.
  obj->forceActivationState(moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  s.object = std::move(obj);
  // The group and mask let everything through; ShouldCollide makes the decision.
  world.addCollisionObject(s.object.get(), btBroadphaseProxy::DefaultFilter,
                           btBroadphaseProxy::AllFilter);
  if (body != nullptr)
    body->followers.push_back(&s);
  btVector3 lo, hi;
  s.shape->getAabb(pose, lo, hi);
  // Sleeping bodies near the new place are woken so that they react to the collider appearing
  // there.
  WakeBodiesNear(lo, hi);
}

// Bullet places a body by its centre of mass, so the turned offset is taken off again. With com
// (0, 1, 0) and origin (5, 3, 0), an unturned body is at (5, 2, 0); turned 90 degrees about z it
// is at (6, 3, 0).
glm::vec3 PhysicsWorld::Impl::BodyPosition(const BodyState& b) {
  const btTransform& tr = b.rb->getWorldTransform();
  return ToGlm(tr.getOrigin()) - ToGlm(tr.getRotation()) * b.com;
}

glm::quat PhysicsWorld::Impl::BodyRotation(const BodyState& b) {
  return ToGlm(b.rb->getWorldTransform().getRotation());
}

// Builds the body's shape from its solids and puts the body back into the world at its transform's
// pose. It runs outside the world, because Bullet's proxy and pairs refer to the old shape. An
// existing body keeps its velocity, while a fresh one starts at rest.
void PhysicsWorld::Impl::RebuildBody(BodyState& b) {
  b.needsRebuild = false;
  Rigidbody& r = *b.body;
  const bool wasInWorld = b.inWorld;
  btVector3 linear(0, 0, 0), angular(0, 0, 0);
  if (b.rb && !b.freshBody) {
    linear = b.rb->getLinearVelocity();
    angular = b.rb->getAngularVelocity();
  }
  RemoveBodyFromWorld(b);
  for (ColliderState* s : b.solids) {
    if (!s->shapeOnly)
      ForgetPairsOf(s->id);
  }

  const Transform& t = r.transform();
  const glm::vec3 bodyPos = t.position();
  const glm::quat bodyRot = t.rotation();
  const glm::quat inv = glm::inverse(bodyRot);

  // Where each solid collider sits in the body's frame.
  std::vector<glm::vec3>& localPos = solidPositions;
  std::vector<glm::quat>& localRot = solidRotations;
  localPos.clear();
  localRot.clear();
  float volume = 0.0f;
  glm::vec3 weighted(0.0f);
  for (ColliderState* s : b.solids) {
    const Transform& ct = s->collider->transform();
    const glm::quat crot = ct.rotation();
    const glm::vec3 p = inv * (ct.position() + crot * s->shapeOffset - bodyPos);
    localPos.push_back(p);
    localRot.push_back(glm::normalize(inv * crot));
    volume += s->volume;
    weighted += p * s->volume;
  }
  // A centre of mass set by the user wins. Otherwise it is the mean weighted by volume: volume 1
  // at x = 0 and volume 3 at x = 4 give x = 3. Without volume it is the body's origin, which also
  // avoids dividing by zero.
  if (r.centerOfMassSet_)
    b.com = r.centerOfMass_;
  else if (volume > 0.0f)
    b.com = weighted / volume;
  else
    b.com = glm::vec3(0.0f);

  btCollisionShape* shape = nullptr;
  if (b.compound) {
    while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(0);
  }
  b.shapeless = b.solids.empty();
  if (b.shapeless) {
    // Bullet needs some shape even for a body without solids. The radius matches the one in
    // UpdateMassProperties.
    if (!b.placeholder)
      b.placeholder = std::make_unique<btSphereShape>(0.05f);
    shape = b.placeholder.get();
  } else if (b.solids.size() == 1 && glm::length(localPos[0] - b.com) < 1e-6f &&
             std::fabs(std::fabs(localRot[0].w) - 1.0f) < 1e-6f) {
    // A single solid sitting unturned on the centre of mass can be used directly, without the cost
    // of a compound. The test takes the absolute value of w because a quaternion and its negative
    // are the same rotation.
    shape = b.solids[0]->shape.get();
    b.solids[0]->childIndex = 0;
  } else {
    if (!b.compound)
      b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    for (size_t i = 0; i < b.solids.size(); ++i) {
      // Children are placed relative to the centre of mass, the origin of a Bullet body. They are
      // added in the order of solids, so ColliderOf can turn a child index back into a collider.
      b.compound->addChildShape(ToBt(localPos[i] - b.com, localRot[i]), b.solids[i]->shape.get());
      b.solids[i]->childIndex = static_cast<int>(i);
    }
    b.compound->recalculateLocalAabb();
    shape = b.compound.get();
  }

  if (!b.rb || b.freshBody) {
    // No motion state: poses are written and read directly. The inertia is a filler until
    // ApplyBodySettings computes the real one.
    btRigidBody::btRigidBodyConstructionInfo info(r.mass_, nullptr, shape, btVector3(1, 1, 1));
    if (b.rb) {
      // A state flagged freshBody gets a newly constructed body in the old memory, so no forces,
      // flags or sleep state carry over.
      b.rb->~btRigidBody();
      new (b.rb.get()) btRigidBody(info);
    } else {
      b.rb = std::make_unique<btRigidBody>(info);
    }
    b.freshBody = false;
    b.rb->setUserPointer(&b);
    b.rb->setUserIndex(static_cast<int>(ObjectRole::Body));
  } else {
    b.rb->setCollisionShape(shape);
  }
  const btTransform pose = ToBt(bodyPos + bodyRot * b.com, bodyRot);
  b.rb->setWorldTransform(pose);
  b.rb->setInterpolationWorldTransform(pose);
  b.layer = r.gameObject().layer();
  // Needs the new shape in place, since inertia and the continuous collision sizes are computed
  // from it.
  ApplyBodySettings(b);
  if (!r.isKinematic_) {
    b.rb->setLinearVelocity(linear * b.rb->getLinearFactor());
    b.rb->setAngularVelocity(angular * b.rb->getAngularFactor());
  }
  // Recorded so that the next SyncTransforms does not take this pose for a move made by the game.
  b.writtenLocalPos = t.localPosition();
  b.writtenLocalRot = t.localRotation();
  AddBodyToWorld(b);
  (void)wasInWorld;
}

void PhysicsWorld::Impl::UpdateMassProperties(BodyState& b) {
  Rigidbody& r = *b.body;
  // Mass 0 makes a body immovable for Bullet, which is what a kinematic body needs: it pushes
  // others and is not pushed.
  const float mass = r.isKinematic_ ? 0.0f : r.mass_;
  btVector3 inertia(0, 0, 0);
  if (mass > 0.0f) {
    // Inertia of a solid sphere, 2/5 m r², for the placeholder: mass 10 gives 0.4 * 10 * 0.0025 =
    // 0.01 about each axis, so the body can still be turned.
    if (b.shapeless)
      inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.05f * 0.05f);
    else
      b.rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
  }
  b.rb->setMassProps(mass, inertia);
  b.rb->updateInertiaTensor();
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyState& b) {
  Rigidbody& r = *b.body;
  btRigidBody& rb = *b.rb;
  // Comes first for two reasons: setMassProps marks a body of zero mass as static, which the flags
  // below overwrite, and setGravity turns the acceleration into a force using the current mass.
  UpdateMassProperties(b);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (r.isKinematic_)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.shapeless)
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  rb.setCollisionFlags(flags);
  if (r.isKinematic_) {
    rb.forceActivationState(DISABLE_DEACTIVATION);
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
  } else if (rb.getActivationState() == DISABLE_DEACTIVATION) {
    // The body was kinematic until now. Without this it would stay awake for good, and the plain
    // setter refuses to leave DISABLE_DEACTIVATION.
    rb.forceActivationState(ACTIVE_TAG);
  }
  if (r.useGravity_ && !r.isKinematic_) {
    rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(ToBt(settings.gravity));
  } else {
    rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setGravity(btVector3(0, 0, 0));
  }
  rb.setDamping(0.0f, 0.0f);  // drag is applied by this world, see Rigidbody
  // Bodies keep their spin axis as the game expects; the gyroscopic term costs and surprises.
  rb.setFlags(rb.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  const auto c = r.constraints_;
  using RC = RigidbodyConstraints;
  // A factor of 0 blocks the axis and 1 leaves it free, in world axes.
  rb.setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0.0f : 1.0f,
                               HasFlag(c, RC::FreezePositionY) ? 0.0f : 1.0f,
                               HasFlag(c, RC::FreezePositionZ) ? 0.0f : 1.0f));
  rb.setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0.0f : 1.0f,
                                HasFlag(c, RC::FreezeRotationY) ? 0.0f : 1.0f,
                                HasFlag(c, RC::FreezeRotationZ) ? 0.0f : 1.0f));
  // Bullet's factors scale only what forces and impulses add; a locked axis keeps no speed of
  // its own either, or it would go on moving.
  rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
  rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
  if (r.collisionMode_ != CollisionDetectionMode::Discrete && !b.shapeless) {
    btVector3 lo, hi;
    rb.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    // The floor of 1e-3 keeps the threshold above zero for flat shapes, as zero would switch the
    // sweep off. An extent of 1 sweeps a sphere of radius 0.4 once the body moves more than 0.25
    // in a step.
    const float extent = std::max(1e-3f, detail::MinAbs(ToGlm(hi - lo)));
    rb.setCcdMotionThreshold(extent * 0.25f);
    rb.setCcdSweptSphereRadius(extent * 0.4f);
  } else {
    rb.setCcdMotionThreshold(0.0f);
    rb.setCcdSweptSphereRadius(0.0f);
  }
  // The threshold is energy per unit of mass, v²/2, so 0.005 gives a speed of 0.1. The same number
  // limits the spin, and a negative threshold counts as 0 instead of yielding NaN.
  const float sleepSpeed = std::sqrt(2.0f * std::max(0.0f, r.sleepThreshold_));
  rb.setSleepingThresholds(sleepSpeed, sleepSpeed);
  if (!b.solids.empty()) {
    // Bullet holds one friction and one bounce per object, so the first solid's material speaks
    // for the body.
    rb.setFriction(b.solids[0]->collider->material().dynamicFriction);
    rb.setRestitution(b.solids[0]->collider->material().bounciness);
  }
}

void PhysicsWorld::Impl::AddBodyToWorld(BodyState& b) {
  if (b.inWorld)
    return;
  world.addRigidBody(b.rb.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // addRigidBody sets the world's gravity; a body without gravity keeps none.
  if (!b.body->useGravity_ || b.body->isKinematic_)
    b.rb->setGravity(btVector3(0, 0, 0));
  b.inWorld = true;
}

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyState& b) {
  if (!b.inWorld)
    return;
  const btBroadphaseProxy* proxy = b.rb->getBroadphaseHandle();
  // Read before the removal, which destroys the proxy.
  const btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
  world.removeRigidBody(b.rb.get());
  b.inWorld = false;
  WakeBodiesNear(lo, hi);
}

// Wakes the simulated bodies whose broadphase boxes meet the given box, widened by four contact
// offsets on each side so that bodies merely resting against it are found too. Callers pass the
// place where something vanished, appeared or moved.
void PhysicsWorld::Impl::WakeBodiesNear(const btVector3& lo, const btVector3& hi) {
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (o->getUserIndex() == static_cast<int>(ObjectRole::Body) &&
          !o->isStaticOrKinematicObject())
        o->activate(true);
      return true;
    }
  } waker;
  const btVector3 pad(detail::kContactOffset * 4, detail::kContactOffset * 4,
                      detail::kContactOffset * 4);
  const btVector3 min = lo - pad, max = hi + pad;
  broadphase.aabbTest(min, max, waker);
}

void PhysicsWorld::Impl::ApplyPendingChanges() {
  if (!structureDirty)
    return;
  // Cleared before the work, because rebuilding a solid collider sets it again. That costs the
  // next call one extra pass over the lists.
  structureDirty = false;
  for (size_t i = 0; i < colliders.size(); ++i) {
    if (colliders[i]->needsRebuild)
      RebuildCollider(*colliders[i]);
  }
  // Bodies come second, since rebuilding a collider can mark its body for a rebuild.
  for (size_t i = 0; i < bodies.size(); ++i) {
    if (bodies[i]->needsRebuild)
      RebuildBody(*bodies[i]);
  }
  // The flag holds for one round. It is cleared after the bodies because RebuildBody still reads
  // it to decide which pairs to forget.
  for (auto& c : colliders) c->shapeOnly = false;
}

// ---- stepping -----------------------------------------------------------------------------

void PhysicsWorld::Impl::SyncStandalone(ColliderState& s, bool wake) {
  // Wheels and colliders merged into a body have nothing to move here.
  if (!s.object)
    return;
  const Transform& t = s.collider->transform();
  glm::vec3 pos;
  glm::quat rot;
  if (t.parent() == nullptr) {
    // A root object's world pose is its local pose: no matrices needed to see it unchanged.
    pos = t.localPosition();
    rot = t.localRotation();
  } else {
    pos = t.position();
    rot = t.rotation();
  }
  // An exact comparison: an untouched transform returns the same numbers, and the early return
  // keeps unmoved colliders cheap.
  if (pos == s.pos && rot == s.rot)
    return;
  s.pos = pos;
  s.rot = rot;
  const btTransform pose = detail::StandalonePose(s, pos, rot);
  btVector3 lo0, hi0;
  // The old box has to be taken before the pose changes. Below it is joined with the new one, so
  // that bodies at both ends of the move are woken.
  s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo0, hi0);
  s.object->setWorldTransform(pose);
  // Done by hand because the step does not refresh the boxes of sleeping static objects, and
  // queries should see the new place at once.
  world.updateSingleAabb(s.object.get());
  if (wake) {
    btVector3 lo, hi;
    s.object->getCollisionShape()->getAabb(pose, lo, hi);
    lo.setMin(lo0);
    hi.setMax(hi0);
    WakeBodiesNear(lo, hi);
  }
}

void PhysicsWorld::Impl::SyncKinematic(BodyState& b, float dt) {
  Rigidbody& r = *b.body;
  Transform& t = r.transform();
  glm::vec3 pos;
  glm::quat rot;
  // A requested move takes precedence over the transform and is used up here. It is written to the
  // transform at once, so object and simulation agree before the step.
  if (b.hasPendingMove) {
    pos = b.pendingPos;
    rot = b.pendingRot;
    b.hasPendingMove = false;
    t.SetPositionAndRotation(pos, rot);
  } else {
    pos = t.position();
    rot = t.rotation();
  }
  const btTransform target = ToBt(pos + rot * b.com, rot);
  // A copy, since the pose is overwritten below. Velocity is the difference over dt: 0.1 units in
  // a step of 0.02 s makes 5 units/s.
  const btTransform previous = b.rb->getWorldTransform();
  // Bullet derives the kinematic velocity from the previous pose on its step.
  b.rb->setInterpolationWorldTransform(previous);
  b.rb->setWorldTransform(target);
  // Bullet's own derivation, so that the velocity is known before the step (contacts report
  // it). The engine's world then skips deriving it again (see
  // DynamicsWorld::saveKinematicState): the same function compiled here can round differently.
  b.rb->saveKinematicState(dt);
  world.NoteKinematicVelocity(*b.rb, previous, dt);
  b.writtenLocalPos = t.localPosition();
  b.writtenLocalRot = t.localRotation();
}

void PhysicsWorld::Impl::SyncTransforms() {
  // Earlier changes go first, so that the comparisons below run against states that are up to
  // date.
  ApplyPendingChanges();
  // Most colliders have not moved, and checking one is a walk from its state to its component
  // to its object: fetch the colliders ahead one link at a time so the walk seldom waits.
  const size_t count = colliders.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + 12 < count)
      __builtin_prefetch(colliders[i + 12].get());
    if (i + 8 < count)
      __builtin_prefetch(colliders[i + 8]->collider);
    if (i + 4 < count) {
      const GameObject& ahead = colliders[i + 4]->collider->gameObject();
      __builtin_prefetch(&ahead);
      __builtin_prefetch(&ahead.transform());
    }
    ColliderState& s = *colliders[i];
    const Transform& t = s.collider->transform();
    if (t.parent() != s.parent || t.gameObject().layer() != s.layer ||
        s.collider->isTrigger() != s.builtTrigger) {
      // A new parent can mean another body, and a changed trigger flag moves the collider between
      // the body's shape and an object of its own. The rebuild reads the pose too, so the rest is
      // skipped.
      MarkColliderDirty(s);
      continue;
    }
    if (s.object && s.body == nullptr && s.collider->shapeKind() != ShapeKind::Terrain) {
      // For a root object the local scale is the world scale, which saves the walk up the parents.
      if ((t.parent() == nullptr ? t.localScale() : t.lossyScale()) != s.scale) {
        MarkColliderDirty(s);
        continue;
      }
    }
    // A collider without a body wakes the bodies around it when it moves; one that follows a body
    // does not.
    SyncStandalone(s, s.body == nullptr);
  }
  // Rebuilds what the loop has just marked. It comes before the bodies because a rebuilt body
  // records its current pose and is then not treated as moved.
  ApplyPendingChanges();
  for (auto& bp : bodies) {
    BodyState& b = *bp;
    Rigidbody& r = *b.body;
    if (r.gameObject().layer() != b.layer) {
      // Set before the refresh, which asks ShouldCollide about the body's pairs again and so reads
      // this value.
      b.layer = r.gameObject().layer();
      if (b.inWorld)
        world.refreshBroadphaseProxy(b.rb.get());
    }
    if (r.isKinematic_)
      continue;  // moved in the step, see SyncKinematic
    const Transform& t = r.transform();
    // Compared with the pose the simulation last wrote or read, so its own write-back is not
    // mistaken for a move by the game.
    if (t.localPosition() == b.writtenLocalPos && t.localRotation() == b.writtenLocalRot)
      continue;
    // Someone set the transform: the body jumps there and keeps its velocity.
    const glm::vec3 pos = t.position();
    const glm::quat rot = t.rotation();
    const btTransform pose = ToBt(pos + rot * b.com, rot);
    b.rb->setWorldTransform(pose);
    b.rb->setInterpolationWorldTransform(pose);
    // A sleeping body would otherwise hang in the air at its new place.
    b.rb->activate(true);
    if (b.inWorld)
      world.updateSingleAabb(b.rb.get());
    b.writtenLocalPos = t.localPosition();
    b.writtenLocalRot = t.localRotation();
  }
}

void PhysicsWorld::Impl::WriteBackBody(BodyState& b) {
  // A kinematic body is driven by its transform, not the other way round, and a sleeping one has
  // not moved.
  Rigidbody& r = *b.body;
  if (r.isKinematic_ || !b.rb->isActive())
    return;
  Transform& t = r.transform();
  // As BodyPosition and BodyRotation, with the rotation taken from the matrix once.
  const btTransform& tr = b.rb->getWorldTransform();
  const glm::quat rot = ToGlm(tr.getRotation());
  t.SetPositionAndRotation(ToGlm(tr.getOrigin()) - rot * b.com, rot);
  b.writtenLocalPos = t.localPosition();
  b.writtenLocalRot = t.localRotation();
}

void PhysicsWorld::Impl::Step(float dt) {
  lastDt = dt;
  // The noted kinematic velocities hold for one step; SyncKinematic makes new ones below.
  world.ForgetKinematicNotes();
  // Components destroyed this frame leave before the step, although their OnDisable comes at
  // the end of the frame.
  for (size_t i = colliders.size(); i-- > 0;) {
    // Walking backwards keeps the indexes still to come valid when an entry is taken out, and the
    // bounds test covers a list that has shrunk. Colliders go before bodies, so a destroyed body
    // does not first mark destroyed colliders for a rebuild.
    if (i < colliders.size() && colliders[i]->collider->IsDestroyed())
      RemoveCollider(*colliders[i]->collider);
  }
  for (size_t i = bodies.size(); i-- > 0;) {
    if (i < bodies.size() && bodies[i]->body->IsDestroyed())
      RemoveBody(*bodies[i]->body);
  }
  // Bodies without gravity carry Bullet's flag that keeps the world's gravity off them (see
  // ApplyBodySettings), so only a changed gravity needs handing to the others.
  if (const btVector3 g = ToBt(settings.gravity); !SameBits(world.getGravity(), g))
    world.setGravity(g);
  SyncTransforms();

  for (auto& bp : bodies) {
    BodyState& b = *bp;
    Rigidbody& r = *b.body;
    if (r.isKinematic_) {
      SyncKinematic(b, dt);
    } else if (b.rb->isActive()) {
      // Drag: v *= 1 / (1 + drag * dt).
      if (r.drag_ > 0.0f)
        b.rb->setLinearVelocity(b.rb->getLinearVelocity() * (1.0f / (1.0f + r.drag_ * dt)));
      // This form of damping cannot reverse the spin, however large the drag: a product of 0.02
      // scales by about 0.98, and a product of 9 by 0.1.
      if (r.angularDrag_ > 0.0f) {
        b.rb->setAngularVelocity(b.rb->getAngularVelocity() *
                                 (1.0f / (1.0f + r.angularDrag_ * dt)));
      }
    }
    // A snapshot taken after drag and kinematic moves but before the wheels and the solver change
    // the motion.
    b.preLinear = ToGlm(b.rb->getLinearVelocity());
    b.preAngular = ToGlm(b.rb->getAngularVelocity());
    b.preCom = ToGlm(b.rb->getWorldTransform().getOrigin());
  }

  SimulateWheels(dt);
  // With no substeps allowed, Bullet takes a single step of exactly dt and keeps no remainder for
  // the next call.
  world.stepSimulation(dt, 0, dt);

  for (auto& bp : bodies) {
    BodyState& b = *bp;
    const float maxW = b.body->maxAngularVelocity_;
    // The squared length saves a root for bodies within the limit. At a limit of 7, a spin of 10
    // is scaled by 0.7 and keeps its axis.
    const btVector3 w = b.rb->getAngularVelocity();
    if (!b.body->isKinematic_ && w.length2() > maxW * maxW)
      b.rb->setAngularVelocity(w * (maxW / w.length()));
    WriteBackBody(b);
  }
  // Triggers riding on bodies follow their transforms, so queries until the next step see them
  // where the bodies now are.
  for (auto& bp : bodies) {
    for (ColliderState* s : bp->followers) SyncStandalone(*s, false);
  }
  ++steps;

  // Comes last, so poses, velocities and the step count are already those of the finished step.
  contacts.ReportStep(dispatcher, settings);
}

// ---- lookup -------------------------------------------------------------------------------

Collider* PhysicsWorld::Impl::ColliderOf(const btCollisionObject* o, int childIndex) {
  if (o->getUserIndex() == static_cast<int>(ObjectRole::StandaloneCollider))
    return static_cast<const ColliderState*>(o->getUserPointer())->collider;
  if (o->getUserIndex() == static_cast<int>(ObjectRole::Body)) {
    auto* b = static_cast<const BodyState*>(o->getUserPointer());
    // Only the placeholder sphere is there, and it belongs to no collider.
    if (b->solids.empty())
      return nullptr;
    if (b->usesCompound() && childIndex >= 0 && childIndex < static_cast<int>(b->solids.size()))
      return b->solids[childIndex]->collider;
    // Used for a body with a single direct shape, where there is no child to choose, and for an
    // index outside the list.
    return b->solids[0]->collider;
  }
  return nullptr;
}

Rigidbody* PhysicsWorld::Impl::BodyOf(const btCollisionObject* o) {
  if (o->getUserIndex() == static_cast<int>(ObjectRole::StandaloneCollider)) {
    auto* s = static_cast<const ColliderState*>(o->getUserPointer());
    // A trigger or concave mesh on a body reports that body; static colliders and characters
    // report none.
    return s->body ? s->body->body : nullptr;
  }
  if (o->getUserIndex() == static_cast<int>(ObjectRole::Body))
    return static_cast<const BodyState*>(o->getUserPointer())->body;
  return nullptr;
}

}  // namespace kestrel::platform

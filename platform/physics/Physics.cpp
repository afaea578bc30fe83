/*
 * Answers ray, sphere-sweep and overlap queries against the Bullet world and changes the global
 * physics settings. A query brings the world up to date through QueryWorld, builds a filter from
 * the layer mask and trigger rule, and maps each Bullet object met back to its collider. Rays and
 * sphere overlaps use closed formulas for boxes, spheres and capsules and leave other shapes to
 * Bullet; sweeps go through Bullet's own convex sweep. Queries for all hits keep the nearest hit
 * of each collider and sort them by distance. Gravity and layer rules are also pushed into a live
 * world.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsInternal.h"

namespace kestrel::platform {

using detail::BodyState;
using detail::ColliderState;
using detail::ObjectRole;
using detail::ShapeKind;
using detail::ToBt;
using detail::ToGlm;

namespace {

// Long enough for any level, short enough for Bullet's fractions to stay precise.
constexpr float kQueryReach = 1.0e5f;

struct QueryFilter {
  int32_t mask = kAllLayers;
  bool hitTriggers = true;

  bool Accept(const Collider& c) const {
    // A destroyed collider can still be met in the broadphase, so it is refused here. Wheel
    // colliders are not reported by queries.
    if (c.IsDestroyed() || c.shapeKind() == ShapeKind::Wheel)
      return false;
    if (c.isTrigger() && !hitTriggers)
      return false;
    const int layer = c.gameObject().layer();
    // Layer 8 tests bit 256 of the mask. A layer outside 0..31 passes whatever the mask is,
    // because shifting by it would be undefined; the unsigned cast keeps the test for layer 31
    // plain.
    return layer < 0 || layer >= 32 || (static_cast<uint32_t>(mask) & (1u << layer)) != 0;
  }
};

QueryFilter MakeFilter(int32_t mask, QueryTriggerInteraction q) {
  QueryFilter f;
  f.mask = mask;
  // UseGlobal is resolved once here, so the setting is read when the query starts and holds for
  // its whole run.
  f.hitTriggers = q == QueryTriggerInteraction::Collide ||
                  (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers());
  return f;
}

// Settings belong to the running engine; changed with none running, they would be lost.
detail::Settings& SettingsToChange() {
  assert(Engine::HasCurrent() && "physics settings are changed in a running engine");
  return detail::CurrentSettings();
}

// The world ready for a query, or nullptr when there is none.
PhysicsWorld::Impl* QueryWorld() {
  PhysicsWorld::Impl* impl = detail::FindImpl();
  if (impl == nullptr)
    return nullptr;
  // With automatic sync, moved transforms are taken over before the query. Without it only pending
  // changes are applied, and a transform moved by game code counts from the next fixed step or an
  // explicit Physics::SyncTransforms.
  if (Physics::autoSyncTransforms())
    impl->SyncTransforms();
  else
    impl->ApplyPendingChanges();
  return impl;
}

// The user index says which record the user pointer refers to, so it must be checked before the
// cast. A body flagged shapeless is refused here, before callers go on to read solids[0].
bool AcceptProxy(const btBroadphaseProxy* proxy) {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o->getUserIndex() == static_cast<int>(ObjectRole::Body))
    return !static_cast<const BodyState*>(o->getUserPointer())->shapeless;
  return o->getUserIndex() == static_cast<int>(ObjectRole::StandaloneCollider);
}

// Bullet uses the same index field for the triangle of a mesh and for the child of a compound.
// Only a standalone mesh collider yields a real triangle number; anything else gives -1.
int TriangleIndexOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
  if (info == nullptr || o->getUserIndex() != static_cast<int>(ObjectRole::StandaloneCollider))
    return -1;
  auto* s = static_cast<const ColliderState*>(o->getUserPointer());
  return s->collider->shapeKind() == ShapeKind::Mesh ? info->m_triangleIndex : -1;
}

RaycastHit MakeHit(Collider& c, const glm::vec3& point, const glm::vec3& normal, float distance,
                   int triangle) {
  RaycastHit hit;
  hit.point = point;
  // A zero normal is kept as it is, since normalizing it would divide by zero.
  hit.normal = glm::length(normal) > 0.0f ? glm::normalize(normal) : normal;
  hit.distance = distance;
  hit.collider = &c;
  // attachedRigidbody applies pending changes when the collider is still dirty, which could alter
  // the broadphase in the middle of a walk. This is one reason why QueryWorld has to run before
  // any query.
  hit.rigidbody = c.attachedRigidbody();
  hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &c.transform();
  hit.triangleIndex = triangle;
  return hit;
}

// Receives the hits of a convex sweep and keeps either the nearest one or, with `all` set, the
// nearest for each collider. The caller must set `length` to the swept distance, because hit
// distances are computed from it.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  const PhysicsWorld::Impl& impl;
  QueryFilter filter;
  bool all = false;
  glm::vec3 from, dir;
  float length = 0.0f;
  RaycastHit nearest;
  bool found = false;
  std::unordered_map<const Collider*, RaycastHit> perCollider;

  SweepCollector(const PhysicsWorld::Impl& i, QueryFilter f) : impl(i), filter(f) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return AcceptProxy(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    // For a compound body this index names the child that was hit, which ColliderOf needs to find
    // the right collider.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = impl.ColliderOf(r.m_hitCollisionObject, child);
    // A fraction of 0 means the sphere already touches the collider at its start, and such
    // colliders are not reported. Returning the unchanged closest fraction lets the sweep go on as
    // if nothing had been hit.
    if (c == nullptr || !filter.Accept(*c) || r.m_hitFraction <= 0.0f)
      return m_closestHitFraction;
    glm::vec3 n = ToGlm(r.m_hitNormalLocal);
    if (!normalInWorld)
      n = ToGlm(r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    // This is how far the swept shape's centre travels before touching, not the distance from the
    // origin to the contact point. Fraction 0.25 of a length of 40 gives 10.
    const float d = r.m_hitFraction * length;
    // Bullet delivers the hit point of a sweep in world space despite the field's name, so unlike
    // the normal it needs no transform.
    RaycastHit hit = MakeHit(*c, ToGlm(r.m_hitPointLocal), n, d,
                             TriangleIndexOf(r.m_hitCollisionObject, r.m_localShapeInfo));
    // The closest fraction is left alone in this mode; lowering it would make Bullet skip the
    // colliders farther away. A mesh can report several hits, of which the nearest stays.
    if (all) {
      auto [it, added] = perCollider.try_emplace(c, hit);
      if (!added && hit.distance < it->second.distance)
        it->second = hit;
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    nearest = hit;
    found = true;
    return r.m_hitFraction;
  }
};

// Turns a direction of any length into a unit vector and a finite reach: (0, 3, 4) has a squared
// length of 25 and becomes (0, 0.6, 0.8). The negated comparisons also refuse NaN, which a plain
// `<= 0` would let through.
bool PrepareRay(const glm::vec3& direction, float maxDistance, glm::vec3& dir, float& length) {
  const float len2 = glm::dot(direction, direction);
  if (!(len2 > 0.0f) || !(maxDistance > 0.0f))
    return false;
  dir = direction / std::sqrt(len2);
  length = std::min(maxDistance, kQueryReach);
  return true;
}

std::vector<RaycastHit> Sorted(std::unordered_map<const Collider*, RaycastHit>& map) {
  std::vector<RaycastHit> out;
  out.reserve(map.size());
  for (auto& [c, h] : map) out.push_back(h);
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    // Map order is unspecified, so hits at equal distance are ordered by collider slot to make the
    // result repeatable. This relies on each collider in the map still having its state.
    if (a.distance != b.distance)
      return a.distance < b.distance;
    return detail::ColliderState::Of(*a.collider)->slot <
           detail::ColliderState::Of(*b.collider)->slot;
  });
  return out;
}

// ---- rays through the broadphase ------------------------------------------------------------

// Entry of the segment from -> from + delta (t in [0, 1]) into a shape; false when it misses or
// starts inside. `normal` is in world space.
bool RayBox(const btBoxShape& box, const btTransform& tr, const btVector3& from,
            const btVector3& delta, float& t, btVector3& normal) {
  const btVector3 h = box.getHalfExtentsWithMargin();
  // The segment is moved into the box's own frame, where the faces are axis-aligned. The
  // transposed basis is the inverse rotation; delta is a direction, so it is rotated but not
  // shifted, and t means the same in both frames.
  const btVector3 o = tr.invXform(from);
  const btVector3 d = tr.getBasis().transpose() * delta;
  float tmin = 0.0f, tmax = 1.0f;
  int axis = -1;
  float sign = 0.0f;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    if (o[i] < -h[i] || o[i] > h[i])
      inside = false;
    // A segment parallel to this pair of faces would divide by almost zero. It can only hit when
    // it already runs between them, and then this axis sets no limit on t.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -h[i] || o[i] > h[i])
        return false;
      continue;
    }
    const float inv = 1.0f / d[i];
    // The parameters where the segment crosses the two faces. With h = 1, o = -3 and d = 4 they
    // are 0.5 and 1, so the box is entered halfway along, through the negative face, and the
    // normal's sign is -1.
    float t1 = (-h[i] - o[i]) * inv, t2 = (h[i] - o[i]) * inv;
    float s = -1.0f;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1.0f;
    }
    // The box is entered only once all three face pairs have been entered, so the latest entry
    // wins and its axis gives the normal. If that entry lies beyond the earliest exit, the segment
    // misses.
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax)
      return false;
  }
  // A start inside the box, faces included, is no hit, which matches the sphere and capsule tests.
  if (inside || axis < 0)
    return false;
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  normal = tr.getBasis() * n;
  t = tmin;
  return true;
}

bool RaySphere(const btVector3& c, float r, const btVector3& from, const btVector3& delta, float& t,
               btVector3& normal) {
  const btVector3 m = from - c;
  const float cterm = m.dot(m) - r * r;
  if (cterm <= 0.0f)
    return false;  // starts inside
  const float a = delta.dot(delta);
  const float b = m.dot(delta);
  // Moving away from the centre, or not moving at all, can never enter the sphere from outside.
  // This also keeps the division by a below valid.
  if (b >= 0.0f || a <= 0.0f)
    return false;
  const float disc = b * b - a * cterm;
  if (disc < 0.0f)
    return false;
  // The smaller root is the entry point. For a centre 5 units ahead, radius 1 and a delta of 10, a
  // is 100, b is -50 and disc is 100, so hit is 0.4: the surface at 4 units.
  const float hit = (-b - std::sqrt(disc)) / a;
  if (hit < 0.0f || hit > 1.0f)
    return false;
  t = hit;
  normal = (m + delta * hit) / r;
  return true;
}

bool RayCapsule(const btCapsuleShape& cap, const btTransform& tr, const btVector3& from,
                const btVector3& delta, float& t, btVector3& normal) {
  const int up = cap.getUpAxis();
  const float r = cap.getRadius(), half = cap.getHalfHeight();
  const btVector3 o = tr.invXform(from);
  const btVector3 d = tr.getBasis().transpose() * delta;
  // The two axes across the capsule: for up = 1 they are 2 and 0.
  const int a1 = (up + 1) % 3, a2 = (up + 2) % 3;
  // Inside: the closest point of the axis segment is within the radius.
  {
    const float along = std::clamp(o[up], -half, half);
    btVector3 q(0, 0, 0);
    q[up] = along;
    if ((o - q).length2() <= r * r)
      return false;
  }
  // Any value above 1 means no hit yet, since valid hits lie in 0..1.
  float best = 2.0f;
  btVector3 bestN;
  // The side: a circle in the plane of the other two axes.
  const float A = d[a1] * d[a1] + d[a2] * d[a2];
  // A segment almost parallel to the capsule's axis cannot enter through the side, so only the
  // caps are tested for it.
  if (A > 1e-12f) {
    const float B = o[a1] * d[a1] + o[a2] * d[a2];
    const float C = o[a1] * o[a1] + o[a2] * o[a2] - r * r;
    const float disc = B * B - A * C;
    if (disc >= 0.0f) {
      const float hit = (-B - std::sqrt(disc)) / A;
      const float y = o[up] + d[up] * hit;
      // The circle test describes an endless cylinder, so a hit counts only between the two cap
      // centres. Past them the end spheres decide.
      if (hit >= 0.0f && hit <= 1.0f && y >= -half && y <= half) {
        best = hit;
        bestN = btVector3(0, 0, 0);
        bestN[a1] = (o[a1] + d[a1] * hit) / r;
        bestN[a2] = (o[a2] + d[a2] * hit) / r;
      }
    }
  }
  // The caps are tested as whole spheres. Their inner halves lie within the cylinder, so a segment
  // reaching one of those has already crossed the side and the smaller fraction wins. The inside
  // test above has ruled out a start within either sphere.
  for (float end : {-half, half}) {
    btVector3 c(0, 0, 0);
    c[up] = end;
    float hit;
    btVector3 n;
    if (RaySphere(c, r, o, d, hit, n) && hit < best) {
      best = hit;
      bestN = n;
    }
  }
  if (best > 1.0f)
    return false;
  t = best;
  normal = tr.getBasis() * bestN;
  return true;
}

// The general case, through Bullet's own per-object ray test.
struct SingleRayResult : btCollisionWorld::RayResultCallback {
  btVector3 normal;
  int triangle = -1;
  // Bullet may call this once for each triangle or part hit. Only a closer hit replaces the stored
  // one, and a fraction of 0, a start right at the surface, is ignored like in the other tests.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
    if (r.m_hitFraction <= 0.0f || r.m_hitFraction > m_closestHitFraction)
      return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorld
                 ? r.m_hitNormalLocal
                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return r.m_hitFraction;
  }
};

// Picks the closed formula for boxes, spheres and capsules and hands the rest to Bullet. The
// fraction t is relative to from..to in either case, so callers scale it by the ray length without
// caring which path ran.
bool RayShape(const btCollisionObject* owner, const btCollisionShape* shape, const btTransform& tr,
              const btVector3& from, const btVector3& to, float& t, btVector3& normal,
              int& triangle) {
  const btVector3 delta = to - from;
  triangle = -1;
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      return RayBox(*static_cast<const btBoxShape*>(shape), tr, from, delta, t, normal);
    case SPHERE_SHAPE_PROXYTYPE:
      return RaySphere(tr.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), from,
                       delta, t, normal);
    case CAPSULE_SHAPE_PROXYTYPE:
      return RayCapsule(*static_cast<const btCapsuleShape*>(shape), tr, from, delta, t, normal);
    default:
      break;
  }
  SingleRayResult cb;
  // Triangles are hit from their front side only, so a ray leaving a mesh from within passes
  // through its surface.
  cb.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
               btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  btCollisionObject probe;
  const btCollisionObject* target = owner;
  // A child of a compound has no collision object at its own pose, and the callback rotates
  // normals by the object's transform. A temporary object placed at `tr` makes both the test and
  // the normal come out right.
  if (owner == nullptr || owner->getCollisionShape() != shape) {
    probe.setCollisionShape(const_cast<btCollisionShape*>(shape));
    probe.setWorldTransform(tr);
    target = &probe;
  }
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to),
                                  const_cast<btCollisionObject*>(target), shape, tr, cb);
  if (!cb.hasHit())
    return false;
  t = cb.m_closestHitFraction;
  normal = cb.normal;
  triangle = shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE ? cb.triangle : -1;
  return true;
}

// Walks the broadphase along a ray and tests each collider met, keeping the nearest hit (or
// the nearest per collider).
struct RayWalk : btBroadphaseRayCallback {
  QueryFilter filter;
  bool all = false;
  glm::vec3 origin, dir;
  float length = 0.0f;
  btVector3 from, to;
  float best = 2.0f;
  RaycastHit nearest;
  bool found = false;
  std::unordered_map<const Collider*, RaycastHit> perCollider;

  RayWalk(QueryFilter f, const glm::vec3& o, const glm::vec3& d, float len)
      : filter(f), origin(o), dir(d), length(len), from(ToBt(o)), to(ToBt(o + d * len)) {
    for (int i = 0; i < 3; ++i) {
      // Bullet's ray walk expects a huge number in place of the reciprocal of a zero component.
      // The signs tell it which corner of a bounding box the ray meets first on each axis.
      m_rayDirectionInverse[i] = d[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / d[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    // The reciprocals come from the unit direction, so the limit is the ray length in world units,
    // not 1.
    m_lambda_max = len;
  }

  void Test(const btCollisionObject* owner, const btCollisionShape* shape, const btTransform& tr,
            Collider* c) {
    if (!filter.Accept(*c))
      return;
    float t;
    btVector3 n;
    int triangle;
    if (!RayShape(owner, shape, tr, from, to, t, n, triangle))
      return;
    const float d = t * length;
    if (all) {
      RaycastHit hit = MakeHit(*c, origin + dir * d, ToGlm(n), d, triangle);
      auto [it, added] = perCollider.try_emplace(c, hit);
      if (!added && hit.distance < it->second.distance)
        it->second = hit;
      return;
    }
    // On an exact tie the collider met first is kept. `best` starts at 2, above any valid
    // fraction, so the first real hit is accepted.
    if (t >= best)
      return;
    best = t;
    nearest = MakeHit(*c, origin + dir * d, ToGlm(n), d, triangle);
    found = true;
  }

  // Returns true in every case so that the walk goes on: the broadphase does not present objects
  // in order of distance, and a later one may still be nearer.
  bool process(const btBroadphaseProxy* proxy) override {
    if (!AcceptProxy(proxy))
      return true;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btTransform& tr = o->getWorldTransform();
    if (o->getUserIndex() == static_cast<int>(ObjectRole::StandaloneCollider)) {
      Test(o, o->getCollisionShape(), tr,
           static_cast<const ColliderState*>(o->getUserPointer())->collider);
      return true;
    }
    auto* b = static_cast<const BodyState*>(o->getUserPointer());
    if (!b->usesCompound()) {
      Test(o, o->getCollisionShape(), tr, b->solids[0]->collider);
      return true;
    }
    // Child i of the compound belongs to solids[i], so the two lists must be kept in the same
    // order. Each child is tested on its own, which lets the filter judge every collider by its
    // own layer and trigger flag.
    for (size_t i = 0; i < b->solids.size(); ++i) {
      const int child = static_cast<int>(i);
      Test(nullptr, b->compound->getChildShape(child), tr * b->compound->getChildTransform(child),
           b->solids[i]->collider);
    }
    return true;
  }
};

// Shared by the nearest-hit ray and line queries. A null `hit` asks for yes or no only, and on a
// miss the caller's hit is left untouched.
bool DoRaycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit,
               float maxDistance, int32_t mask, QueryTriggerInteraction q) {
  PhysicsWorld::Impl* impl = QueryWorld();
  glm::vec3 dir;
  float length;
  if (impl == nullptr || !PrepareRay(direction, maxDistance, dir, length))
    return false;
  RayWalk walk(MakeFilter(mask, q), origin, dir, length);
  impl->broadphase.rayTest(walk.from, walk.to, walk);
  if (walk.found && hit != nullptr)
    *hit = walk.nearest;
  return walk.found;
}

// ---- sphere overlap ---------------------------------------------------------------------------

struct TouchResult : btCollisionWorld::ContactResultCallback {
  bool touching = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet also reports points between shapes that are close but still apart, with a positive
    // distance. The small tolerance accepts touching surfaces despite rounding.
    if (cp.getDistance() <= 1e-4f)
      touching = true;
    return 0;
  }
};

float SqrDistancePointSegment(const btVector3& p, const btVector3& a, const btVector3& b) {
  const btVector3 ab = b - a;
  const float len2 = ab.length2();
  // Projects p onto the segment and clamps to its ends; a segment of zero length falls back to
  // point a. For a = (0,0,0), b = (4,0,0) and p = (6,0,3), t is 1.5, clamped to 1, and the result
  // is 4 + 9 = 13.
  float t = len2 > 0.0f ? (p - a).dot(ab) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return (p - (a + ab * t)).length2();
}

// Whether a shape at a world pose touches a sphere (or, for the generic path, `probe`).
bool ShapeTouches(btCollisionWorld& world, const btCollisionShape* shape, const btTransform& tr,
                  const btVector3& center, float radius, btCollisionObject& probe) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      // The closed formulas hold for a sphere probe only. A box probe leaves the switch and takes
      // the general contact test below.
      if (probe.getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE)
        break;
      const auto* box = static_cast<const btBoxShape*>(shape);
      const btVector3 h = box->getHalfExtentsWithMargin();
      const btVector3 local = tr.invXform(center);
      // Clamping the centre to the half extents gives the nearest point of the box. A centre
      // inside is its own nearest point, so the distance is 0 and the box touches.
      const btVector3 q(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                        std::clamp(local.z(), -h.z(), h.z()));
      return (local - q).length2() <= radius * radius;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      if (probe.getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE)
        break;
      const float r = static_cast<const btSphereShape*>(shape)->getRadius() + radius;
      return (center - tr.getOrigin()).length2() <= r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      if (probe.getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE)
        break;
      const auto* cap = static_cast<const btCapsuleShape*>(shape);
      btVector3 axis(0, 0, 0);
      // getHalfHeight leaves out the caps, so a and b are the two cap centres. The capsule touches
      // when the probe's centre is within both radii together of the segment between them.
      axis[cap->getUpAxis()] = cap->getHalfHeight();
      const btVector3 a = tr * axis, b = tr * -axis;
      const float r = cap->getRadius() + radius;
      return SqrDistancePointSegment(center, a, b) <= r * r;
    }
    default:
      break;
  }
  btCollisionObject target;
  target.setCollisionShape(const_cast<btCollisionShape*>(shape));
  target.setWorldTransform(tr);
  TouchResult result;
  world.contactPairTest(&probe, &target, result);
  return result.touching;
}

// Colliders whose shapes touch the probe object (a sphere or a box at its pose).
void Overlap(PhysicsWorld::Impl& impl, btCollisionObject& probe, const btVector3& center,
             float radius, const QueryFilter& filter, std::vector<Collider*>& out) {
  // Results come in the order the broadphase met the objects, not by distance. The bounding box of
  // the probe picks candidates, then the exact shape test decides.
  out.clear();
  btVector3 lo, hi;
  probe.getCollisionShape()->getAabb(probe.getWorldTransform(), lo, hi);
  // The candidate list is the world's, so a query allocates nothing once it has grown; the
  // walk below calls no game code that could query again meanwhile.
  struct Candidates : btBroadphaseAabbCallback {
    std::vector<btCollisionObject*>* objects = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
      if (AcceptProxy(proxy))
        objects->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
  } candidates;
  candidates.objects = &impl.overlapCandidates;
  impl.overlapCandidates.clear();
  impl.broadphase.aabbTest(lo, hi, candidates);
  for (btCollisionObject* o : impl.overlapCandidates) {
    if (o->getUserIndex() == static_cast<int>(ObjectRole::StandaloneCollider)) {
      auto* s = static_cast<ColliderState*>(o->getUserPointer());
      if (filter.Accept(*s->collider) &&
          ShapeTouches(impl.world, o->getCollisionShape(), o->getWorldTransform(), center, radius,
                       probe)) {
        out.push_back(s->collider);
      }
      continue;
    }
    auto* b = static_cast<BodyState*>(o->getUserPointer());
    const btTransform& tr = o->getWorldTransform();
    if (!b->usesCompound()) {
      Collider* c = b->solids[0]->collider;
      if (filter.Accept(*c) &&
          ShapeTouches(impl.world, o->getCollisionShape(), tr, center, radius, probe))
        out.push_back(c);
      continue;
    }
    // One body can add several colliders, one for each child that passes the filter and touches.
    // The filter runs first because it is cheaper than the shape test.
    for (size_t i = 0; i < b->solids.size(); ++i) {
      Collider* c = b->solids[i]->collider;
      if (!filter.Accept(*c))
        continue;
      const btTransform childTr = tr * b->compound->getChildTransform(static_cast<int>(i));
      if (ShapeTouches(impl.world, b->compound->getChildShape(static_cast<int>(i)), childTr, center,
                       radius, probe)) {
        out.push_back(c);
      }
    }
  }
}

}  // namespace

// ---- settings -------------------------------------------------------------------------------

glm::vec3 Physics::gravity() {
  return detail::CurrentSettings().gravity;
}

void Physics::SetGravity(const glm::vec3& g) {
  SettingsToChange().gravity = g;
  if (PhysicsWorld::Impl* impl = detail::FindImpl()) {
    impl->world.setGravity(ToBt(g));
    // Setting the world's gravity makes Bullet write it into the bodies as well, so those that are
    // kinematic or use no gravity are put back to zero.
    for (auto& b : impl->bodies) {
      if (!b->body->useGravity() || b->body->isKinematic())
        b->rb->setGravity(btVector3(0, 0, 0));
      else
        b->rb->activate(true);
    }
  }
}

bool Physics::queriesHitTriggers() {
  return detail::CurrentSettings().queriesHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
  SettingsToChange().queriesHitTriggers = hit;
}

bool Physics::autoSyncTransforms() {
  return detail::CurrentSettings().autoSyncTransforms;
}

void Physics::SetAutoSyncTransforms(bool sync) {
  SettingsToChange().autoSyncTransforms = sync;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  assert(a >= 0 && a < 32 && b >= 0 && b < 32 && "layers are 0..31");
  // Repeats the assert for builds where it is compiled out, since a bad layer would index outside
  // the table and shift by an invalid amount.
  if (a < 0 || a >= 32 || b < 0 || b >= 32)
    return;
  auto& s = SettingsToChange();
  if (ignore) {
    // The rule is stored from both sides so that either layer's entry answers for the pair. For
    // layers 3 and 8, entry 3 gains 256 and entry 8 gains 8.
    s.ignore[a] |= 1u << b;
    s.ignore[b] |= 1u << a;
  } else {
    s.ignore[a] &= ~(1u << b);
    s.ignore[b] &= ~(1u << a);
  }
  // Pairs already found are filtered again by the broadphase on their next update.
  if (PhysicsWorld::Impl* impl = detail::FindImpl()) {
    for (auto& c : impl->colliders) {
      if (c->object)
        impl->world.refreshBroadphaseProxy(c->object.get());
    }
    for (auto& bs : impl->bodies) {
      // Only a body that is in the world has a broadphase entry to refresh.
      if (bs->inWorld)
        impl->world.refreshBroadphaseProxy(bs->rb.get());
    }
  }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  return !detail::LayersCollide(a, b);
}

void Physics::ResetSettings() {
  SettingsToChange() = detail::Settings{};
  if (PhysicsWorld::Impl* impl = detail::FindImpl())
    impl->world.setGravity(ToBt(detail::CurrentSettings().gravity));
}

void Physics::SyncTransforms() {
  if (PhysicsWorld::Impl* impl = detail::FindImpl())
    impl->SyncTransforms();
}

// ---- rays -----------------------------------------------------------------------------------

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      int32_t layerMask, QueryTriggerInteraction triggers) {
  return DoRaycast(origin, direction, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance, int32_t layerMask, QueryTriggerInteraction triggers) {
  return DoRaycast(origin, direction, &hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int32_t layerMask,
                      QueryTriggerInteraction triggers) {
  return DoRaycast(ray.origin, ray.direction, &hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance, int32_t layerMask,
                                            QueryTriggerInteraction triggers) {
  PhysicsWorld::Impl* impl = QueryWorld();
  glm::vec3 dir;
  float length;
  if (impl == nullptr || !PrepareRay(direction, maxDistance, dir, length))
    return {};
  RayWalk walk(MakeFilter(layerMask, triggers), origin, dir, length);
  // Set before the walk so that hits are gathered for each collider instead of only the nearest
  // being kept. The result has at most one hit for a collider.
  walk.all = true;
  impl->broadphase.rayTest(walk.from, walk.to, walk);
  return Sorted(walk.perCollider);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int32_t layerMask,
                                            QueryTriggerInteraction triggers) {
  return RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, int32_t layerMask,
                       QueryTriggerInteraction triggers) {
  // The unnormalized difference is fine as a direction because PrepareRay scales it. Equal start
  // and end points give a zero direction and count as a miss.
  return DoRaycast(start, end - start, nullptr, glm::length(end - start), layerMask, triggers);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                       int32_t layerMask, QueryTriggerInteraction triggers) {
  return DoRaycast(start, end - start, &hit, glm::length(end - start), layerMask, triggers);
}

// ---- sweeps ---------------------------------------------------------------------------------

namespace {
// Serves both forms of the sweep: a non-null `all` collects the nearest hit of each collider,
// otherwise `hit` receives the nearest one. When the input is refused neither is written, so the
// caller passes an empty vector.
bool DoSphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                  RaycastHit* hit, std::vector<RaycastHit>* all, float maxDistance, int32_t mask,
                  QueryTriggerInteraction q) {
  PhysicsWorld::Impl* impl = QueryWorld();
  glm::vec3 dir;
  float length;
  if (impl == nullptr || !(radius > 0.0f) || !PrepareRay(direction, maxDistance, dir, length))
    return false;
  btSphereShape sphere(radius);
  SweepCollector cb(*impl, MakeFilter(mask, q));
  cb.all = all != nullptr;
  cb.from = origin;
  cb.dir = dir;
  cb.length = length;
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * length));
  impl->world.convexSweepTest(&sphere, from, to, cb, 0.0f);
  if (all != nullptr) {
    *all = Sorted(cb.perCollider);
    return !all->empty();
  }
  if (cb.found && hit != nullptr)
    *hit = cb.nearest;
  return cb.found;
}
}  // namespace

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                         RaycastHit& hit, float maxDistance, int32_t layerMask,
                         QueryTriggerInteraction triggers) {
  return DoSphereCast(origin, radius, direction, &hit, nullptr, maxDistance, layerMask, triggers);
}

bool Physics::SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance,
                         int32_t layerMask, QueryTriggerInteraction triggers) {
  return SphereCast(ray.origin, radius, ray.direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::SphereCastAll(const glm::vec3& origin, float radius,
                                               const glm::vec3& direction, float maxDistance,
                                               int32_t layerMask,
                                               QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  DoSphereCast(origin, radius, direction, nullptr, &hits, maxDistance, layerMask, triggers);
  return hits;
}

// ---- overlaps -------------------------------------------------------------------------------

int Physics::OverlapSphereNonAlloc(const glm::vec3& center, float radius,
                                   std::vector<Collider*>& results, int32_t layerMask,
                                   QueryTriggerInteraction triggers) {
  // Cleared before any early return, so that results of an earlier query cannot be taken for this
  // one's.
  results.clear();
  PhysicsWorld::Impl* impl = QueryWorld();
  // A radius of 0 is allowed and tests a point; negative and NaN radii find nothing.
  if (impl == nullptr || !(radius >= 0.0f))
    return 0;
  // Bullet's shape gets a tiny minimum size, while the closed formulas in ShapeTouches still use
  // the radius as given.
  btSphereShape sphere(std::max(radius, 1e-6f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  Overlap(*impl, probe, ToBt(center), radius, MakeFilter(layerMask, triggers), results);
  return static_cast<int>(results.size());
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius,
                                              int32_t layerMask, QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  OverlapSphereNonAlloc(center, radius, out, layerMask, triggers);
  return out;
}

bool Physics::CheckSphere(const glm::vec3& center, float radius, int32_t layerMask,
                          QueryTriggerInteraction triggers) {
  // Collects every touching collider and does not stop at the first one.
  std::vector<Collider*> out;
  return OverlapSphereNonAlloc(center, radius, out, layerMask, triggers) > 0;
}

std::vector<Collider*> Physics::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& orientation, int32_t layerMask,
                                           QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  PhysicsWorld::Impl* impl = QueryWorld();
  if (impl == nullptr)
    return out;
  // Negative half extents count by magnitude, and a zero one becomes a very thin box instead of a
  // degenerate shape.
  btBoxShape box(ToBt(glm::max(glm::abs(halfExtents), glm::vec3(1e-6f))));
  box.setMargin(0.0f);
  btCollisionObject probe;
  probe.setCollisionShape(&box);
  probe.setWorldTransform(ToBt(center, orientation));
  // The radius of 0 has no effect here: ShapeTouches sees a box probe and compares through
  // Bullet's contact test.
  Overlap(*impl, probe, ToBt(center), 0.0f, MakeFilter(layerMask, triggers), out);
  return out;
}

}  // namespace kestrel::platform

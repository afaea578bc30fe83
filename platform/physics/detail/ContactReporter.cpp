#include "platform/physics/detail/ContactReporter.h"

#include <algorithm>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/PhysicsInternal.h"

namespace kestrel::platform::detail {

namespace {

bool IdLess(ObjectId a, ObjectId b) {
  return a.index != b.index ? a.index < b.index : a.generation < b.generation;
}

}  // namespace

void ContactReporter::Reserve(const PhysicsWorldOptions& options) {
  pairs_.reserve(options.contactCapacity);
  collected_.reserve(options.contactCapacity);
  endedPairs_.reserve(options.endedContactCapacity);
  events_.reserve(options.reportCapacity);
  scratch_.listeners.reserve(options.listenerCapacity);
  scratch_.collision.contacts.reserve(options.contactPointCapacity);
}

void ContactReporter::ReportStep(btDispatcher& dispatcher, const Settings& settings) {
  Report(Collect(dispatcher, settings));
}

void ContactReporter::ForgetPairsOf(ObjectId collider) {
  bool changed = false;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->key.a == collider || it->key.b == collider) {
      it = pairs_.erase(it);
      changed = true;
    } else {
      ++it;
    }
  }
  if (changed) {
    pairIndex_.Clear();
    for (size_t i = 0; i < pairs_.size(); ++i) pairIndex_.Set(pairs_[i].key, i);
  }
}

namespace {

glm::vec3 PreStepVelocityAt(const Collider& c, const glm::vec3& point) {
  const ColliderState* s = ColliderState::Of(c);
  if (s == nullptr || s->body == nullptr)
    return glm::vec3(0.0f);
  const BodyState& b = *s->body;
  return b.preLinear + glm::cross(b.preAngular, point - b.preCom);
}

// Whether anything on the objects that hear of a collider's contacts could answer them: any
// component other than the physics components themselves. Cached per object by its component
// count, which changes whenever components come or go.
bool ObjectListens(const GameObject& go, size_t& seenCount, bool& listens) {
  const auto& comps = go.components();
  if (comps.size() != seenCount) {
    seenCount = comps.size();
    listens = false;
    for (const auto& c : comps) {
      if (dynamic_cast<const Collider*>(c.get()) == nullptr &&
          dynamic_cast<const Rigidbody*>(c.get()) == nullptr) {
        listens = true;
        break;
      }
    }
  }
  return listens;
}

bool HasListeners(const Collider& c) {
  ColliderState* s = ColliderState::Of(c);
  if (s == nullptr)
    return true;
  if (ObjectListens(c.gameObject(), s->listenerCount, s->listens))
    return true;
  if (s->body != nullptr && &s->body->body->gameObject() != &c.gameObject())
    return ObjectListens(s->body->body->gameObject(), s->bodyListenerCount, s->bodyListens);
  return false;
}

bool IsDynamic(const Collider& c) {
  const ColliderState* s = ColliderState::Of(c);
  return s && s->body && !s->body->body->isKinematic();
}

bool IsMoving(const Collider& c) {
  const ColliderState* s = ColliderState::Of(c);
  return s && (s->body != nullptr || c.shapeKind() == ShapeKind::Character);
}

}  // namespace

size_t ContactReporter::Collect(btDispatcher& dispatcher, const Settings& settings) {
  std::vector<PairContact>& out = collected_;
  // Slots of `out` are reused from step to step so their point lists keep their memory; only
  // the first `used` are this step's.
  size_t used = 0;
  collectIndex_.Clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0)
      continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // The points of one manifold nearly always name the same two colliders: decide once.
    Collider* last0 = nullptr;
    Collider* last1 = nullptr;
    size_t lastSlot = SIZE_MAX;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kContactOffset)
        continue;
      Collider* c0 = PhysicsWorld::Impl::ColliderOf(o0, p.m_index0);
      Collider* c1 = PhysicsWorld::Impl::ColliderOf(o1, p.m_index1);
      if (c0 == nullptr || c1 == nullptr || c0 == c1)
        continue;
      size_t slot;
      if (c0 == last0 && c1 == last1) {
        slot = lastSlot;
      } else {
        last0 = c0;
        last1 = c1;
        lastSlot = slot = SIZE_MAX;
        if (c0->IsDestroyed() || c1->IsDestroyed())
          continue;
        Collider* a = c0;
        Collider* b = c1;
        if (IdLess(b->id(), a->id()))
          std::swap(a, b);
        const PairKey key{a->id(), b->id()};
        if (const size_t found = collectIndex_.Find(key); found != PairTable::kNone) {
          slot = found;
        } else {
          // A pair nobody hears of is decided again if another manifold names it, which is
          // cheaper than remembering it.
          const bool trigger = a->isTrigger() || b->isTrigger();
          const ColliderState* sa = ColliderState::Of(*a);
          const ColliderState* sb = ColliderState::Of(*b);
          const bool stale = !sa || !sb || sa->builtTrigger != a->isTrigger() ||
                             sb->builtTrigger != b->isTrigger();
          const bool reported =
              !stale && (HasListeners(*a) || HasListeners(*b)) &&
              settings.LayersCollide(a->gameObject().layer(), b->gameObject().layer()) &&
              (trigger ? (IsMoving(*a) || IsMoving(*b)) : (IsDynamic(*a) || IsDynamic(*b)));
          if (reported) {
            slot = used++;
            if (slot == out.size())
              out.emplace_back();
            PairContact& pc = out[slot];
            pc.key = key;
            pc.a = a;
            pc.b = b;
            pc.rawA = a;
            pc.rawB = b;
            pc.trigger = trigger;
            pc.points.clear();
            pc.impulse = glm::vec3(0.0f);
            pc.relativeVelocity = glm::vec3(0.0f);
            collectIndex_.Set(key, slot);
          }
        }
        lastSlot = slot;
      }
      if (slot == SIZE_MAX)
        continue;
      PairContact& pc = out[slot];
      glm::vec3 normal = ToGlm(p.m_normalWorldOnB);  // from 1 towards 0
      glm::vec3 impulse = normal * p.getAppliedImpulse();
      if (c0 != pc.rawA) {
        normal = -normal;
        impulse = -impulse;
      }
      const glm::vec3 point =
          0.5f * (ToGlm(p.getPositionWorldOnA()) + ToGlm(p.getPositionWorldOnB()));
      if (pc.points.empty()) {
        pc.relativeVelocity =
            PreStepVelocityAt(*pc.rawB, point) - PreStepVelocityAt(*pc.rawA, point);
      }
      pc.points.push_back(ContactPoint{point, normal, p.getDistance(), pc.rawA, pc.rawB});
      pc.impulse += impulse;
    }
  }
  return used;
}

namespace {

enum class ReportKind { Enter, Stay, Exit };

// Every component of the objects that hear about a collider's contacts: its own object and,
// when the collider sits on a child, the body's object.
void Listeners(Collider& self, std::vector<Handle<Component>>& out) {
  out.clear();
  auto add = [&](GameObject& go) {
    for (const auto& c : go.components()) {
      if (!c->IsDestroyed())
        out.emplace_back(c.get());
    }
  };
  add(self.gameObject());
  if (Rigidbody* rb = self.attachedRigidbody()) {
    if (&rb->gameObject() != &self.gameObject())
      add(rb->gameObject());
  }
}

void Deliver(ReportKind kind, const PairContact& pc, bool sideA, DeliveryScratch& scratch) {
  // A side destroyed by an earlier callback hears nothing more; the other side still hears of
  // it (its memory lives to the end of the frame).
  Collider* self = sideA ? pc.a.Get() : pc.b.Get();
  Collider* other = sideA ? pc.rawB : pc.rawA;
  if (self == nullptr || other == nullptr)
    return;
  // The physics components themselves answer no contacts: a side with nothing else hears
  // nothing (a static collider touched by many bodies, most often).
  if (!HasListeners(*self))
    return;
  std::vector<Handle<Component>>& listeners = scratch.listeners;
  Listeners(*self, listeners);
  if (pc.trigger) {
    for (const auto& h : listeners) {
      Component* c = h.Get();
      if (c == nullptr || !c->gameObject().activeInHierarchy())
        continue;
      switch (kind) {
        case ReportKind::Enter:
          c->OnTriggerEnter(*other);
          break;
        case ReportKind::Stay:
          c->OnTriggerStay(*other);
          break;
        case ReportKind::Exit:
          c->OnTriggerExit(*other);
          break;
      }
    }
    return;
  }
  Collision& col = scratch.collision;
  col.collider = other;
  col.rigidbody = other->attachedRigidbody();
  col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other->gameObject();
  col.transform = &col.gameObject->transform();
  col.thisCollider = self;
  col.contacts.clear();
  for (const ContactPoint& p : pc.points) {
    col.contacts.push_back(
        ContactPoint{p.point, sideA ? p.normal : -p.normal, p.separation, self, other});
  }
  col.relativeVelocity = sideA ? pc.relativeVelocity : -pc.relativeVelocity;
  col.impulse = sideA ? pc.impulse : -pc.impulse;
  for (const auto& h : listeners) {
    Component* c = h.Get();
    if (c == nullptr || !c->gameObject().activeInHierarchy())
      continue;
    switch (kind) {
      case ReportKind::Enter:
        c->OnCollisionEnter(col);
        break;
      case ReportKind::Stay:
        c->OnCollisionStay(col);
        break;
      case ReportKind::Exit:
        c->OnCollisionExit(col);
        break;
    }
  }
}

}  // namespace

void ContactReporter::Report(size_t count) {
  const std::vector<PairContact>& current = collected_;
  // `current[0, count)` and `collectIndex_` are this step's contacts. Reports are read from
  // buffers that callbacks cannot reach: a callback that disables a collider edits `pairs_`.
  std::vector<ContactEvent>& events = events_;
  events.clear();
  size_t ended = 0;
  // Contacts that ended. A collider that left the simulation (or changed between trigger and
  // solid) has had its pairs_ forgotten already, so it gets no exit.
  for (const PairContact& old : pairs_) {
    const size_t found = collectIndex_.Find(old.key);
    if (found != PairTable::kNone && current[found].trigger == old.trigger)
      continue;
    Collider* a = old.a.Get();
    Collider* b = old.b.Get();
    if (!a || !b || !ColliderState::Of(*a) || !ColliderState::Of(*b))
      continue;
    if (ended == endedPairs_.size())
      endedPairs_.emplace_back();
    PairContact& e = endedPairs_[ended];
    e = old;  // `pairs_` keep no points
    e.rawA = a;
    e.rawB = b;
    events.push_back({static_cast<int>(ReportKind::Exit), true, ended++});
  }
  for (size_t i = 0; i < count; ++i) {
    const PairContact& now = current[i];
    const size_t found = pairIndex_.Find(now.key);
    const bool held = found != PairTable::kNone && pairs_[found].trigger == now.trigger;
    events.push_back({static_cast<int>(held ? ReportKind::Stay : ReportKind::Enter), false, i});
  }
  // What the next step compares with: everything but the points.
  pairs_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const PairContact& now = current[i];
    PairContact& kept = pairs_[i];
    kept.key = now.key;
    kept.a = now.a;
    kept.b = now.b;
    kept.rawA = now.rawA;
    kept.rawB = now.rawB;
    kept.trigger = now.trigger;
    kept.points.clear();
    kept.impulse = now.impulse;
    kept.relativeVelocity = now.relativeVelocity;
  }
  pairIndex_.Swap(collectIndex_);

  // Callbacks run last: whatever they change is picked up by the next step.
  for (const ContactEvent& e : events) {
    const PairContact& pc = e.ended ? endedPairs_[e.index] : current[e.index];
    const auto kind = static_cast<ReportKind>(e.kind);
    Deliver(kind, pc, true, scratch_);
    Deliver(kind, pc, false, scratch_);
  }
}

}  // namespace kestrel::platform::detail

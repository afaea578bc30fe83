/*
 * Stores contact callbacks as entries tagged with text, the other object's name and the frame,
 * then counts or filters them by tag.
 */
#include "PhysicsFixture.h"

#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace kestrel::platform::testing {

void ContactLog::Add(const std::string& what, Collider& other, const Collision* c) {
  Entry e;
  e.what = what;
  e.other = other.gameObject().name();
  e.frame = static_cast<int>(Time::frameCount());
  // Trigger callbacks pass null here, so their entries keep a default Collision.
  if (c)
    e.collision = *c;
  entries.push_back(std::move(e));
}

void ContactLog::OnCollisionEnter(const Collision& c) {
  Add("CollisionEnter", *c.collider, &c);
}
void ContactLog::OnCollisionStay(const Collision& c) {
  Add("CollisionStay", *c.collider, &c);
}
void ContactLog::OnCollisionExit(const Collision& c) {
  Add("CollisionExit", *c.collider, &c);
}

int ContactLog::Count(const std::string& what) const {
  int n = 0;
  for (const auto& e : entries) n += e.what == what ? 1 : 0;
  return n;
}

std::vector<std::string> ContactLog::Transitions() const {
  std::vector<std::string> out;
  for (const auto& e : entries) {
    // Matching is by substring, so both Stay tags drop out; the rest read like
    // "CollisionEnter:Ground", in order of arrival.
    if (e.what.find("Stay") == std::string::npos)
      out.push_back(e.what + ":" + e.other);
  }
  return out;
}

}  // namespace kestrel::platform::testing

/*
 * Moves a shot along a straight line over several frames and finds the point a shot should be
 * aimed at. The flight is timed from distance and speed, and each frame casts from the last
 * position to the next, so a fast shot cannot skip through a thin wall.
 */
#include "enemies/KitProjectile.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

namespace kestrel {

// The parameters are taken by value because the routine outlives the call that starts it.
platform::Routine FlyKitShot(platform::Handle<platform::GameObject> shot, glm::vec3 from,
                             glm::vec3 to, float speed, int32_t layers,
                             std::function<void(const platform::RaycastHit&)> onHit) {
  const float duration = speed > 0.0f ? glm::distance(from, to) / speed : 0.0f;
  // The negated test also catches NaN; a speed of 0 or less lands here too.
  if (!(duration > 0.0f) || !std::isfinite(duration)) {
    if (platform::GameObject* s = shot.Get())
      s->transform().SetPosition(to);
    co_return;
  }
  float elapsed = 0.0f;
  glm::vec3 last = from;
  // The aim point usually lies on a surface; a stretch that ends exactly there may miss it, so
  // each cast reaches a little beyond.
  const glm::vec3 reach = glm::normalize(to - from) * 0.05f;
  while (elapsed < duration) {
    co_await platform::NextFrame{};
    // The shot may be destroyed between frames, so its handle is read again after each wait.
    platform::GameObject* s = shot.Get();
    if (s == nullptr)
      co_return;
    elapsed += platform::Time::deltaTime();
    const glm::vec3 next = glm::mix(from, to, std::clamp(elapsed / duration, 0.0f, 1.0f));
    platform::RaycastHit hit;
    if (platform::Physics::Linecast(last, next + reach, hit, layers)) {
      s->transform().SetPosition(hit.point);
      onHit(hit);
      co_return;
    }
    s->transform().SetPosition(next);
    last = next;
  }
}

glm::vec3 KitAimPoint(const glm::vec3& eye, const glm::vec3& forward, float range, int32_t layers) {
  platform::RaycastHit hit;
  if (platform::Physics::Raycast(eye, forward, hit, range, layers))
    return hit.point;
  return eye + glm::normalize(forward) * range;
}

}  // namespace kestrel

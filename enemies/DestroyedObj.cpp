/*
 * Throws the pieces of a wreck outward from its centre once, at Start, and schedules the wreck's
 * own removal.
 */
#include "enemies/DestroyedObj.h"

#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"

namespace kestrel {

void DestroyedObj::Start() {
  gameObject().SetLayer(15);
  const glm::vec3 centre = transform().position();
  for (const auto& piece : objs) {
    platform::GameObject* o = piece.Get();
    if (o == nullptr)
      continue;
    if (platform::Rigidbody* body = o->GetComponent<platform::Rigidbody>()) {
      // Scaled down: the default force of 200 gives an impulse of 40.
      body->AddExplosionForce(explosionForce * 0.2f, centre, rediuse, upwardsModifier,
                              platform::ForceMode::Impulse);
    }
  }
  platform::Destroy(&gameObject(), timerDestroy);
}

}  // namespace kestrel

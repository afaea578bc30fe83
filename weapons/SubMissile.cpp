/*
 * Sets off a bomblet by contact or by fuse, whichever comes first. Both routes check hasExploded
 * and end in Explode, which shows the effect, plays the sound, applies the blast and destroys the
 * object.
 */
#include "weapons/SubMissile.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/AudioOutput.h"
#include "platform/present/TrailRenderer.h"
#include "weapons/AreaDamage.h"

namespace kestrel {

using platform::GameObject;

void SubMissile::Start() {
  rb = platform::Handle<platform::Rigidbody>(GetComponent<platform::Rigidbody>());
  trail =
      platform::Handle<platform::TrailRenderer>(GetComponentInChildren<platform::TrailRenderer>());
  if (platform::Rigidbody* body = rb.Get()) {
    body->SetDrag(0.1f);
    body->SetAngularDrag(0.5f);
  }
  // One that comes to rest on a soft landing still goes off.
  if (fuseTime > 0.0f)
    ExplodeAfterDelay(fuseTime);
}

void SubMissile::OnCollisionEnter(const platform::Collision& collision) {
  if (collision.gameObject == nullptr ||
      !platform::LayerInMask(collisionLayers, collision.gameObject->layer()))
    return;
  const platform::Rigidbody* body = rb.Get();
  // A slow touch is ignored and leaves the bomblet to its fuse; so is a contact without a body to
  // measure.
  if (body == nullptr || glm::length(body->velocity()) < minVelocityForExplosion)
    return;
  if (!hasExploded)
    Explode(collision.contactCount() > 0 ? collision.GetContact(0).point : transform().position());
}

// Start skips this for a fuseTime of zero or less, leaving contact as its trigger.
void SubMissile::ExplodeAfterDelay(float delay) {
  Invoke(
      "ExplodeTimeBased", [this] { ExplodeTimeBased(); }, delay);
}

void SubMissile::ExplodeTimeBased() {
  if (!hasExploded)
    Explode(transform().position());
}

void SubMissile::Explode(const glm::vec3& point) {
  // Set first, so that a later contact or the fuse finds it already spent. Explode itself does not
  // check the flag; its callers must.
  hasExploded = true;
  if (!explosionPrefab.empty()) {
    if (GameObject* fx = platform::Instantiate(
            explosionPrefab.name, point + glm::vec3(0.0f, 0.1f, 0.0f), glm::quat(1, 0, 0, 0)))
      platform::Destroy(fx, explosionLifetime);
  }
  if (!explosionSound.empty())
    platform::AudioOutput::PlayClipAtPoint(explosionSound, point);
  ApplyExplosionForce(point);
  if (platform::TrailRenderer* t = trail.Get())
    t->emitting = false;
  platform::Destroy(&gameObject());
}

void SubMissile::ApplyExplosionForce(const glm::vec3& point) {
  SupportBlast blast;
  blast.point = point;
  blast.radius = explosionRadius;
  blast.maxDamage = maxDamage;
  // The blast borrows this component's curve by pointer, so it must be applied before the bomblet
  // is destroyed.
  blast.falloffCurve = &falloffCurve;
  blast.damageLayer = damageLayer;
  blast.explosionForce = explosionForce;
  blast.ownBody = rb.Get();
  ApplySupportBlast(blast);
}

}  // namespace kestrel

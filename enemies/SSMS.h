#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel {

// The missile truck's seeking missile: climbs for `ascentDuration` seconds, then turns towards
// the friendly unit and flies at it; 3000 damage when it reaches it.
class SSMS : public platform::Component {
 public:
  platform::Handle<platform::GameObject> target;
  float ascentDuration = 1.0f;
  float ascentSpeed = 0.2f;
  float seekingSpeed = 20.0f;
  float startTime = 0.0f;
  bool isSeeking = false;
  bool expoled = false;
  platform::Handle<platform::GameObject> exploadEffect;
  platform::Handle<platform::GameObject> trail;

  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const platform::Collision& collision) override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  void Explode();
};

}  // namespace kestrel

/*
 * Tracks an emitter's state with clocks and counters instead of simulating particles: Update
 * advances the clocks, and isPlaying and particleCount derive their answers from them. Play, Stop,
 * Pause and Clear go through ForEach, which applies the change to one effect or to those gathered
 * from its hierarchy. Bursts have their own age, so one can be alive while nothing is being
 * emitted.
 */
#include "platform/present/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Time.h"

namespace kestrel::platform {

namespace {
// Missiles start and stop their exhaust on every step of flight, so the walk's list is kept
// between calls. A walk started from inside another finds it taken and uses its own.
thread_local std::vector<ParticleEffect*> t_spareFamily;

template <class F>
void ForEach(ParticleEffect& root, bool withChildren, F&& f) {
  if (!withChildren) {
    f(root);
    return;
  }
  std::vector<ParticleEffect*> family = std::move(t_spareFamily);
  family.clear();
  root.gameObject().AppendComponentsInChildren(family, true);
  for (ParticleEffect* e : family) f(*e);
  t_spareFamily = std::move(family);
}
}  // namespace

void ParticleEffect::OnEnable() {
  if (playOnAwake)
    PlaySelf();
}

void ParticleEffect::PlaySelf() {
  // An effect paused after its emission ended does not resume: emitting_ is already false, so it
  // starts over from zero.
  if (paused_ && emitting_) {
    paused_ = false;  // a paused effect resumes where it was
    return;
  }
  paused_ = false;
  emitting_ = true;
  everEmitted_ = true;
  time_ = 0.0f;
  sinceStop_ = 0.0f;
  ++playCount_;
}

void ParticleEffect::StopSelf(bool clear) {
  // Stopping again must not reset sinceStop_, or the trail still fading out would be given a whole
  // new lifetime.
  if (emitting_) {
    emitting_ = false;
    sinceStop_ = 0.0f;
  }
  paused_ = false;
  if (clear) {
    everEmitted_ = false;
    burstCount_ = 0;
  }
}

void ParticleEffect::Play(bool withChildren) {
  ForEach(*this, withChildren, [](ParticleEffect& e) { e.PlaySelf(); });
}

void ParticleEffect::Stop(bool withChildren, bool clear) {
  ForEach(*this, withChildren, [clear](ParticleEffect& e) { e.StopSelf(clear); });
}

void ParticleEffect::Pause(bool withChildren) {
  ForEach(*this, withChildren, [](ParticleEffect& e) {
    if (e.isPlaying())
      e.paused_ = true;
  });
}

void ParticleEffect::Clear(bool withChildren) {
  ForEach(*this, withChildren, [](ParticleEffect& e) {
    // An effect that is still emitting keeps the flag, so it can leave a trail once it stops.
    e.everEmitted_ = e.emitting_;
    e.burstCount_ = 0;
    e.sinceStop_ = e.startLifetime;
  });
}

void ParticleEffect::Emit(int count) {
  if (count <= 0)
    return;
  // A new burst replaces the one before it; the counts do not add up.
  burstCount_ = count;
  burstAge_ = 0.0f;
}

bool ParticleEffect::isPlaying() const {
  if (paused_)
    return false;
  if (emitting_)
    return true;
  const bool trailing = everEmitted_ && sinceStop_ < startLifetime;
  const bool burst = burstCount_ > 0 && burstAge_ < startLifetime;
  return trailing || burst;
}

int ParticleEffect::particleCount() const {
  int n = 0;
  if (emitting_) {
    // Levels off once the oldest particles start to die: at 20 per second with a lifetime of 1 s,
    // 0.5 s gives 10 and anything from 1 s on gives 20.
    n += static_cast<int>(std::floor(emissionRate * std::min(time_, startLifetime)));
  } else if (everEmitted_ && sinceStop_ < startLifetime) {
    n += static_cast<int>(std::floor(emissionRate * std::max(0.0f, startLifetime - sinceStop_)));
  }
  if (burstCount_ > 0 && burstAge_ < startLifetime)
    n += burstCount_;
  return n;
}

void ParticleEffect::Update() {
  if (paused_)
    return;
  const float dt = Time::deltaTime();
  burstAge_ += dt;
  if (emitting_) {
    time_ += dt;
    if (!loop && time_ >= duration) {
      emitting_ = false;
      // The overshoot of the frame counts as trail time: with a duration of 1 s and time_ at 1.25,
      // emission ended 0.25 s ago.
      sinceStop_ = time_ - duration;
    }
  } else {
    sinceStop_ += dt;
  }
}

void ParticleEffect::OnDisable() {
  // A hidden effect's particles vanish with it; enabling it again with playOnAwake restarts.
  emitting_ = false;
  paused_ = false;
  everEmitted_ = false;
  burstCount_ = 0;
}

}  // namespace kestrel::platform

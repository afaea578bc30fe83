#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

// A particle emitter's switchable state: play, stop, pause, emit bursts. It plays for
// `duration` seconds of scaled time (forever when looping) and then counts as playing until its
// last particle has lived `startLifetime`. The front-end draws simple sprites from the emission
// state; the game only switches and queries it.
//
// Play, Stop and Clear reach the effects on the children too unless told otherwise, as effects
// are built from several emitters under one root.
class ParticleEffect : public Component {
 public:
  bool playOnAwake = true;
  bool loop = false;
  float duration = 1.0f;
  float startLifetime = 1.0f;
  float startSize = 0.5f;
  float startSpeed = 2.0f;
  float emissionRate = 20.0f;  // particles per second while emitting
  Color startColor = Colors::White;
  // How a particle looks over its life (the simulation never reads these): its colour and size
  // blend from the start values to these, fire adds light to what is behind it while smoke covers
  // it, and `gravity` pulls it down in metres per second squared (below 0 it rises, as smoke
  // does). `spread` is the emission cone: 0 straight up the object's up axis, 1 every direction.
  Color endColor{1, 1, 1, 0};
  float endSize = -1.0f;  // below 0: half the start size
  bool additive = false;
  float gravity = 0.0f;
  float spread = 1.0f;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, bool clear = false);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  void Emit(int count);

  bool isPlaying() const;  // emitting, or particles still alive (not paused)
  bool isEmitting() const { return emitting_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isStopped() const { return !isPlaying() && !paused_; }
  // Seconds since the last Play.
  float time() const { return time_; }
  // Particles alive now (by the emission rate and bursts over the last startLifetime).
  int particleCount() const;
  int playCount() const { return playCount_; }
  // For drawing: seconds since emission ended, the last burst's size (0 when none lives) and
  // its age.
  float timeSinceStop() const { return sinceStop_; }
  int burstCount() const { return burstCount_ > 0 && burstAge_ < startLifetime ? burstCount_ : 0; }
  float burstAge() const { return burstAge_; }
  bool hasEmitted() const { return everEmitted_; }

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  void PlaySelf();
  void StopSelf(bool clear);

  bool emitting_ = false;
  bool paused_ = false;
  float time_ = 0.0f;
  float sinceStop_ = 0.0f;  // seconds since emission ended
  bool everEmitted_ = false;
  float burstAge_ = 1e9f;
  int burstCount_ = 0;
  int playCount_ = 0;
};

}  // namespace kestrel::platform

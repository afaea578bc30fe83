#pragma once

#include <cstdint>
#include <functional>

#include "platform/base/AnimationCurve.h"
#include "platform/base/Easing.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {

enum class LoopType { Restart, Yoyo };

using TweenCallback = std::function<void()>;

// Names one tween (or sequence) of the current TweenManager. A handle outlives its tween
// safely: once the tween has completed or been killed the handle is stale, tests as inactive,
// and every call on it does nothing. Setters return the handle, so a tween is configured in
// one expression: MoveTo(t, p, 1).SetEase(Ease::OutBack).SetDelay(0.5f).OnComplete(done).
// Configure a tween before adding it to a sequence; a sequence is built before it starts.
class TweenHandle {
 public:
  TweenHandle() = default;

  bool IsNull() const { return generation_ == 0; }
  // Not yet killed. A completed tween is killed right after its OnComplete callback.
  bool IsActive() const;
  bool IsPlaying() const;

  TweenHandle SetEase(Ease ease) const;
  // overshoot: how far Back curves pull past their ends; for Elastic the amplitude.
  TweenHandle SetEase(Ease ease, float overshoot, float period = 0) const;
  TweenHandle SetEase(const AnimationCurve& curve) const;
  TweenHandle SetDelay(float seconds) const;
  // loops: 0 or 1 plays once, -1 repeats until killed.
  TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
  TweenHandle SetRelative(bool relative = true) const;
  // Runs from the given end value to the current one; the given value is applied at once.
  TweenHandle From() const;
  // Runs on real time, ignoring the time scale (menus while the game is paused).
  TweenHandle SetUnscaled(bool unscaled = true) const;
  // The object the tween belongs to: killing by target reaches it, and it stops (without
  // callbacks) when that object is destroyed.
  TweenHandle SetTarget(ObjectId target) const;
  // A tween without a target is killed when a scene is unloaded unless it is persistent.
  TweenHandle SetPersistent(bool persistent = true) const;

  TweenHandle OnStart(TweenCallback callback) const;
  TweenHandle OnUpdate(TweenCallback callback) const;
  // After each loop, the last one included.
  TweenHandle OnStepComplete(TweenCallback callback) const;
  TweenHandle OnComplete(TweenCallback callback) const;
  TweenHandle OnKill(TweenCallback callback) const;

  // Sequence building (this handle must name a sequence that has not started).
  TweenHandle Append(TweenHandle tween) const;
  TweenHandle Join(TweenHandle tween) const;
  TweenHandle Insert(float atSeconds, TweenHandle tween) const;
  TweenHandle AppendInterval(float seconds) const;
  TweenHandle PrependInterval(float seconds) const;
  TweenHandle AppendCallback(TweenCallback callback) const;
  TweenHandle InsertCallback(float atSeconds, TweenCallback callback) const;

  void Pause() const;
  void Play() const;
  // With complete, the tween jumps to its end (and calls OnComplete) first.
  void Kill(bool complete = false) const;
  void Complete() const { Kill(true); }
  // Back to the start values and the start of the delay.
  void Restart() const;

  float Duration(bool includeLoops = true) const;
  float Elapsed(bool includeLoops = true) const;
  // Share of the whole (or of the current loop) that has played, in [0, 1].
  float ElapsedPercentage(bool includeLoops = true) const;
  int CompletedLoops() const;

  friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

 private:
  friend class TweenManager;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
  uint64_t manager_ = 0;
};

}  // namespace kestrel::platform

#pragma once

// The manager's record of one tween, shared by TweenManager.cpp and TweenHandle.cpp only.

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/AnimationCurve.h"
#include "platform/base/Easing.h"
#include "platform/tween/TweenManager.h"

namespace kestrel::platform {

inline constexpr uint32_t kNoSlot = std::numeric_limits<uint32_t>::max();

struct TweenManager::Child {
  double start = 0;
  uint32_t slot = kNoSlot;  // kNoSlot for a callback
  TweenCallback callback;
};

struct TweenManager::Data {
  uint32_t generation = 1;
  bool inUse = false;
  bool killed = false;
  bool isSequence = false;
  bool nested = false;
  uint32_t parent = kNoSlot;

  // Settings.
  double duration = 0;
  double delay = 0;
  int loops = 1;  // -1: until killed
  LoopType loopType = LoopType::Restart;
  // The default curve of the tweening facility the game was written against.
  Ease ease = Ease::OutQuad;
  float overshoot = kDefaultOvershoot;
  float period = 0;
  std::optional<AnimationCurve> curve;
  bool unscaled = false;
  bool paused = false;
  bool persistent = false;
  bool fromApplied = false;
  ObjectId target;
  std::unique_ptr<TweenTrack> track;
  TweenCallback onStart, onUpdate, onStepComplete, onComplete, onKill;

  // Progress. tau is the time since the tween's own start, its delay included.
  double tau = 0;
  bool started = false;
  bool completed = false;
  bool trackDead = false;  // the target went away: nothing more is written
  int64_t loop = 0;
  int64_t completedLoops = 0;

  // Sequence.
  std::vector<Child> children;
  double lastStart = 0;
  double lastPosition = -1;

  int64_t LoopCount() const { return loops < 0 ? -1 : std::max(1, loops); }
  double Length() const {
    if (loops < 0)
      return std::numeric_limits<double>::infinity();
    return delay + duration * static_cast<double>(LoopCount());
  }
};

}  // namespace kestrel::platform

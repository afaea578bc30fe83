/*
 * Turns calls on a handle into reads and writes of the tween's record. TweenManager::Live looks
 * the handle up in the current manager; when it finds nothing, setters change nothing and still
 * return the handle, and queries answer false or 0. Settings go straight into the record, to be
 * read when the manager moves the tween. The sequence builders first ask SequenceEditable, then
 * place items in time using two marks: `duration`, the end so far, and `lastStart`, where the
 * latest item began. Kill and Restart go through the manager, because they can run callbacks and
 * release slots.
 */
#include "platform/tween/TweenHandle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/Log.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/detail/TweenData.h"

namespace kestrel::platform {

bool TweenHandle::IsActive() const {
  TweenManager* manager = nullptr;
  return TweenManager::Live(*this, manager) != nullptr;
}

bool TweenHandle::IsPlaying() const {
  TweenManager* manager = nullptr;
  const auto* t = TweenManager::Live(*this, manager);
  // A completed tween is still live while its last callbacks run, so being live is not enough
  // here.
  return t && !t->paused && !t->completed;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
  return SetEase(ease, kDefaultOvershoot, 0);
}

TweenHandle TweenHandle::SetEase(Ease ease, float overshoot, float period) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    t->ease = ease;
    t->overshoot = overshoot;
    t->period = period;
    // Position prefers a curve over the ease, so a curve set earlier must go for the new ease to
    // show.
    t->curve.reset();
  }
  return *this;
}

TweenHandle TweenHandle::SetEase(const AnimationCurve& curve) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    t->curve = curve;
  }
  return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    // An infinite delay would never run out, so non-finite values count as no delay.
    t->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  }
  return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    // A sequence's duration is built from the lengths of its children, so a child needs a finite
    // loop count. AddChild applies the same rule to tweens that were made endless before they were
    // added.
    if (loops < 0 && t->nested) {
      LogWarning("tween: endless loops inside a sequence play once");
      loops = 1;
    }
    t->loops = loops < 0 ? -1 : loops;
    t->loopType = type;
  }
  return *this;
}

TweenHandle TweenHandle::SetRelative(bool relative) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    // A sequence has no track of its own and is left unchanged.
    if (t->track)
      t->track->SetRelative(relative);
  }
  return *this;
}

TweenHandle TweenHandle::From() const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    // Startup captures the start value, so the swap has to happen before that. Setting fromApplied
    // makes Startup skip its capture, which would otherwise run after the given value has already
    // been applied.
    if (t->started || !t->track) {
      LogError("tween: From() needs a value tween that has not started");
    } else if (manager->TargetAlive(*t) && t->track->MakeFrom()) {
      t->fromApplied = true;
    }
  }
  return *this;
}

TweenHandle TweenHandle::SetUnscaled(bool unscaled) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    t->unscaled = unscaled;
  }
  return *this;
}

TweenHandle TweenHandle::SetTarget(ObjectId target) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    t->target = target;
  }
  return *this;
}

TweenHandle TweenHandle::SetPersistent(bool persistent) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    t->persistent = persistent;
  }
  return *this;
}

TweenHandle TweenHandle::OnStart(TweenCallback callback) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    // Startup fires this when the tween first gets past its delay. A restart leaves `started` set,
    // so it does not fire again.
    t->onStart = std::move(callback);
  }
  return *this;
}

TweenHandle TweenHandle::OnUpdate(TweenCallback callback) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    t->onUpdate = std::move(callback);
  }
  return *this;
}

TweenHandle TweenHandle::OnStepComplete(TweenCallback callback) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    t->onStepComplete = std::move(callback);
  }
  return *this;
}

TweenHandle TweenHandle::OnComplete(TweenCallback callback) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    t->onComplete = std::move(callback);
  }
  return *this;
}

TweenHandle TweenHandle::OnKill(TweenCallback callback) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    t->onKill = std::move(callback);
  }
  return *this;
}

TweenHandle TweenHandle::Append(TweenHandle tween) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    // The new child starts where the sequence ends now: in a 2 s sequence it starts at 2.
    if (manager->SequenceEditable(*t))
      manager->AddChild(index_, tween, t->duration);
  }
  return *this;
}

TweenHandle TweenHandle::Join(TweenHandle tween) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    // Starts together with the latest item: after an Append that began at 2, this child begins at
    // 2 as well, even if the sequence now ends at 3.
    if (manager->SequenceEditable(*t))
      manager->AddChild(index_, tween, t->lastStart);
  }
  return *this;
}

TweenHandle TweenHandle::Insert(float atSeconds, TweenHandle tween) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    if (manager->SequenceEditable(*t))
      manager->AddChild(index_, tween, atSeconds);
  }
  return *this;
}

TweenHandle TweenHandle::AppendInterval(float seconds) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    if (manager->SequenceEditable(*t)) {
      // The gap counts as the latest item. With a duration of 2 and an interval of 0.5, the
      // sequence ends at 2.5 and a following Join starts at 2, along with the gap.
      t->lastStart = t->duration;
      t->duration += std::max(0.0f, seconds);
    }
  }
  return *this;
}

TweenHandle TweenHandle::PrependInterval(float seconds) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    if (manager->SequenceEditable(*t)) {
      const double shift = std::max(0.0f, seconds);
      // Children, end and lastStart all move by the same amount, so the spacing is kept and a
      // later Join still lines up with the same item.
      for (TweenManager::Child& child : t->children) child.start += shift;
      t->duration += shift;
      t->lastStart += shift;
    }
  }
  return *this;
}

TweenHandle TweenHandle::AppendCallback(TweenCallback callback) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    if (manager->SequenceEditable(*t)) {
      // kNoSlot marks an item that is only a callback. It takes no time, so `duration` stays as it
      // is.
      t->children.push_back(TweenManager::Child{t->duration, kNoSlot, std::move(callback)});
      t->lastStart = t->duration;
    }
  }
  return *this;
}

TweenHandle TweenHandle::InsertCallback(float atSeconds, TweenCallback callback) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    if (manager->SequenceEditable(*t)) {
      const double at = std::max(0.0f, atSeconds);
      t->children.push_back(TweenManager::Child{at, kNoSlot, std::move(callback)});
      // A callback placed past the end lengthens the sequence, otherwise the playhead would stop
      // before reaching it.
      t->duration = std::max(t->duration, at);
      t->lastStart = at;
    }
  }
  return *this;
}

void TweenHandle::Pause() const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    // Tick skips a paused root, so its time stands still. Children are moved by their sequence,
    // which does not look at this flag.
    t->paused = true;
  }
}

void TweenHandle::Play() const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    t->paused = false;
  }
}

void TweenHandle::Kill(bool complete) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    // The sequence refers to its children by slot number, so a child's slot has to stay taken
    // until the sequence itself is released.
    if (t->nested) {
      LogWarning("tween: a tween inside a sequence is killed with its sequence");
      return;
    }
    manager->KillNow(*t, complete);
  }
}

void TweenHandle::Restart() const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    if (t->nested) {
      LogWarning("tween: a tween inside a sequence restarts with its sequence");
      return;
    }
    manager->RestartNow(*t);
  }
}

float TweenHandle::Duration(bool includeLoops) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    if (!includeLoops)
      return static_cast<float>(t->duration);
    if (t->loops < 0)
      return std::numeric_limits<float>::infinity();
    // The delay is not included: three loops of 2 s give 6.
    return static_cast<float>(t->duration * static_cast<double>(t->LoopCount()));
  }
  return 0.0f;
}

float TweenHandle::Elapsed(bool includeLoops) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    // `tau` counts from the start of the delay, so this stays 0 until the delay is over.
    const double active = std::max(0.0, t->tau - t->delay);
    if (includeLoops) {
      if (t->loops < 0)
        return static_cast<float>(active);
      return static_cast<float>(
          std::min(active, t->duration * static_cast<double>(t->LoopCount())));
    }
    // The last tick can carry `tau` past the end, so a completed tween reports exactly one full
    // loop.
    if (t->completed)
      return static_cast<float>(t->duration);
    // With a duration of 2 and 5 s played, `loop` is 2 and the current loop has run for 1 s.
    return static_cast<float>(active - t->duration * static_cast<double>(t->loop));
  }
  return 0.0f;
}

float TweenHandle::ElapsedPercentage(bool includeLoops) const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    if (t->completed)
      return 1.0f;
    // Without a length there is no ratio to form: such a tween is either not started or at its
    // end.
    if (t->duration <= 0)
      return t->started ? 1.0f : 0.0f;
    const double active = std::max(0.0, t->tau - t->delay);
    // An endless tween has no whole to take a share of, so it falls through to the share of its
    // current loop.
    if (includeLoops && t->loops >= 0) {
      return static_cast<float>(
          std::clamp(active / (t->duration * static_cast<double>(t->LoopCount())), 0.0, 1.0));
    }
    const double inLoop = active / t->duration - static_cast<double>(t->loop);
    return static_cast<float>(std::clamp(inLoop, 0.0, 1.0));
  }
  return 0.0f;
}

int TweenHandle::CompletedLoops() const {
  TweenManager* manager = nullptr;
  if (auto* t = TweenManager::Live(*this, manager)) {
    return static_cast<int>(t->completedLoops);
  }
  return 0;
}

}  // namespace kestrel::platform

/*
 * Plays tweens from a pool of records that handles name by slot and generation. Tick advances the
 * time of each running root in `roots_`; Goto turns that time into a loop and a fraction, and
 * Position writes the eased value or, for a sequence, moves the children through Goto again.
 * Callbacks run in the middle of this and may create or kill tweens, so Kill only marks a record.
 * Collect releases marked records once the outermost guarded call is finishing. Functions that
 * return false report that the tween died in a callback, and their callers must stop working on
 * it.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/tween/detail/TweenData.h"

namespace kestrel::platform {
namespace {

// The manager that handles are resolved against; a newer manager takes over until it is destroyed.
TweenManager* g_current = nullptr;
std::atomic<uint64_t> g_serial{0};

// Holds slot release back while callbacks may still refer to the records.
class DepthGuard {
 public:
  // A call made from inside a callback raises the depth to 2 or more, so only the outermost call
  // sees 1 and collects.
  explicit DepthGuard(int& depth) : depth_(depth) { ++depth_; }
  ~DepthGuard() { --depth_; }

 private:
  int& depth_;
};

}  // namespace

// Serials start at 1, so a default handle, whose manager number is 0, matches no manager.
TweenManager::TweenManager() : previous_(g_current), serial_(++g_serial) {
  g_current = this;
  AddSlots(kFirstSlots);
}

TweenManager::TweenManager(Engine& engine) : TweenManager() {
  engine_ = &engine;
  engine.AddSystem(this);
}

void TweenManager::AddSlots(size_t count) {
  // Records come in blocks, and the lists that name slots are sized with them, so tweens
  // only reach the heap when more of them live at once than ever before.
  auto block = std::make_unique<Data[]>(count);
  const size_t first = slots_.size();
  slots_.reserve(first + count);
  // Records stay at their address when `slots_` grows, so a Data reference held across a callback
  // survives the creation of more tweens.
  for (size_t i = 0; i < count; ++i) slots_.push_back(&block[i]);
  slotBlocks_.push_back(std::move(block));
  const size_t total = slots_.size();
  freeSlots_.reserve(total);
  roots_.reserve(total);
  collectScratch_.reserve(total);
  // Lowest slot first.
  for (size_t i = total; i-- > first;) freeSlots_.push_back(static_cast<uint32_t>(i));
}

TweenManager::~TweenManager() {
  // The engine is touched only while it is still the current one; otherwise the stored pointer
  // might outlive it.
  if (engine_ && Engine::HasCurrent() && &Engine::Current() == engine_) {
    engine_->RemoveSystem(this);
  }
  if (g_current == this)
    g_current = previous_;
}

TweenManager* TweenManager::Current() {
  return g_current;
}

void TweenManager::OnUpdate() {
  if (engine_)
    Tick(engine_->deltaTime(), engine_->unscaledDeltaTime());
}

void TweenManager::OnSceneUnloading() {
  // Tweens without a target usually drive something of the scene through their callbacks;
  // the scene's objects are about to go.
  DepthGuard guard(depth_);
  // These kills run no callbacks, so `roots_` cannot change during the loop.
  for (const uint32_t slot : roots_) {
    Data& t = *slots_[slot];
    if (t.inUse && !t.killed && !t.nested && t.target.IsNull() && !t.persistent) {
      Kill(t, false, false);
    }
  }
  needsCollect_ = true;
  if (depth_ == 1)
    Collect();
}

TweenHandle TweenManager::HandleOf(uint32_t slot) const {
  TweenHandle handle;
  handle.index_ = slot;
  handle.generation_ = slots_[slot]->generation;
  handle.manager_ = serial_;
  return handle;
}

TweenManager::Data* TweenManager::Find(const TweenHandle& handle) const {
  if (handle.manager_ != serial_ || handle.index_ >= slots_.size())
    return nullptr;
  Data* data = slots_[handle.index_];
  // A killed record is hidden at once, even though its slot is released later. After reuse, the
  // changed generation keeps old handles from matching.
  if (!data->inUse || data->killed || data->generation != handle.generation_)
    return nullptr;
  return data;
}

TweenManager::Data* TweenManager::Live(const TweenHandle& handle, TweenManager*& manager) {
  manager = g_current;
  return manager ? manager->Find(handle) : nullptr;
}

TweenHandle TweenManager::Create(std::unique_ptr<TweenTrack> track, float duration,
                                 ObjectId target) {
  if (freeSlots_.empty())
    AddSlots(std::max(kFirstSlots, slots_.size()));
  const uint32_t slot = freeSlots_.back();
  freeSlots_.pop_back();
  Data& t = *slots_[slot];
  t.inUse = true;
  t.track = std::move(track);
  // A negative or non-finite duration becomes 0, which Goto treats as a tween that is at its end
  // as soon as it starts.
  t.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  t.target = target;
  roots_.push_back(slot);
  return HandleOf(slot);
}

TweenHandle TweenManager::CreateSequence() {
  TweenHandle handle = Create(nullptr, 0, {});
  Data& t = *slots_[handle.index_];
  t.isSequence = true;
  // Linear makes the playhead follow plain time, so children run at their own pace unless an ease
  // is set on the sequence.
  t.ease = Ease::Linear;
  return handle;
}

bool TweenManager::TargetAlive(const Data& t) const {
  return t.target.IsNull() || ResolveObject(t.target) != nullptr;
}

bool TweenManager::Fire(Data& t, const TweenCallback& callback) {
  if (callback) {
    // A copy: the callback may replace or clear the tween's callbacks while it runs.
    TweenCallback call = callback;
    call();
  }
  // Tells the caller whether the tween survived its own callback.
  return t.inUse && !t.killed;
}

bool TweenManager::Startup(Data& t) {
  // Set before OnStart runs, so SequenceEditable already refuses changes made from that callback.
  t.started = true;
  if (t.track && !t.fromApplied) {
    // With the target gone there is nothing to capture; the flag makes Finish kill the tween
    // without callbacks.
    if (!TargetAlive(t)) {
      t.trackDead = true;
    } else {
      t.track->Capture();
    }
  }
  return Fire(t, t.onStart);
}

// Shows the tween at u, the share of one loop from 0 to 1, already mirrored for backward Yoyo
// loops.
bool TweenManager::Position(Data& t, double u) {
  if (!t.isSequence) {
    if (!t.track || t.trackDead)
      return true;
    if (!TargetAlive(t)) {
      t.trackDead = true;
      return true;
    }
    const float f = static_cast<float>(u);
    const float eased =
        t.curve ? t.curve->Evaluate(f) : EaseValue(t.ease, f, t.overshoot, t.period);
    t.track->Apply(eased);
    return true;
  }
  double p = t.duration * u;
  // Linear skips EaseValue, which takes u as a float, and keeps the playhead in double precision.
  if (t.ease != Ease::Linear && t.duration > 0) {
    p = t.duration * EaseValue(t.ease, static_cast<float>(u), t.overshoot, t.period);
  }
  const double last = t.lastPosition;
  const bool forward = p >= last;
  // Stored before the children run, so that a rewind triggered by one of their callbacks is not
  // overwritten.
  t.lastPosition = p;
  // Later children win where two write the same value, in either direction of play.
  const size_t count = t.children.size();
  for (size_t k = 0; k < count; ++k) {
    Child& child = t.children[forward ? k : count - 1 - k];
    if (!EvaluateChild(t, child, p, last, forward))
      return false;
  }
  return true;
}

bool TweenManager::EvaluateChild(Data& sequence, Child& child, double p, double last,
                                 bool forward) {
  if (child.slot == kNoSlot) {
    const double at = child.start;
    // One bound is open and the other closed, so a callback fires once per pass. For one at 1.0, a
    // step from 0.9 to 1.0 fires it and the next step, from 1.0 to 1.1, does not.
    const bool crossed = forward ? (last < at && at <= p) : (p < at && at <= last);
    if (crossed)
      return Fire(sequence, child.callback);
    return true;
  }
  Data& nested = *slots_[child.slot];
  const double local = p - child.start;
  // The playhead is before this child. One that already ran goes back to its start; a fresh one is
  // left alone, so that it does not capture its start value too early.
  if (local < 0) {
    if (nested.started)
      Goto(nested, 0);
    return sequence.inUse && !sequence.killed;
  }
  // Capped at the child's end. Later steps then pass the same time, for which Goto returns at
  // once, so a finished child stops writing its value.
  Goto(nested, std::min(local, nested.Length()));
  return sequence.inUse && !sequence.killed;
}

void TweenManager::RewindChildren(Data& sequence) {
  // Last to first, so that where several children drive one value, the earliest one has the final
  // say.
  for (auto it = sequence.children.rbegin(); it != sequence.children.rend(); ++it) {
    if (it->slot == kNoSlot)
      continue;
    Data& nested = *slots_[it->slot];
    if (nested.started)
      Goto(nested, 0);
    if (nested.isSequence)
      RewindChildren(nested);
  }
  // A position below 0 lets a callback placed at 0 be crossed again.
  sequence.lastPosition = -1;
}

// Moves the tween to `tau`, a time that includes the delay. Example: delay 0.5, duration 1, three
// loops, tau 2.75. Then 2.25 s are active, so loopIndex is 2 and the fraction 0.25; coming from
// loop 0, loops 0 and 1 are first finished with their step callbacks, then the value is set for
// 0.25.
bool TweenManager::Goto(Data& t, double tau) {
  const double previous = t.tau;
  // An unstarted tween must go on even at an unchanged time, or one without a delay could not
  // start at 0.
  if (t.started && tau == previous)
    return true;
  t.tau = tau;
  const bool forward = tau >= previous;
  const auto mapU = [&t](int64_t loop, double fraction) {
    // Odd Yoyo loops run backwards: 0.25 becomes 0.75.
    return (t.loopType == LoopType::Yoyo && loop % 2 == 1) ? 1.0 - fraction : fraction;
  };

  if (tau < t.delay) {
    // Moving back into the delay returns a started tween to its start value and clears its
    // progress, without OnUpdate.
    if (t.started && !forward) {
      t.loop = 0;
      t.completedLoops = 0;
      t.completed = false;
      return Position(t, mapU(0, 0.0));
    }
    return true;
  }
  if (!t.started && !Startup(t))
    return false;

  const double active = tau - t.delay;
  const int64_t loops = t.LoopCount();
  const double d = t.duration;
  bool ended = false;
  int64_t loopIndex = 0;
  double fraction = 1.0;
  if (d <= 0) {
    // A zero-length tween with a finite count goes straight to its last loop; an endless one stays
    // in loop 0 and does not end.
    ended = loops >= 0;
    loopIndex = ended ? loops - 1 : 0;
  } else if (loops >= 0 && active >= d * static_cast<double>(loops)) {
    ended = true;
    loopIndex = loops - 1;
  } else {
    loopIndex = static_cast<int64_t>(std::floor(active / d));
    fraction = std::clamp(active / d - static_cast<double>(loopIndex), 0.0, 1.0);
  }

  // Going backwards sets the counters directly and fires OnUpdate, but no step or completion
  // callbacks.
  if (!forward) {
    t.loop = loopIndex;
    t.completedLoops = ended ? loops : loopIndex;
    t.completed = ended;
    if (!Position(t, mapU(loopIndex, fraction)))
      return false;
    return Fire(t, t.onUpdate);
  }

  while (t.loop < loopIndex) {
    // Each passed loop is brought to its end first, so a long frame does not skip sequence
    // callbacks near the end of a loop.
    if (!Position(t, mapU(t.loop, 1.0)))
      return false;
    ++t.completedLoops;
    if (!Fire(t, t.onStepComplete))
      return false;
    ++t.loop;
    // A Restart loop begins again at 0, so the children must go back too; a Yoyo loop carries on
    // from where they are.
    if (t.isSequence && t.loopType == LoopType::Restart)
      RewindChildren(t);
  }
  if (!Position(t, mapU(loopIndex, fraction)))
    return false;
  if (!Fire(t, t.onUpdate))
    return false;
  // The flag keeps the completion callbacks from firing twice if time moves on after the end.
  if (ended && !t.completed) {
    t.completed = true;
    ++t.completedLoops;
    if (!Fire(t, t.onStepComplete))
      return false;
    if (!Fire(t, t.onComplete))
      return false;
  }
  return true;
}

void TweenManager::Tick(float scaledDeltaTime, float unscaledDeltaTime) {
  DepthGuard guard(depth_);
  // Tweens created by callbacks are appended to `roots_` and wait for the next Tick. The list is
  // read by index because appending may move its storage.
  const size_t count = roots_.size();
  for (size_t i = 0; i < count; ++i) {
    Data& t = *slots_[roots_[i]];
    if (!t.inUse || t.killed || t.nested || t.paused)
      continue;
    if (!TargetAlive(t)) {
      Kill(t, false, false);
      continue;
    }
    const float dt = t.unscaled ? unscaledDeltaTime : scaledDeltaTime;
    // Written this way, the test also rejects NaN, which would spoil `tau` for good.
    if (!(dt > 0.0f))
      continue;
    Goto(t, t.tau + dt);
    Finish(t);
  }
  needsCollect_ = true;
  if (depth_ == 1)
    Collect();
}

void TweenManager::Finish(Data& t) {
  if (!t.inUse || t.killed)
    return;
  if (t.trackDead) {
    Kill(t, false, false);
  } else if (t.completed) {
    Kill(t, false, true);
  }
}

void TweenManager::Kill(Data& t, bool complete, bool callbacks) {
  if (!t.inUse || t.killed)
    return;
  if (complete && !t.completed) {
    // Goto plays out the remaining loops with their callbacks. An endless tween has no end to go
    // to.
    if (t.loops >= 0) {
      if (!Goto(t, t.Length()))
        return;  // a callback killed it
    } else {
      // Endless: the current loop ends where it would end.
      if (!t.started && !Startup(t))
        return;
      // An odd Yoyo loop finishes at the start value.
      const bool backwards = t.loopType == LoopType::Yoyo && t.loop % 2 == 1;
      if (!Position(t, backwards ? 0.0 : 1.0))
        return;
      t.completed = true;
      if (!Fire(t, t.onComplete))
        return;
    }
  }
  // Marked before OnKill runs, so the handle already reads as inactive there and a second kill
  // returns at once.
  t.killed = true;
  needsCollect_ = true;
  if (callbacks && t.onKill) {
    TweenCallback call = t.onKill;
    call();
  }
}

void TweenManager::Release(uint32_t slot) {
  Data& t = *slots_[slot];
  // Children are released with their sequence, without OnKill callbacks of their own.
  for (const Child& child : t.children) {
    if (child.slot != kNoSlot)
      Release(child.slot);
  }
  // Generation 0 means a null handle, so the count wraps from 4294967295 to 1.
  const uint32_t generation = t.generation + 1 == 0 ? 1 : t.generation + 1;
  t = Data();
  t.generation = generation;
  freeSlots_.push_back(slot);
}

void TweenManager::Collect() {
  if (!needsCollect_)
    return;
  needsCollect_ = false;
  // The kept list lives in a member between collections so a frame that finishes tweens does
  // not allocate; the old root list becomes next time's buffer.
  std::vector<uint32_t>& kept = collectScratch_;
  kept.clear();
  kept.reserve(roots_.size());
  for (const uint32_t slot : roots_) {
    Data& t = *slots_[slot];
    // Nested tweens leave the root list here; from then on their sequence releases them.
    if (!t.inUse || t.nested)
      continue;
    if (t.killed) {
      Release(slot);
    } else {
      kept.push_back(slot);
    }
  }
  roots_.swap(kept);
  kept.clear();
}

int TweenManager::KillTarget(ObjectId target, bool complete) {
  if (target.IsNull())
    return 0;
  DepthGuard guard(depth_);
  int killed = 0;
  // The size is read on each pass, so tweens that a callback adds for this target are killed as
  // well.
  for (size_t i = 0; i < roots_.size(); ++i) {
    Data& t = *slots_[roots_[i]];
    if (t.inUse && !t.killed && !t.nested && t.target == target) {
      Kill(t, complete, true);
      ++killed;
    }
  }
  needsCollect_ = true;
  if (depth_ == 1)
    Collect();
  return killed;
}

void TweenManager::KillAll(bool complete) {
  DepthGuard guard(depth_);
  for (size_t i = 0; i < roots_.size(); ++i) {
    Data& t = *slots_[roots_[i]];
    if (t.inUse && !t.killed && !t.nested)
      Kill(t, complete, true);
  }
  needsCollect_ = true;
  if (depth_ == 1)
    Collect();
}

int TweenManager::CountTweens(ObjectId target) const {
  int count = 0;
  for (const uint32_t slot : roots_) {
    const Data& t = *slots_[slot];
    if (t.inUse && !t.killed && !t.nested && t.target == target)
      ++count;
  }
  return count;
}

int TweenManager::activeCount() const {
  int count = 0;
  for (const uint32_t slot : roots_) {
    const Data& t = *slots_[slot];
    if (t.inUse && !t.killed && !t.nested)
      ++count;
  }
  return count;
}

bool TweenManager::SequenceEditable(const Data& sequence) const {
  if (!sequence.isSequence) {
    LogError("tween: sequence operation on a tween that is not a sequence");
    return false;
  }
  // A nested sequence is played by its outermost one, so that one decides whether building is
  // still allowed.
  const Data* root = &sequence;
  while (root->nested) root = slots_[root->parent];
  if (root->started) {
    LogError("tween: a sequence cannot be changed once it has started");
    return false;
  }
  return true;
}

void TweenManager::AddChild(uint32_t sequenceSlot, const TweenHandle& tween, double start) {
  Data& sequence = *slots_[sequenceSlot];
  Data* child = Find(tween);
  if (!child) {
    LogWarning("tween: a stale or null tween was not added to the sequence");
    return;
  }
  if (child == &sequence || child->nested || child->started) {
    LogError("tween: only a fresh tween that is in no sequence can be added to a sequence");
    return;
  }
  if (child->loops < 0) {
    LogWarning("tween: endless loops inside a sequence play once");
    child->loops = 1;
  }
  child->nested = true;
  child->parent = sequenceSlot;
  start = std::max(0.0, start);
  sequence.children.push_back(Child{start, tween.index_, {}});
  sequence.lastStart = start;
  // A child of length 1.5 placed at 1 stretches a 2 s sequence to 2.5; one that ends earlier
  // leaves the duration alone.
  sequence.duration = std::max(sequence.duration, start + child->Length());
  // Asks for a collection that takes the child off the root list. Until then its nested flag makes
  // Tick pass over it.
  needsCollect_ = true;
}

void TweenManager::KillNow(Data& t, bool complete) {
  DepthGuard guard(depth_);
  Kill(t, complete, true);
  needsCollect_ = true;
  // Outside any callback the slot is released right here, so `t` no longer describes this tween
  // after the call.
  if (depth_ == 1)
    Collect();
}

// `started` stays set, so the captured start value is kept. Called from OnComplete, clearing
// `completed` also stops Finish from killing the tween, so it plays again, delay included.
void TweenManager::RestartNow(Data& t) {
  DepthGuard guard(depth_);
  t.tau = 0;
  t.loop = 0;
  t.completedLoops = 0;
  t.completed = false;
  t.paused = false;
  if (t.started) {
    Position(t, 0.0);
    if (t.isSequence)
      RewindChildren(t);
  }
  needsCollect_ = true;
  if (depth_ == 1)
    Collect();
}

}  // namespace kestrel::platform

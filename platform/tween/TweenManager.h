#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Handle.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenTrack.h"

namespace kestrel::platform {

class Engine;

// Runs every tween. The application (or a test) owns one next to its engine; it ticks after
// the components' Update each frame, with scaled time or, for tweens so marked, unscaled
// time. The newest live manager is the current one that the tween functions (Tweens.h) and
// handles use.
//
// A tween's clock starts at its first tick; its start values are read when its delay has
// passed (inside a sequence: when the sequence reaches it). Completed tweens are killed.
// Nested tweens are driven by their sequence only; kill or control the sequence instead.
class TweenManager final : public EngineSystem {
 public:
  explicit TweenManager(Engine& engine);
  // Not attached to an engine: Tick is called by hand.
  TweenManager();
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  static TweenManager* Current();

  void OnUpdate() override;
  void OnSceneUnloading() override;
  void Tick(float scaledDeltaTime, float unscaledDeltaTime);

  // A tween of `track` over `duration` seconds; the target may be null.
  TweenHandle Create(std::unique_ptr<TweenTrack> track, float duration, ObjectId target);
  TweenHandle CreateSequence();

  // Kills the tweens (not nested ones) whose target is `target`; returns how many.
  int KillTarget(ObjectId target, bool complete = false);
  void KillAll(bool complete = false);
  int CountTweens(ObjectId target) const;
  int activeCount() const;

 private:
  friend class TweenHandle;
  struct Data;
  struct Child;

  Data* Find(const TweenHandle& handle) const;
  // The live record of a handle in the current manager (set in `manager`), or nullptr.
  static Data* Live(const TweenHandle& handle, TweenManager*& manager);
  TweenHandle HandleOf(uint32_t slot) const;
  bool Goto(Data& t, double tau);
  bool Position(Data& t, double u);
  bool EvaluateChild(Data& sequence, Child& child, double p, double last, bool forward);
  void RewindChildren(Data& sequence);
  bool Startup(Data& t);
  bool Fire(Data& t, const TweenCallback& callback);
  bool TargetAlive(const Data& t) const;
  void Finish(Data& t);
  void Kill(Data& t, bool complete, bool callbacks);
  void Release(uint32_t slot);
  void Collect();
  bool SequenceEditable(const Data& sequence) const;
  void AddChild(uint32_t sequenceSlot, const TweenHandle& tween, double start);
  void KillNow(Data& t, bool complete);
  void RestartNow(Data& t);

  static constexpr size_t kFirstSlots = 32;
  void AddSlots(size_t count);

  Engine* engine_ = nullptr;
  TweenManager* previous_ = nullptr;
  uint64_t serial_;
  std::vector<Data*> slots_;  // into slotBlocks_
  std::vector<std::unique_ptr<Data[]>> slotBlocks_;
  std::vector<uint32_t> freeSlots_;
  std::vector<uint32_t> roots_;
  std::vector<uint32_t> collectScratch_;  // reused by Collect
  int depth_ = 0;  // inside a tick or a call that fires callbacks: slots are freed afterwards
  bool needsCollect_ = false;
};

}  // namespace kestrel::platform

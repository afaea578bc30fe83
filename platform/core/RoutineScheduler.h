#pragma once
// Internal to the core: the timed-routine scheduler behind Component::StartRoutine.

#include <coroutine>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/base/BlockHeap.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace kestrel::platform {

class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();

  RoutineHandle Start(ObjectId owner, Routine routine, int64_t frame);
  void Stop(RoutineHandle handle);
  // Stops every routine of `owner`. `ownerGone` also drops its bookkeeping; an owner that is
  // only deactivated keeps it, so starting routines again allocates nothing.
  void StopAllOf(ObjectId owner, bool ownerGone = false);
  void StopAll();
  bool IsRunning(RoutineHandle handle) const;
  size_t liveCount() const { return records_.size() - free_.size(); }

  void Suspend(std::coroutine_handle<> leaf, detail::WaitKind kind, double seconds,
               std::function<bool()> predicate);
  // Every kind but Until.
  void Suspend(std::coroutine_handle<> leaf, detail::WaitKind kind, double seconds);

  // Resume what is due: next-frame waits registered in an earlier frame, scaled and real waits
  // whose time has come, conditions that now hold.
  void ResumeFrame(double time, double unscaledTime, int64_t frame);
  void ResumeEndOfFrame(int64_t frame);
  void ResumeFixedStep(int64_t frame);

  // Clocks as of the routine being suspended, supplied by the engine.
  double now = 0.0;
  double unscaledNow = 0.0;
  int64_t frame = 0;

 private:
  struct Record {
    std::coroutine_handle<Routine::promise_type> root;
    std::coroutine_handle<> leaf;
    ObjectId owner;
    uint32_t generation = 1;
    bool live = false;
    bool running = false;
    bool stopRequested = false;
  };
  struct Ticket {
    uint32_t index;
    uint32_t generation;
    int64_t frame;
  };
  // Points the running routine at the frame that waits; its ticket, or none when no routine
  // runs or it was told to stop.
  std::optional<Ticket> SuspendCurrent(std::coroutine_handle<> leaf);
  struct TimedTicket {
    double wake;
    uint64_t sequence;
    Ticket ticket;
  };
  struct TimedLater {
    bool operator()(const TimedTicket& a, const TimedTicket& b) const {
      return a.wake != b.wake ? a.wake > b.wake : a.sequence > b.sequence;
    }
  };
  struct UntilTicket {
    Ticket ticket;
    std::function<bool()> condition;
  };

  bool Valid(const Ticket& t) const;
  void Run(uint32_t index);
  void Finish(uint32_t index);
  void ResumeHeap(std::vector<TimedTicket>& heap, double now, int64_t frame);
  void ResumeList(std::vector<Ticket>& list, int64_t frame);

  std::vector<Record> records_;
  std::vector<uint32_t> free_;
  // Routine indices per owner. An entry lives until its owner is destroyed, even when empty.
  // An entry per owner that ever ran a routine, until the owner is gone: units come and go all
  // fight long, so entries and lists live in the block heap.
  using IndexList = std::vector<uint32_t, BlockAllocator<uint32_t>>;
  std::unordered_map<ObjectId, IndexList, std::hash<ObjectId>, std::equal_to<ObjectId>,
                     BlockAllocator<std::pair<const ObjectId, IndexList>>>
      byOwner_;
  // Kept for its capacity; owners stopping with their routines (units dying) grow it.
  std::vector<uint32_t, BlockAllocator<uint32_t>> stopping_;
  int64_t current_ = -1;
  uint64_t sequence_ = 0;

  std::vector<Ticket> nextFrame_;
  std::vector<Ticket> endOfFrame_;
  std::vector<Ticket> fixedStep_;
  std::vector<TimedTicket> scaled_;
  std::vector<TimedTicket> real_;
  std::vector<UntilTicket> until_;
  // Buffers the resume passes take turns with, kept for their capacity.
  std::vector<Ticket> spareTickets_;
  std::vector<TimedTicket> spareDue_;
  std::vector<TimedTicket> spareDeferred_;
  std::vector<UntilTicket> spareUntil_;
};

}  // namespace kestrel::platform

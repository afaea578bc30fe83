/*
 * Runs coroutines as timed routines, each in a reusable slot of records_. Start runs a routine at
 * once up to its first wait; the wait comes back through Suspend, which files a ticket in the list
 * or heap for its kind, and the Resume methods later run the tickets that are due. Tickets and
 * handles name a slot plus a generation, and finishing a slot raises the generation, so old ones
 * stop matching. current_ tells which routine a wait belongs to, and now and unscaledNow must be
 * up to date whenever a routine runs, since timed waits are measured from them.
 */
#include "platform/core/RoutineScheduler.h"
#include "platform/base/BlockHeap.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "platform/core/Engine.h"

namespace kestrel::platform {

namespace {

// Routine frames come and go with every timed wait (each pooled shot's return among them):
// they live in the block heap, which keeps freed frames for the next ones.
void* TakeFrame(std::size_t size) {
  return block_heap::Allocate(size);
}

void GiveFrame(void* frame, std::size_t) noexcept {
  block_heap::Release(frame);
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
  return TakeFrame(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  GiveFrame(frame, size);
}

// ---- Routine ---------------------------------------------------------------------------------

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  // A finished sub-routine passes control straight to the frame that awaited it, within the same
  // resume call. A root has no continuation, so the no-op handle returns control to Run, which
  // then sees root.done().
  if (auto next = h.promise().continuation)
    return next;
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_)
      handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_)
    handle_.destroy();
}

// Awaiting a routine starts it: the awaiting frame becomes the continuation, and returning handle_
// switches into the sub-routine without going through the scheduler.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> caller) noexcept {
  handle_.promise().continuation = caller;
  return handle_;
}

bool IsRoutineRunning(RoutineHandle handle) {
  return Engine::HasCurrent() && Engine::Current().routines().IsRunning(handle);
}

void detail::SuspendCurrentRoutine(std::coroutine_handle<> h, WaitKind kind, double seconds,
                                   std::function<bool()> predicate) {
  assert(Engine::HasCurrent() && "a routine waited with no engine running");
  Engine::Current().routines().Suspend(h, kind, seconds, std::move(predicate));
}

void detail::SuspendCurrentRoutine(std::coroutine_handle<> h, WaitKind kind, double seconds) {
  assert(Engine::HasCurrent() && "a routine waited with no engine running");
  Engine::Current().routines().Suspend(h, kind, seconds);
}

// ---- RoutineScheduler ------------------------------------------------------------------------

// Room for a busy fight's routines (every pooled shot waits on one) up front.
RoutineScheduler::RoutineScheduler() {
  records_.reserve(256);
  free_.reserve(256);
}

RoutineScheduler::~RoutineScheduler() {
  // Records hold bare handles that free nothing themselves, so the frames are destroyed here,
  // while the members that Finish edits still exist.
  StopAll();
}

RoutineHandle RoutineScheduler::Start(ObjectId owner, Routine routine, int64_t startFrame) {
  if (!routine.valid())
    return {};
  // Set before the first run so that a wait made in it carries this frame: a next-frame wait made
  // in frame 10 is held back by ResumeFrame for 10 and resumed by the one for 11.
  frame = startFrame;
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(records_.size());
    records_.emplace_back();
    // Every record may come back to the free list; room for all of them now means a routine
    // that ends never allocates.
    if (free_.capacity() < records_.capacity())
      free_.reserve(records_.capacity());
  }
  Record& r = records_[index];
  r.root = routine.Release();
  r.leaf = r.root;
  r.owner = owner;
  r.live = true;
  r.stopRequested = false;
  byOwner_[owner].push_back(index);
  // Built before Run, because the routine may start others and so move records_, leaving r
  // dangling, or may end at once and raise the generation; the returned handle then already tests
  // as not running. The index is stored plus one, as 0 means no routine.
  RoutineHandle handle{index + 1, r.generation};
  Run(index);
  return handle;
}

void RoutineScheduler::Run(uint32_t index) {
  // Runs nest: a routine that starts another becomes the current one again once the inner one
  // waits or ends.
  int64_t saved = current_;
  current_ = index;
  records_[index].running = true;
  // The leaf may be a sub-routine; when it ends, its final awaiter resumes its caller.
  std::coroutine_handle<> leaf = records_[index].leaf;
  // Cleared so that an empty leaf after the resume means no new wait was registered; such a
  // routine is finished even if its root isn't done.
  records_[index].leaf = {};
  leaf.resume();
  // Looked up again, as the resumed code may have grown records_.
  Record& r = records_[index];
  r.running = false;
  current_ = saved;
  if (r.stopRequested || r.root.done() || !r.leaf)
    Finish(index);
}

void RoutineScheduler::Finish(uint32_t index) {
  Record& r = records_[index];
  if (!r.live)
    return;
  r.live = false;
  // The slot is fully released before the frame is destroyed, because destructors in the frame can
  // call back into the scheduler and may even be given this same slot for a new routine.
  auto root = std::exchange(r.root, {});
  r.leaf = {};
  // This makes every outstanding ticket and handle of the slot stale, so the wait lists need no
  // search. A wrap to 0 moves on to 1, so no record has generation 0.
  if (++r.generation == 0)
    r.generation = 1;
  // The entry can be gone already: StopAllOf with ownerGone erases it while a routine on the stack
  // is only marked, and that one gets here later from Run.
  auto it = byOwner_.find(r.owner);
  if (it != byOwner_.end()) {
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), index), v.end());
  }
  free_.push_back(index);
  // Destroying the root frame also destroys the frames of sub-routines it awaits.
  if (root)
    root.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!IsRunning(handle))
    return;
  uint32_t index = handle.index - 1;
  Record& r = records_[index];
  if (r.running) {
    r.stopRequested = true;  // its frame is on the stack; finished once it yields
  } else {
    Finish(index);
  }
}

void RoutineScheduler::StopAllOf(ObjectId owner, bool ownerGone) {
  auto it = byOwner_.find(owner);
  if (it == byOwner_.end())
    return;
  // Stopping edits the owner's list, so walk a copy (in a kept buffer; a stop that reaches
  // here again finds it taken and uses a fresh one).
  auto indices = std::move(stopping_);
  indices.assign(it->second.begin(), it->second.end());
  for (uint32_t index : indices) Stop({index + 1, records_[index].generation});
  indices.clear();
  stopping_ = std::move(indices);
  if (ownerGone)
    byOwner_.erase(owner);
}

void RoutineScheduler::StopAll() {
  for (uint32_t i = 0; i < records_.size(); ++i) {
    if (records_[i].live)
      Stop({i + 1, records_[i].generation});
  }
}

// A routine told to stop counts as not running from that moment, even while its frame is still on
// the stack.
bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (!handle || handle.index == 0 || handle.index > records_.size())
    return false;
  const Record& r = records_[handle.index - 1];
  return r.live && r.generation == handle.generation && !r.stopRequested;
}

void RoutineScheduler::Suspend(std::coroutine_handle<> leaf, detail::WaitKind kind, double seconds,
                               std::function<bool()> predicate) {
  if (kind != detail::WaitKind::Until) {
    Suspend(leaf, kind, seconds);
    return;
  }
  if (const std::optional<Ticket> t = SuspendCurrent(leaf))
    until_.push_back({*t, std::move(predicate)});
}

std::optional<RoutineScheduler::Ticket> RoutineScheduler::SuspendCurrent(
    std::coroutine_handle<> leaf) {
  assert(current_ >= 0 && "co_await on a wait outside a routine started with StartRoutine");
  if (current_ < 0)
    return std::nullopt;
  const uint32_t index = static_cast<uint32_t>(current_);
  Record& r = records_[index];
  r.leaf = leaf;
  if (r.stopRequested)
    return std::nullopt;  // finished once it is back on the scheduler's side
  return Ticket{index, r.generation, frame};
}

void RoutineScheduler::Suspend(std::coroutine_handle<> leaf, detail::WaitKind kind,
                               double seconds) {
  const std::optional<Ticket> ticket = SuspendCurrent(leaf);
  if (!ticket)
    return;
  const Ticket t = *ticket;
  using detail::WaitKind;
  switch (kind) {
    case WaitKind::NextFrame:
      nextFrame_.push_back(t);
      break;
    case WaitKind::EndOfFrame:
      endOfFrame_.push_back(t);
      break;
    case WaitKind::FixedStep:
      fixedStep_.push_back(t);
      break;
    case WaitKind::ScaledSeconds:
      // The wake time is fixed here: 0.5 seconds asked for at 2.0 wakes in the first later frame
      // whose time is 2.5 or more. sequence_ breaks ties, so equal wake times resume in the order
      // they were registered.
      scaled_.push_back({now + seconds, sequence_++, t});
      std::push_heap(scaled_.begin(), scaled_.end(), TimedLater{});
      break;
    case WaitKind::RealSeconds:
      real_.push_back({unscaledNow + seconds, sequence_++, t});
      std::push_heap(real_.begin(), real_.end(), TimedLater{});
      break;
    case WaitKind::Until:
      assert(false && "a condition wait needs its condition");
      until_.push_back({t, std::function<bool()>()});
      break;
  }
}

bool RoutineScheduler::Valid(const Ticket& t) const {
  const Record& r = records_[t.index];
  return r.live && r.generation == t.generation && !r.stopRequested && r.leaf;
}

void RoutineScheduler::ResumeList(std::vector<Ticket>& list, int64_t thisFrame) {
  // The due list borrows the spare buffer and hands its own back, so steady frames allocate
  // nothing; a nested call would just find the spare empty.
  std::vector<Ticket> due = std::move(spareTickets_);
  due.clear();
  due.swap(list);
  for (const Ticket& t : due) {
    if (t.frame >= thisFrame) {
      list.push_back(t);  // registered this frame: not yet
      continue;
    }
    if (Valid(t))
      Run(t.index);
  }
  due.clear();
  spareTickets_ = std::move(due);
}

void RoutineScheduler::ResumeHeap(std::vector<TimedTicket>& heap, double clock, int64_t thisFrame) {
  std::vector<TimedTicket> due = std::move(spareDue_);
  std::vector<TimedTicket> deferred = std::move(spareDeferred_);
  due.clear();
  deferred.clear();
  // Due tickets are gathered before any routine runs, so a zero-second wait made during the pass
  // isn't picked up by it. Tickets from this frame are set aside, because pushing them back inside
  // the loop would bring them to the front again without end.
  while (!heap.empty() && heap.front().wake <= clock) {
    std::pop_heap(heap.begin(), heap.end(), TimedLater{});
    TimedTicket t = heap.back();
    heap.pop_back();
    if (!Valid(t.ticket))
      continue;
    (t.ticket.frame >= thisFrame ? deferred : due).push_back(t);
  }
  for (const TimedTicket& t : deferred) {
    heap.push_back(t);
    std::push_heap(heap.begin(), heap.end(), TimedLater{});
  }
  for (const TimedTicket& t : due) {
    if (Valid(t.ticket))
      Run(t.ticket.index);
  }
  due.clear();
  deferred.clear();
  spareDue_ = std::move(due);
  spareDeferred_ = std::move(deferred);
}

void RoutineScheduler::ResumeFrame(double time, double unscaledTime, int64_t thisFrame) {
  frame = thisFrame;
  ResumeList(nextFrame_, thisFrame);
  ResumeHeap(scaled_, time, thisFrame);
  ResumeHeap(real_, unscaledTime, thisFrame);
  if (!until_.empty()) {
    std::vector<UntilTicket> pending = std::move(spareUntil_);
    pending.clear();
    pending.swap(until_);
    for (auto& u : pending) {
      if (!Valid(u.ticket))
        continue;
      // A condition is tested at the earliest in the frame after its registration, then once per
      // pass. It is arbitrary code and may stop its own routine, hence the second Valid.
      if (u.ticket.frame < thisFrame && u.condition()) {
        if (Valid(u.ticket))
          Run(u.ticket.index);
      } else {
        until_.push_back(std::move(u));
      }
    }
    pending.clear();
    spareUntil_ = std::move(pending);
  }
}

// Frames aren't compared: a wait made earlier in this frame is due at its end. One made while this
// pass runs lands in the emptied endOfFrame_ and stays for the next pass.
void RoutineScheduler::ResumeEndOfFrame(int64_t thisFrame) {
  frame = thisFrame;
  std::vector<Ticket> due = std::move(spareTickets_);
  due.clear();
  due.swap(endOfFrame_);
  for (const Ticket& t : due) {
    if (Valid(t))
      Run(t.index);
  }
  due.clear();
  spareTickets_ = std::move(due);
}

// Frames aren't compared here either, so two steps with the same frame number each resume what was
// waiting when they began.
void RoutineScheduler::ResumeFixedStep(int64_t thisFrame) {
  frame = thisFrame;
  std::vector<Ticket> due = std::move(spareTickets_);
  due.clear();
  due.swap(fixedStep_);
  for (const Ticket& t : due) {
    if (Valid(t))
      Run(t.index);
  }
  due.clear();
  spareTickets_ = std::move(due);
}

}  // namespace kestrel::platform

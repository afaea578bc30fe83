#include "platform/core/InvokeScheduler.h"

#include <algorithm>

namespace kestrel::platform {

void InvokeScheduler::Schedule(ObjectId owner, std::string name, std::function<void()> call,
                               double when, double rate, int64_t frame) {
  entries_.push_back(
      Entry{owner, std::move(name), std::move(call), when, rate, sequence_++, frame, false});
}

void InvokeScheduler::Cancel(ObjectId owner, std::string_view name) {
  for (Entry& e : entries_) {
    if (e.owner == owner && e.name == name)
      e.cancelled = true;
  }
}

void InvokeScheduler::CancelAllOf(ObjectId owner) {
  for (Entry& e : entries_) {
    if (e.owner == owner)
      e.cancelled = true;
  }
}

bool InvokeScheduler::IsScheduled(ObjectId owner, std::string_view name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return !e.cancelled && e.owner == owner && e.name == name;
  });
}

bool InvokeScheduler::IsScheduled(ObjectId owner) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return !e.cancelled && e.owner == owner; });
}

void InvokeScheduler::Run(double time, int64_t frame) {
  if (entries_.empty() || running_)
    return;
  running_ = true;
  std::vector<size_t>& due = due_;  // kept between frames; a run never starts inside another
  due.clear();
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (!e.cancelled && e.frame < frame && e.when <= time)
      due.push_back(i);
  }
  std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
    const Entry& x = entries_[a];
    const Entry& y = entries_[b];
    return x.when != y.when ? x.when < y.when : x.sequence < y.sequence;
  });
  for (size_t i : due) {
    // A call may schedule more (entries_ grows) or cancel others; index access stays valid.
    if (entries_[i].cancelled)
      continue;
    // A one-off call is done with its entry and takes the function along; a repeating one
    // leaves it for the next time.
    std::function<void()> call;
    if (entries_[i].rate > 0) {
      call = entries_[i].call;
      entries_[i].when += entries_[i].rate;
    } else {
      call = std::move(entries_[i].call);
      entries_[i].cancelled = true;
    }
    call();
  }
  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.cancelled; }),
      entries_.end());
  running_ = false;
}

}  // namespace kestrel::platform

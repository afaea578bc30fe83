#pragma once
// Internal to the core: the scheduled calls behind Component::Invoke.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"

namespace kestrel::platform {

class InvokeScheduler {
 public:
  void Schedule(ObjectId owner, std::string name, std::function<void()> call, double when,
                double rate, int64_t frame);
  void Cancel(ObjectId owner, std::string_view name);
  void CancelAllOf(ObjectId owner);
  bool IsScheduled(ObjectId owner, std::string_view name) const;
  bool IsScheduled(ObjectId owner) const;
  // Runs every call due at `time` that was scheduled before this frame, in time order.
  void Run(double time, int64_t frame);
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    ObjectId owner;
    std::string name;
    std::function<void()> call;
    double when;
    double rate;  // <= 0: once
    uint64_t sequence;
    int64_t frame;
    bool cancelled = false;
  };
  std::vector<Entry> entries_;
  uint64_t sequence_ = 0;
  bool running_ = false;
  std::vector<size_t> due_;  // the entries due in the run under way
};

}  // namespace kestrel::platform

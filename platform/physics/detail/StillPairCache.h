#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrel::platform::detail {

// What the last collision pass saw of pairs whose test it may skip (see Dispatcher): the update
// counts both objects had when their contact points were last worked out. A pass notes the
// pairs it visits and reads those of the pass before, so a pair that is gone is forgotten after
// one pass and the cache never outgrows the busiest pass seen. Nothing is allocated once it has
// grown to that size.
class StillPairCache {
 public:
  struct Revisions {
    int a = 0;
    int b = 0;
    friend bool operator==(const Revisions&, const Revisions&) = default;
  };

  // Starts a collision pass: what the last one noted becomes what Find reads.
  void BeginPass();
  // What the last pass noted for the pair (a, b), in that order; nullptr when it noted nothing.
  const Revisions* Find(const void* a, const void* b) const { return previous_.Find(a, b); }
  // Notes the pair for the next pass.
  void Note(const void* a, const void* b, Revisions revisions) { current_.Set(a, b, revisions); }
  size_t size() const { return current_.size(); }

 private:
  // An open-addressed table whose slots count as empty unless they carry its current round, so
  // clearing it costs nothing.
  class Table {
   public:
    void Clear();
    size_t size() const { return size_; }
    const Revisions* Find(const void* a, const void* b) const;
    void Set(const void* a, const void* b, Revisions revisions);

   private:
    struct Slot {
      const void* a = nullptr;
      const void* b = nullptr;
      Revisions revisions;
      uint32_t round = 0;
    };
    static size_t Hash(const void* a, const void* b);
    void Grow();
    std::vector<Slot> slots_;
    size_t size_ = 0;
    uint32_t round_ = 1;
  };
  Table previous_, current_;
};

}  // namespace kestrel::platform::detail

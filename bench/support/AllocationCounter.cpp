// Built as an object library so that every program linking it carries these replacements
// exactly once, whether or not it names AllocationCount (a static archive member would only be
// pulled in on demand, and a second copy in one program would not link).

#include "bench/support/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace {
std::atomic<uint64_t> g_allocations{0};
std::atomic<bool> g_traced{false};
thread_local bool t_inTrace = false;

// backtrace_symbols_fd writes straight to the descriptor without allocating, so the trace does
// not feed itself; the guard covers backtrace's own first call, which loads the unwinder.
void Trace() {
  if (t_inTrace)
    return;
  t_inTrace = true;
  void* frames[32];
  const int depth = backtrace(frames, 32);
  static const char kHead[] = "-- counted allocation:\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kHead, sizeof kHead - 1);
  backtrace_symbols_fd(frames, depth, STDERR_FILENO);
  t_inTrace = false;
}

void Count() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (g_traced.load(std::memory_order_relaxed))
    Trace();
}
}  // namespace

namespace kestrel::bench {

uint64_t AllocationCount() {
  return g_allocations.load();
}

void TraceAllocations(bool on) {
  if (on) {
    // Load the unwinder now, outside the stretch being traced.
    void* frame[1];
    backtrace(frame, 1);
  }
  g_traced.store(on);
}

}  // namespace kestrel::bench

// glibc's allocator under its own names; the replacements below only count and pass on.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
  Count();
  return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  Count();
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr)
    return ENOMEM;
  *out = p;
  return 0;
}
}

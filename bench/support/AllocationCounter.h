#pragma once

// Heap allocations made by this program so far, counted at the C allocator: the program that
// links this replaces malloc and its relatives with counting wrappers around glibc's own, so
// memory that libraries ask for themselves (Bullet's among them) counts as well as operator new.

#include <cstdint>

namespace kestrel::bench {

uint64_t AllocationCount();

// While on, every counted allocation writes a backtrace to stderr (raw addresses with the
// module's offset; `addr2line -f -C -e <program> <offset>` names them): the way to find out
// which code allocates inside a stretch that should not.
void TraceAllocations(bool on);

}  // namespace kestrel::bench

#pragma once

#include <cstddef>

namespace kestrel::platform::detail {

// Where Bullet's memory comes from. Bullet asks for a little memory every time a body or
// collider enters its world (broadphase tree nodes, pair-cache entries) and gives it back when
// it leaves, which pooled objects do all the time. Small blocks are therefore kept in free lists
// by size, carved from large chunks that are never handed back, so a fight at its usual size
// stops asking the system for memory. Blocks come zeroed, as Bullet's own allocator gives them.
//
// Installed once, before Bullet allocates anything (at program start), and never replaced:
// memory from one allocator must go back to the same one.
void InstallBulletHeap();

struct BulletHeapStats {
  size_t chunks = 0;       // large pieces taken from the system for small blocks
  size_t largeBlocks = 0;  // blocks too big for the free lists, live now
  size_t smallBlocks = 0;  // small blocks handed out and not yet given back
};
BulletHeapStats GetBulletHeapStats();

}  // namespace kestrel::platform::detail

#pragma once

namespace kestrel::platform::detail {

// Bullet asks for a little memory every time a body or collider enters its world (broadphase
// tree nodes, pair-cache entries) and gives it back when it leaves, which pooled objects do all
// the time. Its memory therefore comes from the engine's block heap (platform/base/BlockHeap.h),
// zeroed as Bullet's own allocator hands it out.
//
// Installed once, before Bullet allocates anything (at program start), and never replaced:
// memory from one allocator must go back to the same one.
void InstallBulletHeap();

}  // namespace kestrel::platform::detail

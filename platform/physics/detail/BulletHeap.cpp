#include "platform/physics/detail/BulletHeap.h"

#include <mutex>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/base/BlockHeap.h"

namespace kestrel::platform::detail {
namespace {

void* Allocate(size_t size) {
  return block_heap::Allocate(size, true);
}

void Release(void* p) {
  block_heap::Release(p);
}

}  // namespace

void InstallBulletHeap() {
  static std::once_flag once;
  std::call_once(once, [] { btAlignedAllocSetCustom(&Allocate, &Release); });
}

namespace {
// Bullet allocates nothing before main, and neither does this engine, so installing here comes
// before Bullet's first block.
const bool g_installed = (InstallBulletHeap(), true);
}  // namespace

}  // namespace kestrel::platform::detail

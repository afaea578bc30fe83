#include <gtest/gtest.h>

namespace kestrel {
namespace {}  // namespace
}  // namespace kestrel

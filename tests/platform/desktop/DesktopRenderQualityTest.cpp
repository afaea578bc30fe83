/*
 * Feeds sample system reports to the readers of memory size and processor speed, checking units,
 * rounding and the 0 expected when no usable number is found.
 */
#include <gtest/gtest.h>

#include "platform/desktop/DesktopRenderQuality.h"

namespace kestrel::platform {
namespace {

TEST(DesktopRenderQuality, ReadsTheSystemReports) {
  EXPECT_EQ(MemoryMbFromMeminfo("MemTotal:       16318480 kB\nMemFree:  1 kB\n"), 15936);
  EXPECT_EQ(MemoryMbFromMeminfo("MemFree: 100 kB\n"), 0);
  EXPECT_EQ(MemoryMbFromMeminfo("MemTotal: lots\n"), 0);
  EXPECT_EQ(MemoryMbFromMeminfo(""), 0);

  // The second processor's 3499.6, the higher of the two, is expected, rounded to 3500.
  EXPECT_EQ(ProcessorMhzFromCpuinfo("processor\t: 0\ncpu MHz\t\t: 1800.000\n\nprocessor\t: 1\n"
                                    "cpu MHz\t\t: 3499.6\n"),
            3500);
  EXPECT_EQ(ProcessorMhzFromCpuinfo("processor : 0\nBogoMIPS : 50.00\n"), 0);  // no MHz line
  EXPECT_EQ(ProcessorMhzFromCpuinfo("cpu MHz : -5\ncpu MHz : nan\n"), 0);

  EXPECT_EQ(ProcessorMhzFromCpufreq("3600000\n"), 3600);
  EXPECT_EQ(ProcessorMhzFromCpufreq(""), 0);
  EXPECT_EQ(ProcessorMhzFromCpufreq("garbage"), 0);
  // Too big for an int, so the largest int is expected.
  EXPECT_EQ(ProcessorMhzFromCpufreq("99999999999999999999"), 2147483647);
}

}  // namespace
}  // namespace kestrel::platform

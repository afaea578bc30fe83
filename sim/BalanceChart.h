#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/BalanceReport.h"

namespace kestrel {

// Win rate against gun set, a line per level, so a designer sees where difficulty jumps.
struct ChartImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom, three bytes a pixel

  uint32_t At(int x, int y) const;  // 0xRRGGBB
};

std::string BalanceChartSvg(const BalanceReport& report);
// The same chart drawn into pixels (for a PNG), its labels in a small built-in digit font.
ChartImage BalanceChartImage(const BalanceReport& report);

}  // namespace kestrel

#pragma once

#include <cstdint>

namespace kestrel {

// One day of the daily-reward series. The prize is `gold` when above 0, else `cash`.
struct strik {
  int32_t day = 0;  // 1-based
  int32_t gold = 0;
  int32_t cash = 0;

  friend bool operator==(const strik&, const strik&) = default;
};

}  // namespace kestrel

#pragma once

#include <cstdint>
#include <string>

namespace kestrel {

// One row of the shop catalogue: the remote configuration's "shop" items, the save file's
// "products" and the bundled currency packs all use it.
struct Product {
  std::string id;     // the shop's product identifier
  int32_t Gem = 0;    // gold granted
  int32_t Chat = 0;   // cash granted
  int32_t price = 0;  // displayed price, in the store's currency units
  int32_t ad = 0;     // reserved: always written 0, never read

  friend bool operator==(const Product&, const Product&) = default;
};

}  // namespace kestrel

// Arbitrary bytes as the content of "player_cards.json": reading must never crash, and
// whatever reads must write back to text that reads as the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cards/PlayerProgressData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kestrel::platform::Result<kestrel::PlayerProgressData> read =
      kestrel::ParsePlayerProgress(text, "player_cards.json");
  if (!read)
    return 0;
  const std::string written = kestrel::SerializePlayerProgress(*read);
  kestrel::platform::Result<kestrel::PlayerProgressData> again =
      kestrel::ParsePlayerProgress(written, "player_cards.json");
  if (!again || !(*again == *read))
    std::abort();
  return 0;
}

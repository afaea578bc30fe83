/*
 * Turns hex colour text into a Color, giving up with nullopt on a wrong length or a pair HexByte
 * rejects.
 */
#include "platform/ui/UiTypes.h"

#include "platform/base/Hex.h"

namespace kestrel::platform {

std::optional<Color> ParseHtmlColor(std::string_view text) {
  if (!text.empty() && text.front() == '#')
    text.remove_prefix(1);
  if (text.size() != 6 && text.size() != 8)
    return std::nullopt;
  // Alpha keeps this 1 when only six digits are given: "#ff0000" yields {1, 0, 0, 1}.
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < text.size(); i += 2) {
    const std::optional<uint8_t> byte = HexByte(text[i], text[i + 1]);
    if (!byte)
      return std::nullopt;
    channels[i / 2] = static_cast<float>(*byte) / 255.0f;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace kestrel::platform

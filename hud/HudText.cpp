/*
 * Stateless number formatting, mostly through platform::FormatNumber, where # drops a zero and 0
 * pads with one.
 */
#include "hud/HudText.h"

#include "platform/base/TextFormat.h"

namespace kestrel {

std::string ProgressPercentText(float percent) {
  return platform::FormatNumber(percent, "##");
}

std::string FriendlyPercentText(float fraction) {
  return platform::FormatNumber(fraction * 100.0f, "00");
}

std::string LevelNumberText(int32_t level) {
  return platform::FormatNumber(level, "00");
}

std::string FrameRateText(float framesPerSecond) {
  return "FPS: " + platform::FormatNumber(framesPerSecond, "F1");
}

// The limit is fixed text, not a clamp: 12 gives "12/10".
std::string EnergyText(int32_t energy) {
  return std::to_string(energy) + "/10";
}

}  // namespace kestrel

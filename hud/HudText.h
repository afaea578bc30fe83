#pragma once

#include <cstdint>
#include <string>

// The texts the combat HUD draws, in the invariant culture.
namespace kestrel {

// Progress percent: whole number, empty for 0 ("38" for 37.6).
std::string ProgressPercentText(float percent);
// The friendly unit's health as a fraction of its maximum, in percent with two digits at
// least ("45" for 0.45, "00" for 0.004).
std::string FriendlyPercentText(float fraction);
// A level number with two digits ("07").
std::string LevelNumberText(int32_t level);
// "FPS: 59.9".
std::string FrameRateText(float framesPerSecond);
// "3/10".
std::string EnergyText(int32_t energy);

}  // namespace kestrel

#pragma once

#include <string_view>

namespace kestrel::platform {

// The scene the desktop demo, its screenshot test and its benchmark show: Persian "شروع بازی"
// beside "Start game", a line mixing Persian and English, a bar filled to 0.6, a button and a
// slider that react, and primitives under an orbiting camera. Object names used by the test:
// "UI/PersianLabel", "UI/EnglishLabel", "UI/MixedLine", "UI/FillFrame/Fill", "UI/PressButton",
// "UI/VolumeSlider", "UI/StatusLine".
inline constexpr std::string_view kDemoSceneName = "DesktopDemo";
inline constexpr std::string_view kPersianStart = "شروع بازی";
inline constexpr std::string_view kEnglishStart = "Start game";
inline constexpr std::string_view kMixedLine = "امتیاز شما: 1250 — Score: 1250 — مرحله ۳";
inline constexpr float kLabelFontSize = 48;

// Registers the demo's components and its scene with the running engine.
void RegisterDemoScene();

}  // namespace kestrel::platform

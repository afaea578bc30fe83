#pragma once

#include <string_view>

namespace kestrel::platform {
class Engine;
}

namespace kestrel {

inline constexpr std::string_view kLoadingScene = "Loading";
inline constexpr std::string_view kMainMenuScene = "Main Menu";
inline constexpr std::string_view kCombatScene = "LPS";

// Registers the game's three scenes. "LPS" builds the current level from the level table (it
// can be started on its own: the level controller then makes the game manager). "Loading"
// makes the process-wide game manager; its template's loading screen opens "Main Menu" once
// start-up allows it (without the template the scene stays); "Main Menu" holds the game manager
// and whatever the menu template brings.
//
// Each scene first creates its authored scene template when one is registered ("LoadingScene",
// "MainMenuScene", "LPSScene": camera, canvases, HUD, pool); "LPS" adds what a fight needs and
// the template lacks (a main camera, the "HPBarCanvas" canvas, an object pool).
void RegisterGameScenes(platform::Engine& engine);

}  // namespace kestrel

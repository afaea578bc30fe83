#pragma once

namespace kestrel {

// Registers the main menu's components (menu shell, level select, mission board) so the
// "MainMenuScene" template can name them.
void RegisterMenuComponents();

}  // namespace kestrel

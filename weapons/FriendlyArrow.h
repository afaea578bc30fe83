#pragma once

namespace kestrel::platform {
class GameObject;
}

namespace kestrel {

// A new off-screen arrow on the HUD canvas pointing at `missile`, from the level's friendly
// arrow template; nullptr without a level or template.
platform::GameObject* CreateFriendlyArrow(platform::GameObject& missile);

}  // namespace kestrel

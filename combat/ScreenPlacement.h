#pragma once

#include <glm/glm.hpp>

namespace kestrel::platform {
class RectTransform;
class GameObject;
}  // namespace kestrel::platform

namespace kestrel {

// Moves a UI element so that its pivot sits on a screen point (pixels, origin bottom-left).
void PlaceAtScreenPoint(platform::RectTransform& element, glm::vec2 screen);

// Shows or hides every graphic on an object (the object itself stays active, so its markers
// keep running).
void SetGraphicsVisible(platform::GameObject& object, bool visible);

}  // namespace kestrel

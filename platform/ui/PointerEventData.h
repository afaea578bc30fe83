#pragma once

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {

// What a UI handler learns about the pointer (a finger; the desktop's mouse is finger 0).
struct PointerEventData {
  int fingerId = 0;
  glm::vec2 position{0, 0};        // screen pixels, origin bottom-left
  glm::vec2 delta{0, 0};           // movement since the last event of this finger
  glm::vec2 pressPosition{0, 0};   // where the finger went down
  Handle<GameObject> pressTarget;  // the object that got the press (its down handler)
  Handle<GameObject> hitObject;    // the topmost element under the pointer now
  Handle<GameObject> dragTarget;   // the object receiving drag events
  bool dragging = false;
  // Cleared once the finger moved beyond the drag threshold: the release is then no click.
  bool eligibleForClick = true;
  // Set by a handler that wants the event system to stop looking further up for handlers.
  mutable bool used = false;
};

}  // namespace kestrel::platform

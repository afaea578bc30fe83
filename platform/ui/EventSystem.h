#pragma once

#include <functional>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/core/Handle.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/UiGraphics.h"

namespace kestrel::platform {

class Engine;
class Graphic;

enum class PointerPhase { Began, Moved, Stationary, Ended, Canceled };

struct RaycastResult {
  Handle<GameObject> gameObject;
  Handle<Graphic> graphic;
  glm::vec2 screenPosition{0, 0};
};

// Routes finger presses to the UI. At the start of every frame it reads the touches of the
// Input module (unless told not to) and sends down / up / click / drag events to the handler
// components (EventHandlers.h) of the topmost element under each finger; before the frame
// ends it rebuilds the layout of every canvas.
//
// The hit test walks the drawn graphics front to back and stops at the first one that is a
// raycast target, contains the point (inside every RectMask2D above it) and sits under groups
// that block raycasts: that element blocks everything behind it, UI or 3D.
//
// One event system is current at a time; it adds itself to the engine it is given and removes
// itself when destroyed.
class EventSystem : public EngineSystem {
 public:
  explicit EventSystem(Engine& engine);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  static EventSystem* current();

  // Pixels a finger must travel after its press before a drag begins (and the press stops
  // counting as a click).
  float dragThreshold = 10.0f;
  // Off: only ProcessPointer feeds the system (tests, tools).
  bool readInput = true;

  // Front to back, every raycast target under the point down to (and including) the first one
  // that blocks.
  std::vector<RaycastResult> RaycastAll(glm::vec2 screen) const;
  // The same into `hits` (cleared first), for callers that keep one list across frames.
  void RaycastAll(glm::vec2 screen, std::vector<RaycastResult>& hits) const;
  // The topmost raycast target under the point, nullptr when the point is over no UI.
  GameObject* Raycast(glm::vec2 screen) const;

  // Whether the finger is down (or was released this frame) over a UI element.
  bool IsPointerOverGameObject(int fingerId) const;
  // Any finger.
  bool IsPointerOverGameObject() const;
  // The object a finger pressed, nullptr when it pressed no UI or is not down.
  GameObject* PressedObject(int fingerId) const;

  // The objects that took a press (nullptr handles for presses over no UI) since the end of
  // the last frame, so an edit box can tell that the player pressed somewhere else.
  const std::vector<Handle<GameObject>>& pressesThisFrame() const { return presses_; }

  // Feeds one finger event (what the Input reading does for each touch).
  void ProcessPointer(int fingerId, PointerPhase phase, glm::vec2 screenPosition);
  // Press and release of a control without a finger at its position (keyboard bindings).
  void PressObject(GameObject& object, int fingerId);
  void ReleaseObject(GameObject& object, int fingerId, bool click = true);

  void OnFrameBegin() override;
  void OnLateUpdate() override;
  void OnSceneUnloading() override;

 private:
  struct Pointer {
    PointerEventData data;
    bool down = false;
    bool overUi = false;
    int64_t releasedFrame = -1;
  };

  void Press(Pointer& p);
  void Move(Pointer& p, glm::vec2 position);
  void Release(Pointer& p, bool canceled);
  void UpdateHover(Pointer& p);
  void ReadInput();
  // Calls onHit front to back for every raycast target under the point until it returns false.
  template <class F>
  void ForEachHit(glm::vec2 screen, F&& onHit) const;

  Engine* engine_;
  std::map<int, Pointer> pointers_;
  std::map<int, Handle<GameObject>> hovered_;
  std::vector<Handle<GameObject>> presses_;
};

}  // namespace kestrel::platform

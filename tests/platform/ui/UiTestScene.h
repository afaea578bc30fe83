#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/camera/Screen.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kestrel::platform::testing {

// A 1280x720 screen with one overlay canvas at the same reference resolution (one canvas unit
// = one pixel) and an event system reading the injected touches.
class UiTestScene {
 public:
  UiTestScene() {
    Screen::SetResolution(1280, 720);
    Input::ResetInputAxes();
    GameObject* root = CreateObject("Canvas");
    canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = {1280, 720};
    root->AddComponent<RectTransform>();
  }
  ~UiTestScene() { Screen::Reset(); }

  // A child rectangle placed by its lower-left corner in canvas units (anchors at the lower-left
  // of the parent, pivot at its own lower-left).
  RectTransform* Rect(const std::string& name, glm::vec2 position, glm::vec2 size,
                      Transform* parent = nullptr) {
    GameObject* go = CreateObject(name, parent ? parent : &canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
  }
  Image* Panel(const std::string& name, glm::vec2 position, glm::vec2 size,
               Transform* parent = nullptr) {
    return Rect(name, position, size, parent)->gameObject().AddComponent<Image>();
  }

  HeadlessRuntime runtime{EngineOptions{}, 0.02f};
  EventSystem events{runtime.engine()};
  Canvas* canvas = nullptr;
};

}  // namespace kestrel::platform::testing

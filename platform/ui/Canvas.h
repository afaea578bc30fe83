#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

class RectTransform;

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// How canvas units map to screen pixels.
enum class CanvasScaleMode {
  ConstantPixelSize,    // one unit = `scaleFactor` pixels
  ScaleWithScreenSize,  // scaled so the reference resolution fills the screen
};

// The root of a UI tree. The canvas's own rectangle covers the whole screen in canvas units
// (screen pixels / scale factor); everything below it is laid out in those units. Canvases
// draw in `sortingOrder` (higher on top); inside one canvas, later siblings draw over earlier
// ones and children over their parents.
//
// Overlay canvases are drawn over the scene and hit-tested. World-space canvases are drawn in
// the scene (by a front-end that draws one) at their object's transform, their rectangle its
// RectTransform's, and take no presses; screen-space-camera canvases are not drawn.
class Canvas : public Component {
 public:
  Canvas();
  ~Canvas() override;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution{1920, 1080};
  // 0 matches the width, 1 the height, between them a blend in log space.
  float matchWidthOrHeight = 0.5f;
  float constantScaleFactor = 1.0f;
  int sortingOrder = 0;

  // Pixels per canvas unit for the current screen size.
  float scaleFactor() const;
  // The screen the canvas covers, in pixels (the Screen's size unless overridden).
  glm::vec2 screenSize() const;
  // Canvas size in canvas units (screen size / scale factor).
  glm::vec2 size() const { return screenSize() / scaleFactor(); }
  // The device's safe area in canvas units, relative to the canvas's bottom-left corner.
  Rect safeArea() const;

  // Tests and offscreen renderers can pin a screen size; {0,0} follows the Screen again.
  void OverrideScreenSize(glm::vec2 pixels) { overrideSize_ = pixels; }

  // The outermost canvas above `object` (itself included), nullptr when there is none. A canvas
  // nested in another one only groups its children; the outer one scales and sorts them.
  static Canvas* RootOf(const GameObject& object);
  // Every active root canvas, in drawing order (sortingOrder, then creation order).
  static std::vector<Canvas*> ActiveCanvases();
  // The same into `out` (cleared first), so per-frame callers keep one buffer.
  static void ActiveCanvases(std::vector<Canvas*>& out);

  RectTransform* rectTransform() const;

  // object.GetComponent<Canvas>(), answered from the list of canvases while there are few: a
  // marker's climb to its root canvas asks on every canvas holder above it each frame.
  static Canvas* FirstOn(const GameObject& object);

  // Whether `object` may hold a canvas (true for every object holding one, destroyed or not),
  // so walks over UI trees look through the components of only those objects.
  static bool MayBeOn(const GameObject& object);

 private:
  float ComputeScale(glm::vec2 screen) const;

  glm::vec2 overrideSize_{0, 0};
  // The last scale worked out and what it was worked out from (compared bit for bit): every
  // frame of every element asks, and the logarithms cost more than the rest of a placement.
  struct ScaleInputs {
    glm::vec2 screen{0, 0};
    glm::vec2 reference{0, 0};
    float match = 0;
  };
  mutable ScaleInputs scaleInputs_;
  mutable float scale_ = 0;
  mutable bool scaleKnown_ = false;
};

}  // namespace kestrel::platform

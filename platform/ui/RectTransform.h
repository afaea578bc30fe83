#pragma once

#include <array>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

class Canvas;

// The rectangle of a UI element relative to its parent's rectangle. The anchors are fractions
// of the parent rectangle (min = bottom-left, max = top-right); `sizeDelta` is how much larger
// than the anchor span the element is; `anchoredPosition` is the offset of the pivot from the
// anchor reference point; `pivot` is the fraction of the element's own rectangle it turns and
// scales about. The object's Transform adds local scale (x, y) and rotation about z.
//
// All lengths are canvas units. Screen results are pixels with the origin at the bottom-left.
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 sizeDelta{100, 100};
  glm::vec2 anchoredPosition{0, 0};

  // Convenience setters that keep the other values (tweens, layout and content use them).
  void SetAnchors(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
  }
  // Fills the parent exactly (anchors 0..1, no size delta, no offset).
  void StretchToParent();
  void SetSize(glm::vec2 size);  // the actual size, whatever the anchors are
  // Offsets of the corners from the anchor corners (left-bottom and right-top).
  glm::vec2 offsetMin() const;
  glm::vec2 offsetMax() const;
  void SetOffsetMin(glm::vec2 v);
  void SetOffsetMax(glm::vec2 v);

  // The local rectangle: relative to the pivot, in this element's own units.
  Rect rect() const;
  glm::vec2 size() const { return rect().size(); }

  // The local rectangle for a given parent rectangle, without the climb to find it: layout
  // groups place many children in the one rectangle they know.
  Rect RectInParentRect(const Rect& parent) const;

  // The parent rectangle this element is laid out in: the parent RectTransform's, or the canvas
  // size when the parent is a canvas root without one; nullopt outside any canvas.
  std::optional<Rect> parentRect() const;

  // Maps a point of the local rectangle to screen pixels, through every parent up to the
  // canvas (scale factor, local scale and z-rotation of each level included).
  glm::mat3 localToScreenMatrix() const;
  glm::vec2 LocalToScreenPoint(glm::vec2 local) const;
  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<glm::vec2, 4> GetScreenCorners() const;
  // The axis-aligned bounds of the corners, in screen pixels.
  Rect GetScreenRect() const;
  // Screen point -> local point (relative to the pivot); nullopt when the element is degenerate
  // (a zero scale) or outside any canvas.
  std::optional<glm::vec2> ScreenPointToLocalPoint(glm::vec2 screen) const;
  bool ContainsScreenPoint(glm::vec2 screen) const;

  // Where the pivot is on screen, and moving the element so its pivot lands on a screen point
  // (markers and labels that follow world objects). Outside a canvas nothing moves.
  glm::vec2 pivotScreenPosition() const { return LocalToScreenPoint({0, 0}); }
  void SetPivotScreenPosition(glm::vec2 screen);
  // The same for an element whose direct parent holds a RectTransform (a marker on its canvas);
  // false, with nothing moved, for any other element.
  bool SetPivotScreenPositionInParentRect(glm::vec2 screen);

  Canvas* canvas() const;
  RectTransform* parentRectTransform() const;

  // The z turn of the local rotation as a matrix, worked out again only when the rotation
  // changed (compared bit for bit): reading the angle off the quaternion and its sine and
  // cosine is most of the cost of placing a turned element, and hit tests place the same
  // turned markers several times a frame.
  struct Turn {
    float angle;
    const glm::mat3& matrix;
  };
  Turn turn() const;

 private:
  bool PlacePivot(glm::vec2 screen, bool onlyBelowARect);

  mutable glm::quat turnFor_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable glm::mat3 turnMatrix_{1.0f};
  mutable float turnAngle_ = 0.0f;
  mutable bool turnKnown_ = false;
};

}  // namespace kestrel::platform

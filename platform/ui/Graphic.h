#pragma once

#include "platform/core/Component.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

class Canvas;
class RectTransform;

// Base of every visible UI element (images and texts). The element's object needs a
// RectTransform; its rectangle is what is drawn and what the event system hit-tests.
class Graphic : public Component {
 public:
  Color color = Colors::White;
  // Whether pointer presses land on this element (and stop at it).
  bool raycastTarget = true;

  void SetColor(Color c) { color = c; }
  void SetAlpha(float a) { color.a = a; }

  // Colour after the alpha of the CanvasGroups above and any tint a Selectable applies.
  Color EffectiveColor() const;
  // Tint multiplied into the colour by a Selectable's colour transition.
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  // Active, enabled, under an active overlay canvas and not fully transparent through groups.
  bool IsDrawn() const;

 private:
  Color tint_ = Colors::White;
};

}  // namespace kestrel::platform

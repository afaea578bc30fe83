#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UiTypes.h"

namespace kestrel::platform {

class Graphic;

// Tints of a control's target graphic by state (multiplied into its colour).
struct ColorBlock {
  Color normalColor = Colors::White;
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;  // seconds of unscaled time
};

enum class SelectionTransition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

// Base of the interactive controls: interactable flag, a target graphic tinted by state, and
// the pressed state tracked per finger. A control is interactable only when its own flag and
// every CanvasGroup above allow it.
class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  SelectionTransition transition = SelectionTransition::ColorTint;
  ColorBlock colors;
  Handle<Graphic> targetGraphic;  // defaults to a Graphic on the same object

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // Own flag and the CanvasGroups above.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  bool isPressed() const { return pressedBy_ >= 0; }
  // The finger holding the control down, -1 when none.
  int pressedBy() const { return pressedBy_; }

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnPointerEnter(const PointerEventData& data) override;
  void OnPointerExit(const PointerEventData& data) override;

  void Awake() override;
  void OnDisable() override;
  void Update() override;

 protected:
  // Hooks for subclasses, called only while interactable.
  virtual void OnPress(const PointerEventData&) {}
  virtual void OnRelease(const PointerEventData&) {}

 private:
  Graphic* ResolveTarget() const;

  bool interactable_ = true;
  int pressedBy_ = -1;
  bool hovered_ = false;
  Color currentTint_ = Colors::White;
  bool tintInitialised_ = false;
};

}  // namespace kestrel::platform

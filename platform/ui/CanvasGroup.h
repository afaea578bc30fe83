#pragma once

#include "platform/core/Component.h"

namespace kestrel::platform {

// Fades and gates a whole UI subtree: alphas multiply down the hierarchy; a non-interactable
// group disables every control below; a group that does not block raycasts lets presses fall
// through its elements to whatever is behind.
class CanvasGroup : public Component {
 public:
  CanvasGroup();
  ~CanvasGroup() override;
  CanvasGroup(const CanvasGroup&) = delete;
  CanvasGroup& operator=(const CanvasGroup&) = delete;

  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  // Stop looking at groups further up.
  bool ignoreParentGroups = false;

  void SetAlpha(float a);

  // The combined effect of the groups above `object` (itself included).
  struct Effect {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Effect Of(const GameObject& object);

  // Whether `object` may hold a group (true for every object holding one, destroyed or not), so
  // walks up and down UI trees look through the components of only those objects.
  static bool MayBeOn(const GameObject& object);
};
}  // namespace kestrel::platform

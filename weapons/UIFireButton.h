#pragma once

#include "platform/core/Component.h"
#include "platform/ui/EventHandlers.h"

namespace kestrel {

// The hold-to-fire button of the small gun: the first bullet leaves on the press, then one
// every `fireRate` seconds while the button is held.
class UIFireButton : public platform::Component,
                     public platform::IPointerDownHandler,
                     public platform::IPointerUpHandler {
 public:
  float fireRate = 0.2f;

  void OnPointerDown(const platform::PointerEventData& data) override;
  void OnPointerUp(const platform::PointerEventData& data) override;
  bool firing() const { return platform::IsRoutineRunning(fireRoutine_); }

 private:
  platform::Routine Fire();
  platform::RoutineHandle fireRoutine_;
};

}  // namespace kestrel

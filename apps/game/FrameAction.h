#pragma once

#include <functional>

#include "platform/core/Component.h"

namespace kestrel {

// Does one action from inside the next frame, where the engine's input handling presses
// buttons: a scene load that the action starts then takes effect at the end of that frame
// instead of at once, while the pressed button is still running. Tools and tests that press the
// game's buttons go through it.
class FrameAction : public platform::Component {
 public:
  // Queues `action` for the next frame (on an object that survives scene loads and removes
  // itself once the action has run).
  static void Queue(std::function<void()> action);

  void Update() override;

 private:
  std::function<void()> action_;
};

}  // namespace kestrel

#pragma once

#include "platform/core/EngineSystem.h"

namespace kestrel::platform {

class Engine;

// Promotes the queued input events at the start of every frame. One per process; added to
// the running engine by Install (which InputInjector and the Input queries call themselves), so
// code normally never names it.
class InputSystem final : public EngineSystem {
 public:
  static InputSystem& Instance();
  // Adds the system to `engine` (no effect when already added). A different engine than the
  // last one starts from a clean input state.
  static void Install(Engine& engine);
  // Installs into the running engine, if there is one.
  static void EnsureInstalled();

  void OnFrameBegin() override;

 private:
  InputSystem() = default;
};

}  // namespace kestrel::platform

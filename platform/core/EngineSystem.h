#pragma once

#include <cstdint>

namespace kestrel::platform {

class GameObject;

// A module of the engine that runs beside the components (physics, input, tweens, UI,
// rendering). Systems are ticked in the order they were added; none of them owns objects.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Before anything else in a frame (input promotes the injected events here).
  virtual void OnFrameBegin() {}
  // After the FixedUpdate callbacks of one fixed step (physics steps and reports contacts).
  virtual void OnFixedStep(float /*fixedDeltaTime*/) {}
  // After the Update callbacks and before the routines resume.
  virtual void OnUpdate() {}
  // After the LateUpdate callbacks.
  virtual void OnLateUpdate() {}
  // After end-of-frame routines and the destruction of the frame's destroyed objects.
  virtual void OnFrameEnd() {}
  // Before a scene's objects are destroyed by a scene load.
  virtual void OnSceneUnloading() {}

 private:
  friend class Engine;
  // The engine that holds this in its list, by its serial (0: none). Systems make sure they
  // are added whenever they are used, tens of thousands of times a fight.
  uint64_t engineSerial_ = 0;
};

}  // namespace kestrel::platform

#pragma once

namespace kestrel::platform {

// An object of a layer above the core that an engine owns for its whole run (physics keeps its
// world and settings in one), reached through Engine::Subsystem. It is made on first use and
// destroyed with the engine, after the engine's objects (whose teardown may still need it), or
// earlier when its layer drops it. The engine knows nothing of what it is.
class EngineSubsystem {
 public:
  virtual ~EngineSubsystem() = default;
};

}  // namespace kestrel::platform

#pragma once

#include <memory>

#include "platform/core/EngineSubsystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldOptions.h"
#include "platform/physics/detail/PhysicsSettings.h"

namespace kestrel::platform {
class Engine;
}

namespace kestrel::platform::detail {

// What physics keeps for one engine, owned by it: the settings (they last for the engine's run,
// so a new engine starts from the defaults), the options for its world, and the world while
// there is one.
class PhysicsContext final : public EngineSubsystem {
 public:
  explicit PhysicsContext(Engine& engine);
  ~PhysicsContext() override;

  // The running engine's, or nullptr when there is no engine or it has none yet.
  static PhysicsContext* Find();
  // The running engine's, made on first use; needs a running engine.
  static PhysicsContext& Get();

  Settings& settings() { return settings_; }
  const PhysicsWorldOptions& options() const { return options_; }
  void SetOptions(const PhysicsWorldOptions& options);

  PhysicsWorld* world() { return world_.get(); }
  // The world, made on first use, in the engine's systems.
  PhysicsWorld& World();
  // Lets the world go once nothing is in it, unless a frame is running (a scene load inside a
  // frame: the next scene's bodies come soon).
  void ReleaseWorldIfEmpty();

 private:
  Engine& engine_;
  Settings settings_;
  PhysicsWorldOptions options_;
  std::unique_ptr<PhysicsWorld> world_;
};

}  // namespace kestrel::platform::detail

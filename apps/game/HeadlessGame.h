#pragma once

#include <functional>
#include <memory>

#include "apps/game/GameRoot.h"
#include "platform/base/Result.h"

namespace kestrel::platform {
class HeadlessRuntime;
class EventSystem;
class TweenManager;
}  // namespace kestrel::platform

namespace kestrel {

// The whole game without a window: an engine stepped with a fixed frame time, its event system
// and tween manager, and the game's root. Tests, benchmarks and tools play through it exactly
// what the desktop program plays.
class HeadlessGame {
 public:
  explicit HeadlessGame(GameRootOptions options, float frameTime = 1.0f / 60.0f);
  ~HeadlessGame();
  HeadlessGame(const HeadlessGame&) = delete;
  HeadlessGame& operator=(const HeadlessGame&) = delete;

  platform::Status Start();
  void RunFrame();
  // Frames until `done` holds or `maxFrames` ran; after each frame waits up to `waitMs` for the
  // HTTP transport (so answers from a real server can arrive). Returns whether `done` held.
  bool RunUntil(const std::function<bool()>& done, int maxFrames, int waitMs = 0);
  // Runs one frame in which `action` is done from a component's update, as the engine's input
  // handling does a button press: a scene load it starts takes effect at the end of that frame,
  // not while the pressed button is still running. Returns what `action` returned.
  bool RunFrameWith(const std::function<bool()>& action);
  // Saves and quits; the destructor does it when not done before.
  void Quit();

  GameRoot& root() { return *root_; }
  platform::HeadlessRuntime& runtime() { return *runtime_; }
  platform::Engine& engine();

 private:
  std::unique_ptr<platform::HeadlessRuntime> runtime_;
  std::unique_ptr<platform::EventSystem> events_;
  std::unique_ptr<platform::TweenManager> tweens_;
  std::unique_ptr<GameRoot> root_;
};

}  // namespace kestrel

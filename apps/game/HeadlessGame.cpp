/*
 * Owns an engine with its event system and tween manager and drives a GameRoot on them, one
 * fixed-time frame per call. The constructor only builds; Start has to follow before frames show
 * the game. Teardown saves through Quit while everything still exists, then frees the parts in
 * reverse of construction.
 */
#include "apps/game/HeadlessGame.h"

#include "apps/game/FrameAction.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/net/HttpTransport.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"

namespace kestrel {

HeadlessGame::HeadlessGame(GameRootOptions options, float frameTime)
    : runtime_(std::make_unique<platform::HeadlessRuntime>(platform::EngineOptions{}, frameTime)),
      events_(std::make_unique<platform::EventSystem>(runtime_->engine())),
      tweens_(std::make_unique<platform::TweenManager>(runtime_->engine())),
      root_(std::make_unique<GameRoot>(std::move(options))) {}

HeadlessGame::~HeadlessGame() {
  Quit();
  // The root's services go before the systems the scene's objects used.
  root_.reset();
  tweens_.reset();
  events_.reset();
  runtime_.reset();
}

platform::Engine& HeadlessGame::engine() {
  return runtime_->engine();
}

platform::Status HeadlessGame::Start() {
  return root_->Start(runtime_->engine());
}

void HeadlessGame::RunFrame() {
  runtime_->RunFrame();
}

bool HeadlessGame::RunUntil(const std::function<bool()>& done, int maxFrames, int waitMs) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done())
      return true;
    runtime_->RunFrame();
    if (waitMs > 0)
      platform::CurrentHttpTransport().Wait(waitMs);
  }
  // The last frame may have made the condition true, so it is asked once more; with maxFrames 0
  // this is the only check.
  return done();
}

bool HeadlessGame::RunFrameWith(const std::function<bool()>& action) {
  bool result = false;
  // The lambda refers to locals, so its frame must run before returning.
  FrameAction::Queue([&] { result = action(); });
  runtime_->RunFrame();
  return result;
}

void HeadlessGame::Quit() {
  if (root_)
    root_->Shutdown();
}

}  // namespace kestrel

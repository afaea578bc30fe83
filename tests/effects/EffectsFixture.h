#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/tween/TweenManager.h"

namespace kestrel::testing {

// An engine stepping 1/8 s frames (exact in binary, so elapsed times add up without drift)
// with a tween manager, and a list that event listeners write to.
class EffectsTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.125f;

  EffectsTest() { platform::SetLogEcho(false); }
  ~EffectsTest() override { platform::SetLogEcho(true); }

  void Run(float seconds) { runtime.RunFrames(static_cast<int>(seconds / kFrame + 0.5f)); }

  platform::HeadlessRuntime runtime{platform::EngineOptions{}, kFrame};
  platform::Engine& engine = runtime.engine();
  platform::TweenManager tweens{engine};
  std::vector<std::string> events;
};

}  // namespace kestrel::testing

#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"

namespace kestrel::platform {

// An engine stepping 1/8 s frames (exact in binary, so times add up without drift) with a
// tween manager attached.
class TweenTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.125f;

  void SetUp() override { SetLogEcho(false); }
  void TearDown() override { SetLogEcho(true); }

  // Frames until `seconds` of time have been stepped.
  void Run(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    runtime.RunFrames(frames);
  }

  HeadlessRuntime runtime{EngineOptions{}, kFrame};
  Engine& engine = runtime.engine();
  TweenManager tweens{engine};
  std::vector<std::string> events;
};

}  // namespace kestrel::platform

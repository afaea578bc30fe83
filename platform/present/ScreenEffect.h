#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace kestrel::platform {

// A full-screen or element effect the game only switches (the pause glitch, a shine sweep,
// scan lines): named by `effect`, on or off, and startable as a one-shot run of `duration`
// seconds of unscaled time. The front-end decides what it looks like.
class ScreenEffect : public Component {
 public:
  std::string effect;  // "Glitch", "Shine", "ScanLines", ...
  float duration = 0.5f;

  bool isOn() const { return on_; }
  void SetOn(bool on) { on_ = on; }
  // Starts one run (also while switched off); a run in progress starts over.
  void Play();
  bool isRunning() const { return running_; }
  // 0..1 through the current run; 0 when none runs.
  float runProgress() const;
  int playCount() const { return playCount_; }

  // The first active effect of that name in the loaded scenes, nullptr when there is none.
  static ScreenEffect* Find(std::string_view effect);

  void Update() override;

 private:
  bool on_ = false;
  bool running_ = false;
  float runTime_ = 0.0f;
  int playCount_ = 0;
};

}  // namespace kestrel::platform

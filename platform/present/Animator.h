#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/base/BlockHeap.h"
#include "platform/core/Component.h"

namespace kestrel::platform {

// The state of an animated model as the game drives it: named parameters (the game uses
// integers such as "shoot", "die" and "fallen"), the state it was told to play, a speed and
// a restart counter. What the parameters look like on screen is the front-end's business;
// tests read them back.
class Animator : public Component {
 public:
  std::string controller;  // names the authored animation set
  float speed = 1.0f;

  void SetInteger(std::string_view name, int32_t value);
  // 0 for a parameter never set.
  int32_t GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // Whether a trigger is set; reading it does not consume it.
  bool IsTriggerSet(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // Jumps to a named state from its start.
  void Play(std::string_view state);
  const std::string& currentState() const { return state_; }
  // Seconds of scaled time (times speed) spent in the current state while enabled.
  float stateTime() const { return stateTime_; }
  // Back to the start: parameters cleared, state and time reset (the game's "restart").
  void Rebind();
  int restartCount() const { return restartCount_; }

  void Update() override;

 private:
  // Parameters appear as scripts first set them, on units made mid-fight: their entries live in
  // the block heap.
  template <class V>
  using Parameters =
      std::map<std::string, V, std::less<>, BlockAllocator<std::pair<const std::string, V>>>;
  Parameters<int32_t> ints_;
  Parameters<float> floats_;
  Parameters<bool> bools_;
  Parameters<bool> triggers_;
  std::string state_;
  float stateTime_ = 0.0f;
  int restartCount_ = 0;
};

}  // namespace kestrel::platform

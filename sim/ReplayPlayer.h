#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "sim/Replay.h"

namespace kestrel {

// Feeds a recorded fight's inputs back into the engine, each in the frame it was recorded in,
// in place of the autopilot (or the person) that made them.
class ReplayPlayer : public platform::Component {
 public:
  std::shared_ptr<const std::vector<ReplayInput>> inputs;

  void Update() override;
  // Every input has been fed.
  bool finished() const { return inputs == nullptr || next_ >= inputs->size(); }

 private:
  size_t next_ = 0;
};

// Feeds one input into the engine (through the injector) and, when `tape` is given, records it
// against the current frame.
void InjectInput(ReplayInput::Kind kind, int32_t finger, glm::vec2 position,
                 std::vector<ReplayInput>* tape);

}  // namespace kestrel

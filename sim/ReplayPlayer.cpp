/*
 * Passes touches to the engine's injector, recording them with the current frame count when given
 * a tape, and plays such a list back by that same count.
 */
#include "sim/ReplayPlayer.h"

#include "platform/core/Time.h"
#include "platform/input/InputInjector.h"

namespace kestrel {

using platform::InputInjector;

void InjectInput(ReplayInput::Kind kind, int32_t finger, glm::vec2 position,
                 std::vector<ReplayInput>* tape) {
  switch (kind) {
    case ReplayInput::Kind::Begin:
      InputInjector::BeginTouch(finger, position);
      break;
    case ReplayInput::Kind::Move:
      InputInjector::MoveTouch(finger, position);
      break;
    // The position is not passed on here, though the tape still keeps it.
    case ReplayInput::Kind::End:
      InputInjector::EndTouch(finger);
      break;
  }
  if (tape != nullptr)
    tape->push_back({platform::Time::frameCount(), kind, finger, position});
}

void ReplayPlayer::Update() {
  if (inputs == nullptr)
    return;
  const int64_t frame = platform::Time::frameCount();
  const std::vector<ReplayInput>& all = *inputs;
  // Inputs of a frame already gone (none in a file this build wrote) are skipped, not fed late.
  while (next_ < all.size() && all[next_].frame < frame) ++next_;
  // Both loops stop at the first entry that does not match, so the list must be sorted by frame.
  while (next_ < all.size() && all[next_].frame == frame) {
    const ReplayInput& in = all[next_++];
    InjectInput(in.kind, in.finger, in.position, nullptr);
  }
}

}  // namespace kestrel

#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel {

class DialogueManager;

// Plays the conversation the running level names (its "dialogue" in the level list) before
// the fight's start panel: the panel waits hidden until the conversation has left the screen.
// A level that names none shows the panel as it always does.
class LevelDialogue : public platform::Component {
 public:
  platform::Handle<DialogueManager> manager;

  void Update() override;

 private:
  void Begin();
  bool begun_ = false;
  uint64_t exitListener_ = 0;
};

}  // namespace kestrel

#pragma once

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace kestrel {

// One tab of the main menu's tab bar: its button, and what is shown while it is selected.
struct ButtonState {
  platform::Handle<platform::GameObject> btn;
  platform::Handle<platform::GameObject> activeBtn;
};

// A rank badge (the rank and profile screens pick one by rank index).
struct RankSprite {
  std::string sprite;
  std::string name;
};

}  // namespace kestrel

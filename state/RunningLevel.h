#pragma once

namespace kestrel {

// The level being fought, as the game manager's development shortcut needs it (LevelHandler
// implements it).
class RunningLevel {
 public:
  virtual ~RunningLevel();
  // Reloads ammunition and damage from the current gun values.
  virtual void SetAmmo() = 0;
};

}  // namespace kestrel

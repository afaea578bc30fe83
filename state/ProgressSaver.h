#pragma once

namespace kestrel {

// The offline save file as seen by the code that changes progress (the persistence module
// implements it over the save file and the daily-reward rules).
class ProgressSaver {
 public:
  virtual ~ProgressSaver();

  // Rewrites the save file from the runtime state when a valid file already exists; before the
  // first valid file nothing is written. True when a file was written and verified.
  virtual bool SaveProgressIfReady() = 0;
  // Marks that a game was played today (for the daily reward), then saves if ready.
  virtual void MarkGameCompletedForDailyReward() = 0;
};

}  // namespace kestrel

#pragma once

#include "state/ProgressSaver.h"

namespace kestrel {

// The save file behind the game's ProgressSaver seam: each call goes to OfflineSaveSystem with
// the current backend client (GameServices::backend, which may be absent).
//
//   OfflineProgressSaver saver;
//   ScopedService<ProgressSaver> registration{&GameServices::Current().saver, &saver};
class OfflineProgressSaver : public ProgressSaver {
 public:
  bool SaveProgressIfReady() override;
  void MarkGameCompletedForDailyReward() override;
};

}  // namespace kestrel

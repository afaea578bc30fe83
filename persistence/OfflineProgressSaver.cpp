/*
 * Forwards to OfflineSaveSystem's static functions, fetching the backend client anew on each call,
 * so a client registered later is used.
 */
#include "persistence/OfflineProgressSaver.h"

#include "persistence/OfflineSaveSystem.h"
#include "state/GameServices.h"

namespace kestrel {

bool OfflineProgressSaver::SaveProgressIfReady() {
  return OfflineSaveSystem::SaveProgressIfReady(GameServices::Current().backend);
}

void OfflineProgressSaver::MarkGameCompletedForDailyReward() {
  OfflineSaveSystem::MarkGameCompletedForDailyReward(GameServices::Current().backend);
}

}  // namespace kestrel

#pragma once

#include <gtest/gtest.h>

#include "persistence/OfflineSaveSystem.h"
#include "platform/base/Clock.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/HeadlessRuntime.h"
#include "state/GameManager.h"
#include "state/Infos.h"
#include "state/RecordingServices.h"

namespace kestrel {

namespace testing_support {

using platform::DateTime;
using platform::DateTimeKind;

// A fresh data folder, injected clocks (device at 2025-03-01 10:00 UTC in a +03:30 zone, the
// monotonic counter at 100 s), the persistent state objects and a recording backend client.
class PersistenceTest : public ::testing::Test {
 protected:
  PersistenceTest() {
    OfflineSaveSystem::ResetProcessState();
    platform::SetLogEcho(false);
    MakeState();
  }
  ~PersistenceTest() override {
    OfflineSaveSystem::ResetProcessState();
    platform::SetLogEcho(true);
  }

  void MakeState(int levels = 5) {
    platform::GameObject* go = engine.CreateObject("Persistent");
    infos = go->AddComponent<Infos>();
    gm = go->AddComponent<GameManager>();
    // Only the number of levels matters to the save file.
    gm->levels.resize(static_cast<size_t>(levels));
  }

  // A new run of the application: the process state and the in-memory preferences are gone,
  // the state objects are made again. The clocks stay where the test put them.
  void Restart() {
    platform::Destroy(&gm->gameObject());
    runtime.RunFrame();
    OfflineSaveSystem::ResetProcessState();
    platform::PlayerPrefs::Reload();
    MakeState();
  }

  std::optional<OfflineSaveData> ReadMain() {
    std::optional<OfflineSaveData> r;
    OfflineSaveSystem::TryRead(OfflineSaveSystem::SavePath, r);
    return r;
  }

  platform::ScopedTempDataFolder data;
  platform::ScopedDeviceClock clock{DateTime(2025, 3, 1, 10, 0, 0, DateTimeKind::Utc), 12600};
  platform::ScopedMonotonicClock monotonic{100.0};
  RecordingServices backend;
  ScopedGameServices services{backend.AsServices()};
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::Engine& engine = runtime.engine();
  Infos* infos = nullptr;
  GameManager* gm = nullptr;
};

}  // namespace testing_support
}  // namespace kestrel

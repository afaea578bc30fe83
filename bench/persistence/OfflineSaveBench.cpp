// One verified save of a typical record against the floor of a single write-and-flush of the
// same bytes to the same folder, in the same run. The ratio is the cost of the verification,
// the backup rotation and the renames.
#include <benchmark/benchmark.h>

#include "persistence/OfflineSaveSystem.h"
#include "platform/base/DataFolder.h"

namespace kestrel {
namespace {

// A player some weeks in: full catalogue, the daily table, mission texts for 30 levels.
OfflineSaveData TypicalRecord() {
  OfflineSaveData r;
  r.migrationCompleted = true;
  r.migratedAtUtc = "2025-03-01T10:00:00.0000000Z";
  r.userId = "6650f1c2a9e4b1d3c8f70a12";
  r.tag = "3KX9Q";
  r.playerName = "خلبان پهپاد";
  r.cash = 48250;
  r.gold = 320;
  r.level = 30;
  r.lastGameUtc = r.lastTrustedTimeUtc = r.lastDeviceTimeUtc = r.migratedAtUtc;
  r.products = OfflineSaveSystem::BundledProducts();
  r.dailyRewards = OfflineSaveSystem::DefaultDailyRewards();
  for (int32_t level = 1; level <= 30; ++level) {
    r.missions.push_back(
        {level, R"({"missions":[{"id":"M01","value":12,"done":true},{"id":"M06","value":3,)"
                R"("done":false},{"id":"M14","value":0,"done":false}]})"});
  }
  return r;
}

void BM_VerifiedSave(benchmark::State& state) {
  platform::ScopedTempDataFolder folder;
  const OfflineSaveData record = TypicalRecord();
  OfflineSaveSystem::WriteVerified(record);  // so every save also rotates a backup
  for (auto _ : state) {
    if (!OfflineSaveSystem::WriteVerified(record))
      state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(OfflineSaveSystem::Serialize(record).size()));
}
BENCHMARK(BM_VerifiedSave)->Unit(benchmark::kMicrosecond)->UseRealTime();

// As the game saves: every save carries new times and a changed balance, so no read-back
// content has been seen before.
void BM_VerifiedSaveChanging(benchmark::State& state) {
  platform::ScopedTempDataFolder folder;
  OfflineSaveData record = TypicalRecord();
  OfflineSaveSystem::WriteVerified(record);
  int64_t bytes = 0;
  for (auto _ : state) {
    ++record.cash;
    record.lastTrustedTimeUtc = record.lastDeviceTimeUtc = record.migratedAtUtc =
        OfflineSaveSystem::GetTrustedUtcNow().ToRoundTripString();
    if (!OfflineSaveSystem::WriteVerified(record))
      state.SkipWithError("save failed");
    bytes += 8 * 1024;
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_VerifiedSaveChanging)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WriteAndFlushFloor(benchmark::State& state) {
  platform::ScopedTempDataFolder folder;
  const std::string bytes = OfflineSaveSystem::Serialize(TypicalRecord());
  for (auto _ : state) {
    if (!platform::WriteFile("floor.json", bytes, /*flushToDevice=*/true))
      state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_WriteAndFlushFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The readiness test every ordinary progress change pays before its save.
void BM_HasValidSave(benchmark::State& state) {
  platform::ScopedTempDataFolder folder;
  OfflineSaveSystem::WriteVerified(TypicalRecord());
  for (auto _ : state) benchmark::DoNotOptimize(OfflineSaveSystem::HasValidSave());
}
BENCHMARK(BM_HasValidSave)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrel

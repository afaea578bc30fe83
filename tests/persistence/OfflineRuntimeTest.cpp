/*
 * Exercises the path between live player state and the offline save: creating a first save,
 * capturing the state, applying a stored record and restoring everything after a restart. The
 * state is spread over infos, gm, PlayerPrefs and the backend's product and reward tables, so a
 * test changes one side, saves or applies, and checks the other. Saving progress needs an existing
 * valid save, which is why the tests that do it call CreateNewPlayerSave first. Others call
 * ApplyToRuntime or CaptureRuntime directly, with or without a backend.
 */
#include <filesystem>

#include "PersistenceFixture.h"
#include "persistence/OfflineProgressSaver.h"
#include "state/PrefsKeys.h"

namespace kestrel {
namespace {

using platform::DateTime;
using platform::DateTimeKind;
using platform::PlayerPrefs;
using testing_support::PersistenceTest;

class OfflineRuntimeTest : public PersistenceTest {};

TEST_F(OfflineRuntimeTest, NewPlayerSave) {
  ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(&backend));
  EXPECT_EQ(infos->energy, 10);
  EXPECT_EQ(infos->gold, 10);
  EXPECT_EQ(infos->cash, 300);
  EXPECT_EQ(infos->avatar, -1);
  // Exact equality with a second call to Now works only while the test clock stands still. The
  // saved texts below show it at 10:00 UTC.
  EXPECT_EQ(infos->lastgame, DateTime::Now());
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(PlayerPrefs::GetInt("Level", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("SmallGunNum", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("MediumGunNum", -1), 0);
  EXPECT_EQ(backend.products, OfflineSaveSystem::BundledProducts());
  EXPECT_EQ(backend.streak, OfflineSaveSystem::DefaultDailyRewards());

  std::optional<OfflineSaveData> saved = ReadMain();
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->migrationCompleted);
  EXPECT_EQ(saved->migratedAtUtc, "2025-03-01T10:00:00.0000000Z");
  EXPECT_EQ(saved->lastGameUtc, "2025-03-01T10:00:00.0000000Z");
  EXPECT_EQ(saved->lastDeviceTimeUtc, "2025-03-01T10:00:00.0000000Z");
  EXPECT_EQ(saved->products.size(), 10u);
  EXPECT_EQ(saved->dailyRewards.size(), 5u);

  // Without the state objects nothing is written.
  platform::Destroy(&gm->gameObject());
  // A frame runs after Destroy so that the removal has taken effect before the two calls are made.
  runtime.RunFrame();
  EXPECT_FALSE(OfflineSaveSystem::CreateNewPlayerSave(&backend));
  EXPECT_FALSE(OfflineSaveSystem::SaveSnapshot(&backend, true));
}

TEST_F(OfflineRuntimeTest, RoundTripThroughARestart) {
  ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(&backend));
  infos->userid = "u-7";
  infos->tag = "AB12";
  // A name outside ASCII has to survive both the save file and the preferences file.
  infos->playername = "خلبان";
  infos->avatar = 3;
  infos->medal2 = 4;
  infos->cash = 4500;
  infos->gold = 65;
  infos->energy = 7;
  // This is a local time on purpose: the file stores UTC, and loading has to give back the same
  // moment with the Local kind.
  infos->lastgame = DateTime(2025, 2, 28, 21, 15, 0, DateTimeKind::Local);
  infos->WeeklyGLeaderBoardR1 = 500;
  infos->WeeklyCLeaderBoardR3 = 1000;
  infos->ecpm = 2500;
  infos->showVideo = true;
  infos->streak = 2;
  gm->currentlevel = 3;
  gm->smallGunCurrentLevel = 5;
  gm->mediumGunCurrentLevel = 2;
  PlayerPrefs::SetInt("Level", 3);
  PlayerPrefs::SetString("1", "{\"M01\":2}");
  PlayerPrefs::SetString("3", "1;0;0");
  // Key 6 lies past the last level, so capture must leave it out. Levels inside the range that
  // have no record get no entry either, which is why only levels 1 and 3 appear in the saved list.
  PlayerPrefs::SetString("6", "beyond the level count");
  // One pack of the client's own plus the ten bundled ones gives the 11 expected after the save.
  backend.products = {{"special", 5, 6, 7, 0}};
  ASSERT_TRUE(OfflineSaveSystem::SaveProgressIfReady(&backend));
  EXPECT_EQ(backend.products.size(), 11u) << "bundled packs merged into the client's list";

  const OfflineSaveData saved = *ReadMain();
  EXPECT_EQ(saved.missions, (std::vector<OfflineMissionEntry>{{1, "{\"M01\":2}"}, {3, "1;0;0"}}));
  EXPECT_EQ(saved.lastGameUtc, "2025-02-28T17:45:00.0000000Z") << "local 21:15 at +03:30";

  // The next run, with the preferences lost except for nothing: the file restores them.
  platform::PlayerPrefs::DeleteAll();
  // The cleared preferences are written out too. Otherwise the restart could read the old values
  // back from disk, and the test would not show that the save file restored them.
  ASSERT_TRUE(platform::PlayerPrefs::Save());
  Restart();
  // A second client object is used, so the products checked below come from the file and not from
  // the list merged before the restart.
  RecordingServices freshBackend;
  ASSERT_TRUE(OfflineSaveSystem::TryLoadIntoRuntime(&freshBackend));
  EXPECT_EQ(infos->userid, "u-7");
  EXPECT_EQ(infos->tag, "AB12");
  EXPECT_EQ(infos->playername, "خلبان");
  EXPECT_EQ(infos->avatar, 3);
  EXPECT_EQ(infos->medal2, 4);
  EXPECT_EQ(infos->cash, 4500);
  EXPECT_EQ(infos->gold, 65);
  EXPECT_EQ(infos->energy, 7);
  EXPECT_EQ(infos->lastgame, DateTime(2025, 2, 28, 21, 15, 0, DateTimeKind::Local));
  EXPECT_EQ(infos->lastgame.Kind(), DateTimeKind::Local);
  EXPECT_EQ(infos->WeeklyGLeaderBoardR1, 500);
  EXPECT_EQ(infos->WeeklyCLeaderBoardR3, 1000);
  EXPECT_EQ(infos->ecpm, 2500);
  EXPECT_TRUE(infos->showVideo);
  EXPECT_EQ(infos->streak, 2);
  EXPECT_EQ(gm->currentlevel, 3);
  EXPECT_EQ(gm->smallGunCurrentLevel, 5);
  EXPECT_EQ(gm->mediumGunCurrentLevel, 2);
  EXPECT_EQ(freshBackend.products.size(), 11u);
  // The client's own pack keeps its place in front of the bundled ones through the save and the
  // load.
  EXPECT_EQ(freshBackend.products[0].id, "special");

  PlayerPrefs::Reload();  // applied values were flushed to disk
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("SmallGunNum"), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("MediumGunNum"), 2);
  // The large gun was never set in this test, yet its key must exist with 0; a missing key would
  // give -1.
  EXPECT_EQ(PlayerPrefs::GetInt("LargeGunNum", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetString("Tag"), "AB12");
  EXPECT_EQ(PlayerPrefs::GetString("playerName"), "خلبان");
  EXPECT_EQ(PlayerPrefs::GetInt("avatar"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("1"), "{\"M01\":2}");
  EXPECT_EQ(PlayerPrefs::GetString("3"), "1;0;0");
  EXPECT_FALSE(PlayerPrefs::HasKey("6")) << "missions beyond the level count are not saved";
}

TEST_F(OfflineRuntimeTest, ApplyClampsOutOfRangeValues) {
  struct Case {
    const char* field;
    // A pointer to member lets one loop set a different field for each row, while the function
    // beside it reads the live value that field ends up in.
    int32_t OfflineSaveData::*member;
    int32_t stored;
    std::function<int32_t()> applied;
  };
  const Case cases[] = {
      {"cash", &OfflineSaveData::cash, -5, [&] { return infos->cash; }},
      {"gold", &OfflineSaveData::gold, -1, [&] { return infos->gold; }},
      {"energy", &OfflineSaveData::energy, -10, [&] { return infos->energy; }},
      {"level", &OfflineSaveData::level, -3, [&] { return gm->currentlevel; }},
      {"small", &OfflineSaveData::smallGunLevel, 0, [&] { return gm->smallGunCurrentLevel; }},
      {"medium", &OfflineSaveData::mediumGunLevel, -2, [&] { return gm->mediumGunCurrentLevel; }},
      {"large", &OfflineSaveData::largeGunLevel, -9, [&] { return gm->largeGunCurrentLevel; }},
  };
  // These match the cases by position. The small gun has a floor of 1 and the other values a floor
  // of 0, so a stored 0 becomes 1 for the small gun while -2 becomes 0 for the medium one.
  const int32_t expected[] = {0, 0, 0, 0, 1, 0, 0};
  for (size_t i = 0; i < std::size(cases); ++i) {
    // A new record for each row keeps the earlier out-of-range value from leaking into the next
    // one.
    OfflineSaveData r;
    r.migrationCompleted = true;
    r.*cases[i].member = cases[i].stored;
    OfflineSaveSystem::ApplyToRuntime(r, nullptr);
    EXPECT_EQ(cases[i].applied(), expected[i]) << cases[i].field;
  }
  // The last row applied a large gun level of -9, so the preference must hold the clamped 0 and
  // not the raw value.
  EXPECT_EQ(PlayerPrefs::GetInt("LargeGunNum", -1), 0);

  // And captured values are clamped the same way.
  infos->cash = -40;
  gm->smallGunCurrentLevel = -1;
  // The level is set here through its preference, unlike the cash and the gun level, which are set
  // on the live objects.
  PlayerPrefs::SetInt("Level", -2);
  OfflineSaveData captured = OfflineSaveSystem::CaptureRuntime(nullptr);
  EXPECT_EQ(captured.cash, 0);
  EXPECT_EQ(captured.smallGunLevel, 1);
  EXPECT_EQ(captured.level, 0);
}

TEST_F(OfflineRuntimeTest, NegativeBalancesAreWrittenAsZero) {
  ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(&backend));
  struct Case {
    const char* field;
    int32_t Infos::*balance;
    int32_t OfflineSaveData::*stored;
  };
  const Case cases[] = {
      {"cash", &Infos::cash, &OfflineSaveData::cash},
      {"gold", &Infos::gold, &OfflineSaveData::gold},
      {"energy", &Infos::energy, &OfflineSaveData::energy},
  };
  for (const Case& c : cases) {
    // All three balances start at 5 for each row, so exactly one is negative when the save is
    // made.
    infos->cash = infos->gold = infos->energy = 5;
    infos->*c.balance = -7;
    // This goes through the whole save and reads the file back, so it covers what is written and
    // not just the captured record.
    ASSERT_TRUE(OfflineSaveSystem::SaveProgressIfReady(&backend)) << c.field;
    const std::optional<OfflineSaveData> saved = ReadMain();
    ASSERT_TRUE(saved) << c.field;
    EXPECT_EQ((*saved).*c.stored, 0) << c.field;
    // With one balance clamped to 0 and two left at 5, the sum is 0 + 5 + 5 = 10. Clamping or
    // changing a wrong field would alter it.
    EXPECT_EQ(saved->cash + saved->gold + saved->energy, 10) << "the other two as they were";
  }
}

TEST_F(OfflineRuntimeTest, PreferencesThatCouldNotBeWrittenAreWrittenByTheNextSave) {
  ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(&backend));
  // A directory where the preferences file goes makes every write of it fail.
  const std::filesystem::path prefsFile = platform::DataFilePath(PlayerPrefs::kFileName).value();
  // The file has to go first, since a directory cannot be created where a file already stands.
  std::filesystem::remove(prefsFile);
  // The inner folder keeps the directory from being empty, so a plain remove of that path cannot
  // clear the way for the file.
  std::filesystem::create_directories(prefsFile / "blocked");
  OfflineSaveData r;
  r.migrationCompleted = true;
  r.level = 4;
  r.tag = "ZX9";
  platform::LogCapture log;
  // The failed write is reported as a warning. The applied values stay in memory and remain marked
  // as unsaved, so a later save can still write them.
  OfflineSaveSystem::ApplyToRuntime(r, nullptr);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Preferences not saved"));
  EXPECT_TRUE(PlayerPrefs::HasUnsavedChanges());
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 4) << "kept in memory";

  std::filesystem::remove_all(prefsFile);
  PlayerPrefs::SetInt("SomethingElse", 1);
  ASSERT_TRUE(PlayerPrefs::Save().ok());
  EXPECT_FALSE(PlayerPrefs::HasUnsavedChanges());
  // Reload reads the file again, so the values below are shown to be on disk and not merely in
  // memory.
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("Level"), 4) << "the earlier changes reached the file";
  EXPECT_EQ(PlayerPrefs::GetString("Tag"), "ZX9");
  EXPECT_EQ(PlayerPrefs::GetInt("SomethingElse"), 1);
}

TEST_F(OfflineRuntimeTest, TimeTextsThatDoNotParseFallBack) {
  OfflineSaveData r;
  // The two times fall back differently: an unreadable last game time becomes the current time,
  // while an empty reward time becomes the smallest DateTime, which stands for no end time.
  r.lastGameUtc = "yesterday";
  r.nextDailyRewardUtc = "";
  r.dailyRewardCooldown = true;
  OfflineSaveSystem::ApplyToRuntime(r, nullptr);
  EXPECT_EQ(infos->lastgame, DateTime::Now());
  EXPECT_EQ(infos->nextDailyTTL, DateTime::MinValue());
  EXPECT_TRUE(infos->dailyrewardCoolDwon) << "no end time: the cool-down stays as stored";

  // A cool-down whose end has passed on the trusted clock is cleared.
  r.nextDailyRewardUtc = "2025-03-01T09:00:00.0000000Z";
  OfflineSaveSystem::ApplyToRuntime(r, nullptr);
  EXPECT_FALSE(infos->dailyrewardCoolDwon);
  // The test clock is at 10:00, so an end at 09:00 has passed and one at 11:00 has not. The
  // record's own flag stays true throughout, so only the end time decides the result.
  r.nextDailyRewardUtc = "2025-03-01T11:00:00.0000000Z";
  OfflineSaveSystem::ApplyToRuntime(r, nullptr);
  EXPECT_TRUE(infos->dailyrewardCoolDwon);
}

TEST_F(OfflineRuntimeTest, CatalogueAndDailyTable) {
  // A catalogue row with a bundled id keeps its own amounts; missing packs are appended.
  std::vector<Product> list = {{"cash_pack_2", 1, 2, 3, 0}, {"vip", 0, 0, 9, 0}};
  OfflineSaveSystem::EnsureBundledProducts(list);
  // Two rows are present and one of them has a bundled id, so nine of the ten bundled packs are
  // added: 2 + 9 = 11.
  ASSERT_EQ(list.size(), 11u);
  EXPECT_EQ(list[0], (Product{"cash_pack_2", 1, 2, 3, 0}));
  // Missing packs go behind the existing rows in their bundled order, which puts gold_pack_1 at
  // position 2 and gold_pack_3 at position 4.
  EXPECT_EQ(list[2].id, "gold_pack_1");
  EXPECT_EQ(list[4], (Product{"gold_pack_3", 8600, 0, 299000, 0}));

  // An empty daily table gets the five default rows on apply (with a client).
  OfflineSaveData r;
  r.migrationCompleted = true;
  OfflineSaveSystem::ApplyToRuntime(r, &backend);
  EXPECT_EQ(backend.streak, OfflineSaveSystem::DefaultDailyRewards());
  const std::vector<strik> remote = {{1, 5, 0}, {2, 0, 7}};
  r.dailyRewards = remote;
  OfflineSaveSystem::ApplyToRuntime(r, &backend);
  EXPECT_EQ(backend.streak, remote);

  // Lookups: the last known catalogue, else the defaults.
  r.products = {{"gold_pack_1", 1, 1, 1, 0}};
  // Even without a client, applying a record remembers its products for later lookups.
  OfflineSaveSystem::ApplyToRuntime(r, nullptr);
  Product p;
  ASSERT_TRUE(OfflineSaveSystem::TryGetOfflineProduct("gold_pack_1", p));
  EXPECT_EQ(p.Gem, 1);
  // Resetting drops the remembered catalogue, so the same id now gives the default 1800 where the
  // record had 1.
  OfflineSaveSystem::ResetProcessState();
  ASSERT_TRUE(OfflineSaveSystem::TryGetOfflineProduct("gold_pack_1", p));
  EXPECT_EQ(p.Gem, 1800);
  EXPECT_FALSE(OfflineSaveSystem::TryGetOfflineProduct("nothing", p));
}

TEST_F(OfflineRuntimeTest, CaptureWithoutTheClientKeepsTheFilesTables) {
  OfflineSaveData onDisk;
  onDisk.migrationCompleted = true;
  onDisk.products = {{"from_file", 1, 0, 5, 0}};
  onDisk.dailyRewards = {{1, 9, 0}};
  // Writing the record directly does not fill the remembered catalogue, so the first capture has
  // to take its tables from the file.
  ASSERT_TRUE(OfflineSaveSystem::WriteVerified(onDisk));

  OfflineSaveData captured = OfflineSaveSystem::CaptureRuntime(nullptr);
  EXPECT_EQ(captured.products, onDisk.products) << "no cached catalogue yet: the file's";
  EXPECT_EQ(captured.dailyRewards, onDisk.dailyRewards);

  backend.products = {{"cached", 2, 0, 5, 0}};
  // This remembers the client's products but no daily rewards. The next capture therefore mixes
  // two sources: products from memory and rewards from the file.
  OfflineSaveSystem::EnsureOfflineProducts(&backend);
  captured = OfflineSaveSystem::CaptureRuntime(nullptr);
  ASSERT_FALSE(captured.products.empty());
  EXPECT_EQ(captured.products[0].id, "cached");
  EXPECT_EQ(captured.dailyRewards, onDisk.dailyRewards);

  // Only one write was made, so there is no backup to fall back on. With the file gone, the
  // remembered products are not used either.
  ASSERT_TRUE(platform::DeleteFile(OfflineSaveSystem::SavePath));
  captured = OfflineSaveSystem::CaptureRuntime(nullptr);
  EXPECT_TRUE(captured.products.empty()) << "no valid file: both lists stay empty";
  EXPECT_TRUE(captured.dailyRewards.empty());
}

TEST_F(OfflineRuntimeTest, ProgressSaverSeamWritesOnlyOnceAFileExists) {
  OfflineProgressSaver saver;
  // Declared after the saver, so it goes out of scope first and the registration ends while the
  // saver still exists.
  ScopedService<ProgressSaver> registration{&GameServices::Current().saver, &saver};
  PlayerPrefs::SetString("FirstEnter", "x");  // a legacy player still waiting for the backend
  // Pausing triggers a save, but no valid file exists yet and none may be created here. A file
  // would make this player stop counting as a legacy one.
  engine.SetApplicationPaused(true);
  EXPECT_FALSE(platform::FileExists(OfflineSaveSystem::SavePath));
  // The game is resumed so that the pause further down is a real change of state again.
  engine.SetApplicationPaused(false);

  ASSERT_TRUE(OfflineSaveSystem::CreateNewPlayerSave(&backend));
  infos->gold = 99;
  engine.SetApplicationPaused(true);  // the game manager saves through the seam
  EXPECT_EQ(ReadMain()->gold, 99);
  engine.SetApplicationPaused(false);

  infos->gold = 98;
  // This call both records the day of play and saves at once, so the new gold value reaches the
  // file without another pause.
  GameServices::Current().saver->MarkGameCompletedForDailyReward();
  EXPECT_EQ(ReadMain()->gold, 98);
  EXPECT_EQ(ReadMain()->dailyRewardLastPlayedDate, "2025-03-01");
}

}  // namespace
}  // namespace kestrel

#include "persistence/OfflineSaveSystem.h"

#include <algorithm>
#include <array>
#include <cassert>

#include "persistence/SaveEnvelope.h"
#include "persistence/VerifiedFile.h"
#include "platform/base/Clock.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/Sha256.h"
#include "platform/base/TextFormat.h"
#include "state/GameManager.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using platform::DateTime;
using platform::DateTimeKind;
using platform::Json;
using platform::PlayerPrefs;

namespace {

struct ProcessState {
  bool trustedClockInitialized = false;
  DateTime trustedClockBaseUtc;
  double trustedClockBaseRealtime = 0;
  std::vector<Product> cachedProducts;
};

ProcessState& State() {
  static ProcessState state;
  return state;
}

const VerifiedFile& SaveFile() {
  static const VerifiedFile file(
      std::string(OfflineSaveSystem::SavePath), std::string(OfflineSaveSystem::BackupPath),
      [](std::string_view content) {
        std::optional<OfflineSaveData> record;
        return OfflineSaveSystem::TryParse(content, record);
      },
      std::string(OfflineSaveSystem::TempPath));
  return file;
}

// The main file, else the backup, read and verified.
std::optional<OfflineSaveData> ReadNewestValid() {
  std::optional<OfflineSaveData> record;
  if (OfflineSaveSystem::TryRead(OfflineSaveSystem::SavePath, record))
    return record;
  if (OfflineSaveSystem::TryRead(OfflineSaveSystem::BackupPath, record))
    return record;
  return std::nullopt;
}

}  // namespace

// ---- the file ----------------------------------------------------------------------------------

std::string OfflineSaveSystem::ComputeChecksum(std::string_view text) {
  return platform::Sha256Hex(text);
}

namespace {

// The outcome of reading one exact file content. Reading is a pure function of the bytes, so a
// content seen before gives the same answer without parsing again. Every save reads back its
// new file and tests the previous one, and every readiness test reads the current one; two
// entries cover all of them.
struct ParseMemo {
  std::string content;
  std::optional<OfflineSaveData> record;
  bool valid = false;
};

std::array<ParseMemo, 2>& Memo() {
  static std::array<ParseMemo, 2> memo;
  return memo;
}

bool ParseUncached(std::string_view content, std::optional<OfflineSaveData>& record);

void Remember(std::string_view content, const std::optional<OfflineSaveData>& record, bool valid) {
  std::array<ParseMemo, 2>& memo = Memo();
  if (!memo[0].content.empty() && memo[0].content == content)
    return;
  memo[1] = std::move(memo[0]);
  memo[0] = ParseMemo{std::string(content), record, valid};
}

}  // namespace

bool OfflineSaveSystem::TryParse(std::string_view content, std::optional<OfflineSaveData>& record) {
  for (const ParseMemo& m : Memo()) {
    if (!m.content.empty() && m.content == content) {
      record = m.record;
      return m.valid;
    }
  }
  const bool valid = ParseUncached(content, record);
  Remember(content, record, valid);
  return valid;
}

namespace {

bool ParseUncached(std::string_view content, std::optional<OfflineSaveData>& record) {
  using platform::Json;
  using S = OfflineSaveSystem;
  record.reset();
  const std::optional<SaveEnvelope> envelope = ReadSaveEnvelope(content);
  if (!envelope || envelope->payload.empty())
    return false;
  if (!platform::EqualsIgnoreCaseAscii(envelope->checksum, S::ComputeChecksum(envelope->payload)))
    return false;
  record = OfflineSaveData::FromPayload(envelope->payload);
  if (!record)
    return false;
  return record->schemaVersion == 1 && record->migrationCompleted;
}

}  // namespace

namespace {

// What keeps a file content from being a valid save, in words for the log (never its bytes).
std::string DamageReason(std::string_view content) {
  if (platform::Trim(content).empty())
    return "the file is empty";
  const std::optional<SaveEnvelope> envelope = ReadSaveEnvelope(content);
  if (!envelope)
    return "not a save envelope (truncated or not JSON)";
  if (envelope->payload.empty())
    return "the payload is empty";
  if (!platform::EqualsIgnoreCaseAscii(envelope->checksum,
                                       OfflineSaveSystem::ComputeChecksum(envelope->payload)))
    return "the checksum does not match the payload";
  const std::optional<OfflineSaveData> record = OfflineSaveData::FromPayload(envelope->payload);
  if (!record)
    return "the payload is not a save record";
  if (record->schemaVersion != 1)
    return "schema version " + std::to_string(record->schemaVersion) + " is not 1";
  if (!record->migrationCompleted)
    return "the record is not marked as migrated";
  return "not valid";
}

// A main file that does not read as valid is renamed aside before anything replaces it, so the
// player's damaged progress is kept for inspection or repair instead of being written over.
void SetAsideDamagedMain() {
  const std::string_view main = OfflineSaveSystem::SavePath;
  if (!platform::FileExists(main))
    return;
  std::string reason;
  if (platform::Result<std::string> content = platform::ReadFile(main); !content) {
    reason = "it cannot be read: " + content.error().message;
  } else {
    std::optional<OfflineSaveData> record;
    if (OfflineSaveSystem::TryParse(*content, record))
      return;
    reason = DamageReason(*content);
  }
  platform::Result<std::string> aside = VerifiedFile::MoveAside(main);
  if (!aside) {
    platform::LogWarning("Offline save file \"" + std::string(main) + "\" is damaged (" + reason +
                         ") and could not be kept aside: " + aside.error().message);
    return;
  }
  platform::LogWarning("Offline save file \"" + std::string(main) + "\" is damaged (" + reason +
                       "); kept as \"" + *aside + "\"");
}

}  // namespace

bool OfflineSaveSystem::TryRead(std::string_view path, std::optional<OfflineSaveData>& record) {
  record.reset();
  if (!platform::FileExists(path))
    return false;
  platform::Result<std::string> content = platform::ReadFile(path);
  if (!content)
    return false;
  return TryParse(*content, record);
}

std::string OfflineSaveSystem::Serialize(const OfflineSaveData& record) {
  const std::string payload = record.ToPayload();
  return WriteSaveEnvelope(payload, ComputeChecksum(payload));
}

bool OfflineSaveSystem::WriteVerified(const OfflineSaveData& record) {
  std::string content = Serialize(record);
  // The read-backs below compare the files' bytes with `content` (the parse memo matches on
  // exact bytes). When the record reads back as itself, parsing `content` would give exactly
  // `record` and accept it iff its version is 1 and its migration is complete, so that outcome
  // is entered for `content` now instead of parsing the text we have just written. Bytes on
  // the device that differ in any way miss the memo and are parsed and checked in full.
  if (record.ReadsBackAsItself()) {
    const bool valid = record.schemaVersion == 1 && record.migrationCompleted;
#ifndef NDEBUG
    {
      std::optional<OfflineSaveData> parsed;
      const bool parsedValid = ParseUncached(content, parsed);
      assert(parsedValid == valid && parsed && *parsed == record &&
             "the save text does not read back as the record it was written from");
    }
#endif
    Remember(content, record, valid);
  }
  SetAsideDamagedMain();
  platform::Status status = SaveFile().Write(content);
  if (!status) {
    platform::LogError("Offline save failed: " + status.error().message);
    return false;
  }
  return true;
}

bool OfflineSaveSystem::HasValidSave() {
  std::optional<OfflineSaveData> record;
  return TryRead(SavePath, record) || TryRead(BackupPath, record);
}

bool OfflineSaveSystem::IsLegacyPlayer() {
  if (HasValidSave())
    return false;
  if (PlayerPrefs::HasKey(PrefsKeys::FirstEnter))
    return true;
  if (!PlayerPrefs::GetString(PrefsKeys::Token).empty())
    return true;
  if (PlayerPrefs::HasKey(PrefsKeys::ChangeServer))
    return true;
  if (!PlayerPrefs::GetString(PrefsKeys::Tag).empty())
    return true;
  if (!PlayerPrefs::GetString(PrefsKeys::playerName).empty())
    return true;
  if (platform::FileExists(kOwnedCardsFile)) {
    platform::Result<int64_t> size = platform::FileSize(kOwnedCardsFile);
    if (size && *size > 2)
      return true;
  }
  return false;
}

bool OfflineSaveSystem::SaveSnapshot(BackendClient* netHandler, bool migrationCompleted) {
  if (Infos::Instance() == nullptr || GameManager::instance() == nullptr)
    return false;
  OfflineSaveData record = CaptureRuntime(netHandler);
  record.migrationCompleted = migrationCompleted;
  record.migratedAtUtc = GetTrustedUtcNow().ToRoundTripString();
  return WriteVerified(record);
}

bool OfflineSaveSystem::SaveProgressIfReady(BackendClient* netHandler) {
  if (!HasValidSave())
    return false;
  return SaveSnapshot(netHandler, true);
}

bool OfflineSaveSystem::CreateNewPlayerSave(BackendClient* netHandler) {
  Infos* infos = Infos::Instance();
  GameManager* gm = GameManager::instance();
  if (infos == nullptr || gm == nullptr)
    return false;
  infos->energy = 10;
  infos->gold = 10;
  infos->cash = 300;
  infos->avatar = -1;
  infos->lastgame = DateTime::Now();
  gm->currentlevel = 0;
  gm->smallGunCurrentLevel = 1;
  gm->mediumGunCurrentLevel = 0;
  gm->largeGunCurrentLevel = 0;
  PlayerPrefs::SetInt(PrefsKeys::Level, 0);
  PlayerPrefs::SetInt(PrefsKeys::SmallGunNum, 1);
  PlayerPrefs::SetInt(PrefsKeys::MediumGunNum, 0);
  PlayerPrefs::SetInt(PrefsKeys::LargeGunNum, 0);
  if (platform::Status s = PlayerPrefs::Save(); !s)
    platform::LogWarning("Preferences not saved: " + s.error().message);
  EnsureOfflineProducts(netHandler);
  EnsureOfflineDailyRewards(netHandler);
  return SaveSnapshot(netHandler, true);
}

bool OfflineSaveSystem::TryLoadIntoRuntime(BackendClient* netHandler) {
  SetAsideDamagedMain();
  std::optional<OfflineSaveData> record = ReadNewestValid();
  if (!record)
    return false;
  ApplyToRuntime(*record, netHandler);
  return true;
}

OfflineSaveData OfflineSaveSystem::CaptureRuntime(BackendClient* netHandler) {
  const Infos* infos = Infos::Instance();
  const GameManager* gm = GameManager::instance();
  const int32_t currentlevel = gm ? gm->currentlevel : 0;
  const int32_t level =
      std::max(0, PlayerPrefs::GetInt(PrefsKeys::Level, std::max(0, currentlevel)));

  OfflineSaveData r;
  r.level = level;
  if (infos != nullptr) {
    r.userId = infos->userid;
    r.tag = !infos->tag.empty() ? infos->tag : PlayerPrefs::GetString(PrefsKeys::Tag);
    r.playerName = !infos->playername.empty() ? infos->playername
                                              : PlayerPrefs::GetString(PrefsKeys::playerName);
    r.avatar = infos->avatar;
    r.medal1 = infos->medal1;
    r.medal2 = infos->medal2;
    r.medal3 = infos->medal3;
    r.cash = std::max(0, infos->cash);
    r.gold = std::max(0, infos->gold);
    r.energy = std::max(0, infos->energy);
    r.lastGameUtc = ToUtcString(infos->lastgame);
  }
  if (gm != nullptr) {
    r.smallGunLevel = std::max(1, gm->smallGunCurrentLevel);
    r.mediumGunLevel = std::max(0, gm->mediumGunCurrentLevel);
    r.largeGunLevel = std::max(0, gm->largeGunCurrentLevel);
  }
  r.lastTrustedTimeUtc = GetTrustedUtcNow().ToRoundTripString();
  r.lastDeviceTimeUtc = DateTime::UtcNow().ToRoundTripString();
  if (infos != nullptr) {
    r.weeklyCashReward1 = infos->WeeklyCLeaderBoardR1;
    r.weeklyCashReward2 = infos->WeeklyCLeaderBoardR2;
    r.weeklyCashReward3 = infos->WeeklyCLeaderBoardR3;
    r.weeklyGoldReward1 = infos->WeeklyGLeaderBoardR1;
    r.weeklyGoldReward2 = infos->WeeklyGLeaderBoardR2;
    r.weeklyGoldReward3 = infos->WeeklyGLeaderBoardR3;
    r.showVideo = infos->showVideo;
    r.advertisementCpm = infos->ecpm;
    r.dailyRewardStreak = infos->streak;
    r.dailyRewardCooldown = infos->dailyrewardCoolDwon;
    r.nextDailyRewardUtc = ToUtcString(infos->nextDailyTTL);
  }
  r.dailyRewardLastShownDate = PlayerPrefs::GetString(PrefsKeys::DailyRewardLastShownDate);
  r.dailyRewardLastClaimedDate = PlayerPrefs::GetString(PrefsKeys::DailyRewardLastClaimedDate);
  r.dailyRewardLastPlayedDate = PlayerPrefs::GetString(PrefsKeys::DailyRewardLastPlayedDate);

  if (netHandler != nullptr) {
    EnsureOfflineProducts(netHandler);
    r.products = netHandler->Products();
    r.dailyRewards = netHandler->striks();
    State().cachedProducts = r.products;
  } else if (std::optional<OfflineSaveData> existing = ReadNewestValid()) {
    r.products = !State().cachedProducts.empty() ? State().cachedProducts : existing->products;
    r.dailyRewards = existing->dailyRewards;
  }

  if (gm != nullptr) {
    for (int32_t n = 1; n <= gm->LevelCount(); ++n) {
      const std::string key = PrefsKeys::MissionKey(n);
      if (PlayerPrefs::HasKey(key))
        r.missions.push_back({n, PlayerPrefs::GetString(key)});
    }
  }
  return r;
}

void OfflineSaveSystem::ApplyToRuntime(const OfflineSaveData& record, BackendClient* netHandler) {
  InitializeTrustedClock(record);

  Infos* infos = Infos::Instance();
  GameManager* gm = GameManager::instance();
  if (infos != nullptr) {
    infos->userid = record.userId;
    infos->tag = record.tag;
    infos->playername = record.playerName;
    infos->avatar = record.avatar;
    infos->medal1 = record.medal1;
    infos->medal2 = record.medal2;
    infos->medal3 = record.medal3;
    infos->cash = std::max(0, record.cash);
    infos->gold = std::max(0, record.gold);
    infos->energy = std::max(0, record.energy);
    infos->lastgame = ParseDate(record.lastGameUtc, DateTime::Now());
    infos->showVideo = record.showVideo;
    infos->WeeklyCLeaderBoardR1 = record.weeklyCashReward1;
    infos->WeeklyCLeaderBoardR2 = record.weeklyCashReward2;
    infos->WeeklyCLeaderBoardR3 = record.weeklyCashReward3;
    infos->WeeklyGLeaderBoardR1 = record.weeklyGoldReward1;
    infos->WeeklyGLeaderBoardR2 = record.weeklyGoldReward2;
    infos->WeeklyGLeaderBoardR3 = record.weeklyGoldReward3;
    infos->ecpm = record.advertisementCpm;
    infos->streak = record.dailyRewardStreak;
    infos->dailyrewardCoolDwon = record.dailyRewardCooldown;
    infos->nextDailyTTL = ParseDate(record.nextDailyRewardUtc, DateTime::MinValue());
    if (infos->dailyrewardCoolDwon && infos->nextDailyTTL != DateTime::MinValue() &&
        GetTrustedLocalNow() >= infos->nextDailyTTL) {
      infos->dailyrewardCoolDwon = false;
    }
  }
  if (!record.dailyRewardLastShownDate.empty())
    PlayerPrefs::SetString(PrefsKeys::DailyRewardLastShownDate, record.dailyRewardLastShownDate);
  if (!record.dailyRewardLastClaimedDate.empty()) {
    PlayerPrefs::SetString(PrefsKeys::DailyRewardLastClaimedDate,
                           record.dailyRewardLastClaimedDate);
  }
  if (!record.dailyRewardLastPlayedDate.empty())
    PlayerPrefs::SetString(PrefsKeys::DailyRewardLastPlayedDate, record.dailyRewardLastPlayedDate);
  if (infos != nullptr)
    infos->now = GetTrustedLocalNow();

  const int32_t level = std::max(0, record.level);
  const int32_t small = std::max(1, record.smallGunLevel);
  const int32_t medium = std::max(0, record.mediumGunLevel);
  const int32_t large = std::max(0, record.largeGunLevel);
  if (gm != nullptr) {
    gm->currentlevel = level;
    gm->smallGunCurrentLevel = small;
    gm->mediumGunCurrentLevel = medium;
    gm->largeGunCurrentLevel = large;
  }

  std::vector<Product> products = record.products;
  EnsureBundledProducts(products);
  State().cachedProducts = products;

  PlayerPrefs::SetInt(PrefsKeys::Level, level);
  PlayerPrefs::SetInt(PrefsKeys::SmallGunNum, small);
  PlayerPrefs::SetInt(PrefsKeys::MediumGunNum, medium);
  PlayerPrefs::SetInt(PrefsKeys::LargeGunNum, large);
  PlayerPrefs::SetString(PrefsKeys::Tag, record.tag);
  PlayerPrefs::SetString(PrefsKeys::playerName, record.playerName);
  PlayerPrefs::SetInt(PrefsKeys::avatar, record.avatar);
  for (const OfflineMissionEntry& entry : record.missions) {
    // Level numbers start at 1; other numbers name no mission list (and no other key).
    if (entry.level >= 1)
      PlayerPrefs::SetString(PrefsKeys::MissionKey(entry.level), entry.value);
  }
  if (platform::Status s = PlayerPrefs::Save(); !s)
    platform::LogWarning("Preferences not saved: " + s.error().message);

  if (netHandler != nullptr) {
    netHandler->Products() = record.products;
    EnsureOfflineProducts(netHandler);
    netHandler->striks() = record.dailyRewards;
    EnsureOfflineDailyRewards(netHandler);
  }
  if (gm != nullptr)
    gm->CheckAmmoUpdateMainMenu();
}

// ---- catalogue
// -----------------------------------------------------------------------------------

std::vector<Product> OfflineSaveSystem::BundledProducts() {
  return {
      {"gold_pack_1", 1800, 0, 74900, 0},    {"gold_pack_2", 3800, 0, 149900, 0},
      {"gold_pack_3", 8600, 0, 299000, 0},   {"gold_pack_4", 22000, 0, 749900, 0},
      {"gold_pack_5", 48000, 0, 1499900, 0}, {"cash_pack_1", 0, 32000, 74900, 0},
      {"cash_pack_2", 0, 70000, 149900, 0},  {"cash_pack_3", 0, 160000, 299900, 0},
      {"cash_pack_4", 0, 420000, 749900, 0}, {"cash_pack_5", 0, 900000, 1499900, 0},
  };
}

std::vector<strik> OfflineSaveSystem::DefaultDailyRewards() {
  // day, gold, cash; the fifth day pays no currency (the series ends with a chest).
  return {{1, 0, 1000}, {2, 0, 1500}, {3, 50, 0}, {4, 0, 2000}, {5, 0, 0}};
}

void OfflineSaveSystem::EnsureBundledProducts(std::vector<Product>& products) {
  for (const Product& bundled : BundledProducts()) {
    const bool present = std::any_of(products.begin(), products.end(),
                                     [&](const Product& p) { return p.id == bundled.id; });
    if (!present)
      products.push_back(bundled);
  }
}

void OfflineSaveSystem::EnsureOfflineProducts(BackendClient* netHandler) {
  if (netHandler == nullptr)
    return;
  EnsureBundledProducts(netHandler->Products());
  State().cachedProducts = netHandler->Products();
}

void OfflineSaveSystem::EnsureOfflineDailyRewards(BackendClient* netHandler) {
  if (netHandler == nullptr)
    return;
  if (netHandler->striks().empty())
    netHandler->striks() = DefaultDailyRewards();
}

bool OfflineSaveSystem::TryGetOfflineProduct(std::string_view id, Product& product) {
  for (const std::vector<Product>& list : {State().cachedProducts, BundledProducts()}) {
    for (const Product& p : list) {
      if (p.id == id) {
        product = p;
        return true;
      }
    }
  }
  return false;
}

const std::vector<Product>& OfflineSaveSystem::cachedProducts() {
  return State().cachedProducts;
}

// ---- trusted clock
// --------------------------------------------------------------------------------

void OfflineSaveSystem::ResetTrustedClock(DateTime utc) {
  ProcessState& s = State();
  s.trustedClockBaseUtc = NormalizeUtc(utc);
  s.trustedClockBaseRealtime = platform::CurrentMonotonicClock().Seconds();
  s.trustedClockInitialized = true;
}

DateTime OfflineSaveSystem::GetTrustedUtcNow() {
  ProcessState& s = State();
  if (!s.trustedClockInitialized)
    ResetTrustedClock(DateTime::UtcNow());
  const double elapsed =
      std::max(0.0, platform::CurrentMonotonicClock().Seconds() - s.trustedClockBaseRealtime);
  return s.trustedClockBaseUtc.AddSeconds(elapsed);
}

DateTime OfflineSaveSystem::GetTrustedLocalNow() {
  return GetTrustedUtcNow().ToLocalTime();
}

void OfflineSaveSystem::InitializeTrustedClock(const OfflineSaveData& record) {
  const DateTime t = DateTime::UtcNow();
  DateTime trusted;
  if (!TryParseUtc(record.lastTrustedTimeUtc, trusted) &&
      !TryParseUtc(record.migratedAtUtc, trusted)) {
    trusted = t;
  }
  DateTime lastDevice;
  if (!TryParseUtc(record.lastDeviceTimeUtc, lastDevice))
    lastDevice = trusted;
  const platform::TimeSpan elapsed = t > lastDevice ? t - lastDevice : platform::TimeSpan();
  ResetTrustedClock(trusted + elapsed);
}

void OfflineSaveSystem::ResetProcessState() {
  State() = ProcessState{};
  Memo() = {};
}

// ---- time conversions ---------------------------------------------------------------------------

DateTime OfflineSaveSystem::NormalizeUtc(DateTime t) {
  switch (t.Kind()) {
    case DateTimeKind::Utc:
      return t;
    case DateTimeKind::Local:
      return t.ToUniversalTime();
    case DateTimeKind::Unspecified:
      break;
  }
  return t.WithKind(DateTimeKind::Utc);
}

bool OfflineSaveSystem::TryParseUtc(std::string_view text, DateTime& utc) {
  std::optional<DateTime> parsed = DateTime::Parse(text);
  if (!parsed) {
    utc = DateTime::MinValue();
    return false;
  }
  // A text without offset is read as local wall time, as an offset-aware parse does.
  utc = parsed->ToUniversalTime();
  return true;
}

DateTime OfflineSaveSystem::ParseDate(std::string_view text, DateTime fallback) {
  std::optional<DateTime> parsed = DateTime::Parse(text);
  return parsed ? parsed->ToLocalTime() : fallback;
}

std::string OfflineSaveSystem::ToUtcString(DateTime t) {
  if (t.Ticks() == 0)
    return "";
  return t.ToUniversalTime().ToRoundTripString();
}

}  // namespace kestrel

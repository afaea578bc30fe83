#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/OfflineSaveData.h"
#include "platform/base/DateTime.h"
#include "state/BackendClient.h"

namespace kestrel {

// The player's progress in one self-verifying local file, the trusted clock, and the offline
// daily-reward and catalogue rules. Process-wide, main thread only.
//
// File: an indented JSON envelope {"payload": <record as compact JSON text>, "checksum": <SHA-256
// of exactly that text, 64 hex digits>}. Written through a temporary file with read-back
// verification and a rotated backup (VerifiedFile); read from the main file, else the backup.
//
// `netHandler` is the backend client or nullptr; steps that touch its catalogue and daily-reward
// table are skipped without it.
class OfflineSaveSystem {
 public:
  static constexpr std::string_view SavePath = "offline_save_v1.json";
  static constexpr std::string_view BackupPath = "offline_save_v1.backup.json";
  static constexpr std::string_view TempPath = "offline_save_v1.json.tmp";
  static constexpr std::string_view kOwnedCardsFile = "player_cards.json";

  // ---- the file ----------------------------------------------------------------------------
  // The main file or else the backup reads as valid.
  static bool HasValidSave();
  // A player from before offline saving who has no valid file yet.
  static bool IsLegacyPlayer();
  static bool CreateNewPlayerSave(BackendClient* netHandler);
  static bool TryLoadIntoRuntime(BackendClient* netHandler);
  static bool SaveSnapshot(BackendClient* netHandler, bool migrationCompleted);
  static bool SaveProgressIfReady(BackendClient* netHandler);
  // Reads and verifies one file. The record is handed out whenever envelope, checksum and
  // payload are sound, even when the version or migration test then fails the read.
  static bool TryRead(std::string_view path, std::optional<OfflineSaveData>& record);
  // The same on a file's content.
  static bool TryParse(std::string_view content, std::optional<OfflineSaveData>& record);
  static bool WriteVerified(const OfflineSaveData& record);
  // The envelope text that WriteVerified stores for a record.
  static std::string Serialize(const OfflineSaveData& record);
  static OfflineSaveData CaptureRuntime(BackendClient* netHandler);
  static void ApplyToRuntime(const OfflineSaveData& record, BackendClient* netHandler);
  static std::string ComputeChecksum(std::string_view text);

  // ---- catalogue and daily-reward table --------------------------------------------------
  static void EnsureOfflineProducts(BackendClient* netHandler);
  static void EnsureOfflineDailyRewards(BackendClient* netHandler);
  static bool TryGetOfflineProduct(std::string_view id, Product& product);
  // Appends, in order, the bundled currency packs whose id the list lacks; rows already present
  // keep their own amounts and price.
  static void EnsureBundledProducts(std::vector<Product>& products);
  static std::vector<Product> BundledProducts();
  static std::vector<strik> DefaultDailyRewards();
  static const std::vector<Product>& cachedProducts();

  // ---- trusted clock ------------------------------------------------------------------------
  static void InitializeTrustedClock(const OfflineSaveData& record);
  static void ResetTrustedClock(platform::DateTime utc);
  static platform::DateTime GetTrustedUtcNow();
  static platform::DateTime GetTrustedLocalNow();

  // ---- time conversions -----------------------------------------------------------------------
  static platform::DateTime NormalizeUtc(platform::DateTime t);
  static bool TryParseUtc(std::string_view text, platform::DateTime& utc);
  static platform::DateTime ParseDate(std::string_view text, platform::DateTime fallback);
  static std::string ToUtcString(platform::DateTime t);

  // ---- offline daily-reward rules and server time -----------------------------------------
  static bool TryPrepareDailyRewardForDisplay(int rewardCount);
  static bool CanClaimDailyReward(int rewardCount);
  static void CompleteDailyRewardClaim(int rewardCount, BackendClient* netHandler);
  static void MarkGameCompletedForDailyReward(BackendClient* netHandler);
  static void NormalizeDailyRewardState(int rewardCount);
  static std::string GetDailyRewardDate(platform::DateTime t);
  static void SetTrustedServerTime(platform::DateTime serverTime, BackendClient* netHandler);
  // Offline or without a client: Infos.now from the trusted clock, which is not reset.
  static void RefreshTrustedNowWithoutServer();

  // Forgets the trusted clock and the cached catalogue, as a new process starts (tests and the
  // crash harness use it to simulate a restart).
  static void ResetProcessState();
};

}  // namespace kestrel

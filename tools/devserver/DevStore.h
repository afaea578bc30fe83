#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Json.h"
#include "platform/base/Result.h"

struct sqlite3;

namespace kestrel::devserver {

struct Account {
  std::string id;
  int64_t tag = 0;
  std::string name;
  std::string avatar;  // text, "" when none was ever set
  bool activated = true;
  platform::Json medals = platform::Json::object();  // {"1": n, "2": n, "3": n}
  platform::Json profile = platform::Json::object();
  int32_t dailyIndex = 0;
  int64_t dailyLastClaimDay = -1;  // days since 1970-01-01 UTC, -1 for never
};

struct ScoreRow {
  std::string userId;
  int32_t avatar = 0;
  std::string name;
  int64_t score = 0;
};

// The development server's storage in one SQLite database (a file, or ":memory:"). Tokens are
// stored only as their SHA-256, so the database never holds a usable credential. The database
// file and its side files (-wal, -shm, -journal) are readable and writable by the owner only. Safe
// to use from the server's worker threads: every call takes the store's lock.
class DevStore {
 public:
  static platform::Result<std::unique_ptr<DevStore>> Open(const std::string& path);
  ~DevStore();
  DevStore(const DevStore&) = delete;
  DevStore& operator=(const DevStore&) = delete;

  // A new guest account; returns its token.
  platform::Result<std::string> RegisterGuest(int64_t nowUnix);
  std::optional<Account> FindByToken(const std::string& token);
  std::optional<Account> FindById(const std::string& id);
  // The account signed in with `subject` (created when new); returns a fresh token for it.
  platform::Result<std::string> SignInExternal(const std::string& subject, int64_t nowUnix);

  platform::Status SetNameAndAvatar(const std::string& id, const std::string& name,
                                    const std::string& avatar);
  // Sets each member of `set` in the stored profile, as one step: true when stored, false (and
  // nothing changed) when the profile would then take more than `maxBytes` as compact JSON.
  platform::Result<bool> MergeProfile(const std::string& id, const platform::Json& set,
                                      size_t maxBytes);
  // Claims today's daily bonus as one step: the index claimed, or -1 when today's was already
  // claimed. A missed day starts the series again.
  platform::Result<int32_t> ClaimDaily(const std::string& id, int64_t today, int32_t seriesLength);
  platform::Status SetActivated(const std::string& id, bool activated);
  platform::Status SetMedals(const std::string& id, const platform::Json& medals);

  // Keeps the best score of the week.
  platform::Result<int64_t> PostScore(const std::string& id, int64_t weekStart, int64_t score);
  // Best first; ties by earlier post.
  std::vector<ScoreRow> Board(int64_t weekStart, int limit);
  // 1-based rank and score of the account in that week, or nothing.
  std::optional<std::pair<int32_t, int64_t>> RankOf(const std::string& id, int64_t weekStart);

  platform::Status AddFriendRequest(const std::string& from, const std::string& to,
                                    int64_t nowUnix);
  // Counts claims of `kind` on `day` and records one more; returns the count before it.
  platform::Result<int32_t> CountAndAddClaim(const std::string& id, const std::string& kind,
                                             int64_t day);

 private:
  explicit DevStore(sqlite3* db) : db_(db) {}
  platform::Status Exec(const char* sql);
  std::optional<Account> FindWhere(const char* sql, const std::string& value);
  platform::Result<std::string> IssueToken(const std::string& id);

  std::mutex mutex_;
  sqlite3* db_;
};

// Random bytes from OpenSSL as lowercase hex.
std::string RandomHex(size_t bytes);
std::string TokenHash(const std::string& token);

}  // namespace kestrel::devserver

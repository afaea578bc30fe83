/*
 * Keeps accounts, weekly scores, friend requests and per-day claim counts in one SQLite
 * connection. Open narrows the file permissions, connects and creates the tables. After that, each
 * operation takes mutex_ once and works through short-lived Statement objects, while FindWhere and
 * IssueToken rely on their caller already holding the lock. Sign-in hands out a random token but
 * stores only its hash, so a later request finds its account by hashing the token it presents.
 * Failed writes come back as errors carrying SQLite's message; lookups report a failure the same
 * way as a missing row.
 */
#include "tools/devserver/DevStore.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/base/Hex.h"
#include "platform/base/Sha256.h"

namespace kestrel::devserver {
namespace {

using platform::Error;
using platform::Json;
using platform::Result;
using platform::Status;

// One prepared statement, finalized on scope exit.
class Statement {
 public:
  // A failed prepare leaves stmt_ null, which sqlite3_finalize accepts as a no-op, so the
  // destructor needs no check. Callers test ok() before they bind or step.
  Statement(sqlite3* db, const char* sql) {
    ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK;
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return ok_; }
  // Parameters count from 1, while the columns read by Text and Int count from 0. SQLITE_TRANSIENT
  // makes SQLite copy the text, so a temporary such as TokenHash(token) can be passed. Returning
  // the statement lets binds be chained into Step.
  Statement& Bind(int i, const std::string& text) {
    sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int i, int64_t value) {
    sqlite3_bind_int64(stmt_, i, value);
    return *this;
  }
  int Step() { return sqlite3_step(stmt_); }
  // Copies the column, because SQLite's pointer is only valid until the next step or finalize. SQL
  // NULL becomes an empty string, and the byte count keeps embedded zero bytes.
  std::string Text(int col) const {
    const unsigned char* t = sqlite3_column_text(stmt_, col);
    return t == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(stmt_, col));
  }
  int64_t Int(int col) const { return sqlite3_column_int64(stmt_, col); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

// Text that does not parse, or parses to something other than an object, is read as an empty
// object. Code that assigns by key, as MergeProfile does, can therefore count on having an object.
Json ParseStored(const std::string& text) {
  auto parsed = platform::ParseJson(text, "stored JSON");
  return parsed && parsed->is_object() ? *parsed : Json::object();
}

// FindWhere reads these columns by position, so a change in their order or number must be made
// there too. The text ends in WHERE because the caller's condition is appended to it.
constexpr const char* kAccountColumns =
    "SELECT id, tag, name, avatar, activated, medals, profile, daily_index, daily_last_claim "
    "FROM accounts WHERE ";

}  // namespace

// Returns two hex digits per byte: RandomHex(12) gives a 24-character id, RandomHex(32) a
// 64-character token.
std::string RandomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
    std::abort();  // no randomness means no safe tokens: never go on without it
  return platform::ToHex(raw);
}

std::string TokenHash(const std::string& token) {
  return platform::Sha256Hex(token);
}

namespace {

// Makes the database file owner-only before SQLite opens it: SQLite gives the side files it
// creates later (-wal, -shm, -journal) the permissions of the database file. Side files left
// by an earlier run with wider permissions are narrowed too.
Status RestrictToOwner(const std::string& path) {
  // An empty path and :memory: name no file of their own; going on with the latter would create a
  // file literally called ":memory:".
  if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0)
    return Status::Ok();
  // The mode given to open only applies when the file is created, so the fchmod below is what
  // narrows a file that already exists.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return Error{"database \"" + path + "\" could not be opened: " + std::strerror(errno)};
  const bool narrowed = ::fchmod(fd, 0600) == 0;
  // Saved before close, which may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (!narrowed)
    return Error{"database \"" + path + "\" could not be made owner-only: " + std::strerror(error)};
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    const std::string side = path + suffix;
    // A missing side file is the normal case after a clean shutdown, so ENOENT is not an error.
    if (::chmod(side.c_str(), 0600) != 0 && errno != ENOENT)
      return Error{"database file \"" + side +
                   "\" could not be made owner-only: " + std::strerror(errno)};
  }
  return Status::Ok();
}

}  // namespace

Result<std::unique_ptr<DevStore>> DevStore::Open(const std::string& path) {
  if (Status s = RestrictToOwner(path); !s)
    return s.error();
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    // SQLite usually returns a handle even when opening fails. It holds the message, so the text
    // is copied before the handle is closed; a null handle means that it could not be allocated.
    std::string message = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return Error{"database \"" + path + "\" could not be opened: " + message};
  }
  // Waits up to two seconds for a lock held by another connection instead of failing at once. It
  // is set before the schema runs so that table creation can wait too.
  sqlite3_busy_timeout(db, 2000);
  // From here the store owns the connection, so the early return below closes it through the
  // destructor.
  std::unique_ptr<DevStore> store(new DevStore(db));
  // Runs on every open. IF NOT EXISTS leaves present tables as they are, so a column added here
  // does not reach an existing database. The composite primary keys are the conflict targets of
  // the upserts further down, and daily_last_claim = -1 marks an account that has never claimed.
  const char* schema =
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE IF NOT EXISTS accounts ("
      " id TEXT PRIMARY KEY, token_hash TEXT UNIQUE, tag INTEGER UNIQUE NOT NULL,"
      " name TEXT NOT NULL DEFAULT '', avatar TEXT NOT NULL DEFAULT '',"
      " activated INTEGER NOT NULL DEFAULT 1, medals TEXT NOT NULL DEFAULT '{}',"
      " profile TEXT NOT NULL DEFAULT '{}', daily_index INTEGER NOT NULL DEFAULT 0,"
      " daily_last_claim INTEGER NOT NULL DEFAULT -1, external_subject TEXT UNIQUE,"
      " created INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS scores ("
      " account_id TEXT NOT NULL, week_start INTEGER NOT NULL, score INTEGER NOT NULL,"
      " posted INTEGER NOT NULL, PRIMARY KEY (account_id, week_start));"
      "CREATE TABLE IF NOT EXISTS friend_requests ("
      " from_id TEXT NOT NULL, to_id TEXT NOT NULL, created INTEGER NOT NULL,"
      " PRIMARY KEY (from_id, to_id));"
      "CREATE TABLE IF NOT EXISTS claims ("
      " account_id TEXT NOT NULL, kind TEXT NOT NULL, day INTEGER NOT NULL,"
      " count INTEGER NOT NULL, PRIMARY KEY (account_id, kind, day));";
  if (Status s = store->Exec(schema); !s)
    return s.error();
  return store;
}

DevStore::~DevStore() {
  sqlite3_close(db_);
}

Status DevStore::Exec(const char* sql) {
  char* message = nullptr;
  // SQLite allocates the message, so it is copied into the error and then released with
  // sqlite3_free, which accepts null.
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    Error error{std::string("database: ") + (message != nullptr ? message : "error")};
    sqlite3_free(message);
    return error;
  }
  return Status::Ok();
}

// Overwrites the account's single token hash, so a token issued earlier stops matching. The plain
// token exists only in the return value and cannot be read back from the database.
Result<std::string> DevStore::IssueToken(const std::string& id) {
  const std::string token = RandomHex(32);
  Statement s(db_, "UPDATE accounts SET token_hash = ? WHERE id = ?");
  if (!s.ok() || s.Bind(1, TokenHash(token)).Bind(2, id).Step() != SQLITE_DONE)
    return Error{std::string("database: ") + sqlite3_errmsg(db_)};
  return token;
}

Result<std::string> DevStore::RegisterGuest(int64_t nowUnix) {
  std::lock_guard lock(mutex_);
  // Both id and tag must be unique. A failed insert draws new values, up to eight times, while a
  // statement that cannot be prepared ends the loop at once. New rows have no token hash yet,
  // which the UNIQUE column allows because SQLite treats NULLs as distinct.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string id = RandomHex(12);
    // A 40-bit tag: seven or eight base-36 digits, like a real player tag.
    const int64_t tag = static_cast<int64_t>(std::stoull(RandomHex(5), nullptr, 16));
    Statement s(db_, "INSERT INTO accounts (id, tag, created) VALUES (?, ?, ?)");
    if (!s.ok())
      break;
    if (s.Bind(1, id).Bind(2, tag).Bind(3, nowUnix).Step() == SQLITE_DONE)
      return IssueToken(id);
  }
  return Error{std::string("database: ") + sqlite3_errmsg(db_)};
}

// The condition is spliced into the SQL, so it must be a fixed string, as it is in every call
// here; the value itself is bound. The columns searched are unique, so one step is enough.
std::optional<Account> DevStore::FindWhere(const char* where, const std::string& value) {
  const std::string sql = std::string(kAccountColumns) + where;
  Statement s(db_, sql.c_str());
  if (!s.ok() || s.Bind(1, value).Step() != SQLITE_ROW)
    return std::nullopt;
  Account a;
  a.id = s.Text(0);
  a.tag = s.Int(1);
  a.name = s.Text(2);
  a.avatar = s.Text(3);
  a.activated = s.Int(4) != 0;
  a.medals = ParseStored(s.Text(5));
  a.profile = ParseStored(s.Text(6));
  a.dailyIndex = static_cast<int32_t>(s.Int(7));
  a.dailyLastClaimDay = s.Int(8);
  return a;
}

std::optional<Account> DevStore::FindByToken(const std::string& token) {
  std::lock_guard lock(mutex_);
  return FindWhere("token_hash = ?", TokenHash(token));
}

std::optional<Account> DevStore::FindById(const std::string& id) {
  std::lock_guard lock(mutex_);
  return FindWhere("id = ?", id);
}

Result<std::string> DevStore::SignInExternal(const std::string& subject, int64_t nowUnix) {
  std::lock_guard lock(mutex_);
  // Only the hash of the subject is stored. The prefix keeps it distinct from the hash of a token
  // with the same text.
  const std::string key = TokenHash("external:" + subject);
  if (std::optional<Account> existing = FindWhere("external_subject = ?", key))
    return IssueToken(existing->id);
  const std::string id = RandomHex(12);
  const int64_t tag = static_cast<int64_t>(std::stoull(RandomHex(5), nullptr, 16));
  Statement s(db_, "INSERT INTO accounts (id, tag, external_subject, created) VALUES (?, ?, ?, ?)");
  if (!s.ok() || s.Bind(1, id).Bind(2, tag).Bind(3, key).Bind(4, nowUnix).Step() != SQLITE_DONE)
    return Error{std::string("database: ") + sqlite3_errmsg(db_)};
  return IssueToken(id);
}

// An UPDATE that matches no row still ends in SQLITE_DONE, so Ok does not show that the account
// exists. The same holds for SetActivated and SetMedals.
Status DevStore::SetNameAndAvatar(const std::string& id, const std::string& name,
                                  const std::string& avatar) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "UPDATE accounts SET name = ?, avatar = ? WHERE id = ?");
  if (!s.ok() || s.Bind(1, name).Bind(2, avatar).Bind(3, id).Step() != SQLITE_DONE)
    return Error{std::string("database: ") + sqlite3_errmsg(db_)};
  return Status::Ok();
}

// The lock spans the read and the write, so two merges through this store cannot drop each other's
// keys. False means the merged profile would exceed maxBytes and nothing was stored.
Result<bool> DevStore::MergeProfile(const std::string& id, const Json& set, size_t maxBytes) {
  std::lock_guard lock(mutex_);
  std::optional<Account> account = FindWhere("id = ?", id);
  if (!account)
    return Error{"no account " + id};
  // Only top-level keys are merged: {"a":1,"b":{"x":1}} with {"b":{"y":2}} becomes
  // {"a":1,"b":{"y":2}}. A null value is stored as null and does not remove the key.
  for (const auto& [key, value] : set.items()) account->profile[key] = value;
  const std::string text = platform::DumpCompact(account->profile);
  if (text.size() > maxBytes)
    return false;
  Statement s(db_, "UPDATE accounts SET profile = ? WHERE id = ?");
  if (!s.ok() || s.Bind(1, text).Bind(2, id).Step() != SQLITE_DONE)
    return Error{std::string("database: ") + sqlite3_errmsg(db_)};
  return true;
}

// Returns the zero-based position in the series that was claimed, or -1 when today is already
// claimed. The row stores the position for the next claim.
Result<int32_t> DevStore::ClaimDaily(const std::string& id, int64_t today, int32_t seriesLength) {
  std::lock_guard lock(mutex_);
  std::optional<Account> account = FindWhere("id = ?", id);
  if (!account)
    return Error{"no account " + id};
  if (account->dailyLastClaimDay == today)
    return -1;
  // With a last claim on day 10, a claim on day 11 continues the series and one on day 12 starts
  // again at 0. The -1 of a first claim does not count as a miss.
  const bool missed = account->dailyLastClaimDay >= 0 && account->dailyLastClaimDay < today - 1;
  // The remainder also fits a stored position to a series that has become shorter: 6 in a series
  // of 5 gives 1. At the end of a series of 7, claiming 6 stores 0. The max avoids dividing by
  // zero when the series is empty.
  const int32_t claimed = missed ? 0 : account->dailyIndex % std::max(1, seriesLength);
  Statement s(db_, "UPDATE accounts SET daily_index = ?, daily_last_claim = ? WHERE id = ?");
  if (!s.ok() || s.Bind(1, int64_t{(claimed + 1) % std::max(1, seriesLength)})
                         .Bind(2, today)
                         .Bind(3, id)
                         .Step() != SQLITE_DONE)
    return Error{std::string("database: ") + sqlite3_errmsg(db_)};
  return claimed;
}

Status DevStore::SetActivated(const std::string& id, bool activated) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "UPDATE accounts SET activated = ? WHERE id = ?");
  if (!s.ok() || s.Bind(1, int64_t{activated ? 1 : 0}).Bind(2, id).Step() != SQLITE_DONE)
    return Error{std::string("database: ") + sqlite3_errmsg(db_)};
  return Status::Ok();
}

Status DevStore::SetMedals(const std::string& id, const Json& medals) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "UPDATE accounts SET medals = ? WHERE id = ?");
  if (!s.ok() || s.Bind(1, platform::DumpCompact(medals)).Bind(2, id).Step() != SQLITE_DONE)
    return Error{std::string("database: ") + sqlite3_errmsg(db_)};
  return Status::Ok();
}

Result<int64_t> DevStore::PostScore(const std::string& id, int64_t weekStart, int64_t score) {
  std::lock_guard lock(mutex_);
  // Only a strictly higher score replaces the week's row. An equal one leaves posted alone, so the
  // player keeps the earlier time that decides ties. A skipped update still ends in SQLITE_DONE,
  // hence the second query for the best score.
  Statement s(db_,
              "INSERT INTO scores (account_id, week_start, score, posted) VALUES (?, ?, ?, "
              "strftime('%s','now')) ON CONFLICT (account_id, week_start) DO UPDATE SET "
              "score = excluded.score, posted = excluded.posted WHERE excluded.score > score");
  if (!s.ok() || s.Bind(1, id).Bind(2, weekStart).Bind(3, score).Step() != SQLITE_DONE)
    return Error{std::string("database: ") + sqlite3_errmsg(db_)};
  Statement best(db_, "SELECT score FROM scores WHERE account_id = ? AND week_start = ?");
  if (!best.ok() || best.Bind(1, id).Bind(2, weekStart).Step() != SQLITE_ROW)
    return Error{std::string("database: ") + sqlite3_errmsg(db_)};
  return best.Int(0);
}

std::vector<ScoreRow> DevStore::Board(int64_t weekStart, int limit) {
  std::lock_guard lock(mutex_);
  std::vector<ScoreRow> rows;
  // RankOf repeats this ordering in its own condition; change both together or the ranks will
  // disagree with the board.
  Statement s(db_,
              "SELECT a.id, a.avatar, a.name, s.score FROM scores s JOIN accounts a ON a.id = "
              "s.account_id WHERE s.week_start = ? ORDER BY s.score DESC, s.posted ASC, a.id ASC "
              "LIMIT ?");
  if (!s.ok())
    return rows;
  s.Bind(1, weekStart).Bind(2, int64_t{limit});
  while (s.Step() == SQLITE_ROW) {
    ScoreRow row;
    row.userId = s.Text(0);
    const std::string avatar = s.Text(1);
    // Avatars are stored as text, and atoi turns text without a leading number into 0.
    row.avatar = avatar.empty() ? 0 : std::atoi(avatar.c_str());
    row.name = s.Text(2);
    row.score = s.Int(3);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<std::pair<int32_t, int64_t>> DevStore::RankOf(const std::string& id,
                                                            int64_t weekStart) {
  std::lock_guard lock(mutex_);
  Statement mine(db_, "SELECT score, posted FROM scores WHERE account_id = ? AND week_start = ?");
  if (!mine.ok() || mine.Bind(1, id).Bind(2, weekStart).Step() != SQLITE_ROW)
    return std::nullopt;
  const int64_t score = mine.Int(0);
  const int64_t posted = mine.Int(1);
  // Counts the rows that sort before this one: a higher score, then an earlier post, then a
  // smaller id. With scores of 90, 80 and 80, the later 80 has two rows ahead and gets rank 3.
  Statement ahead(db_,
                  "SELECT COUNT(*) FROM scores WHERE week_start = ? AND (score > ? OR (score = ? "
                  "AND (posted < ? OR (posted = ? AND account_id < ?))))");
  if (!ahead.ok())
    return std::nullopt;
  ahead.Bind(1, weekStart)
      .Bind(2, score)
      .Bind(3, score)
      .Bind(4, posted)
      .Bind(5, posted)
      .Bind(6, id);
  if (ahead.Step() != SQLITE_ROW)
    return std::nullopt;
  return std::make_pair(static_cast<int32_t>(ahead.Int(0) + 1), score);
}

Status DevStore::AddFriendRequest(const std::string& from, const std::string& to, int64_t nowUnix) {
  std::lock_guard lock(mutex_);
  // A repeated request is ignored and keeps its first creation time, yet still returns Ok. The
  // pair is directed, so a request from B to A is a separate row from one from A to B.
  Statement s(db_,
              "INSERT OR IGNORE INTO friend_requests (from_id, to_id, created) VALUES (?, ?, ?)");
  if (!s.ok() || s.Bind(1, from).Bind(2, to).Bind(3, nowUnix).Step() != SQLITE_DONE)
    return Error{std::string("database: ") + sqlite3_errmsg(db_)};
  return Status::Ok();
}

// Returns the count before this claim, so successive calls on one day give 0, 1, 2. No limit is
// applied here; the claim is recorded whatever the count. The lock keeps two callers from reading
// the same number.
Result<int32_t> DevStore::CountAndAddClaim(const std::string& id, const std::string& kind,
                                           int64_t day) {
  std::lock_guard lock(mutex_);
  int32_t before = 0;
  {
    // The inner scope finalizes the read before the write begins. Having no row for the day leaves
    // the count at 0.
    Statement s(db_, "SELECT count FROM claims WHERE account_id = ? AND kind = ? AND day = ?");
    if (s.ok() && s.Bind(1, id).Bind(2, kind).Bind(3, day).Step() == SQLITE_ROW)
      before = static_cast<int32_t>(s.Int(0));
  }
  Statement s(db_,
              "INSERT INTO claims (account_id, kind, day, count) VALUES (?, ?, ?, 1) ON CONFLICT "
              "(account_id, kind, day) DO UPDATE SET count = count + 1");
  if (!s.ok() || s.Bind(1, id).Bind(2, kind).Bind(3, day).Step() != SQLITE_DONE)
    return Error{std::string("database: ") + sqlite3_errmsg(db_)};
  return before;
}

}  // namespace kestrel::devserver

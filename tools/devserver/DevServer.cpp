/*
 * Serves the game's HTTP API for development, backed by a DevStore. Install wraps every /api
 * endpoint so that a request is first recorded, then offered to the injected faults, and after
 * that handled: authorize, check the body, call the store, answer in JSON. The helpers that can
 * refuse a request write the error answer themselves and return empty, so a handler simply
 * returns. mutex_ guards the configuration, clock offset, faults and request record. Config() and
 * NowMs() take that lock themselves, so they are called with it released. The optional /dev routes
 * change this shared state while the server runs.
 */
#include "tools/devserver/DevServer.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>

#include "platform/base/DateTime.h"
#include "platform/base/TextFormat.h"
#include "tools/devserver/RequestChecks.h"

namespace kestrel::devserver {
namespace {

using platform::Json;

// 24 x 60 x 60 x 1000 milliseconds. Days and weeks are cut in UTC, so a day has the same length
// all year.
constexpr int64_t kDayMs = 86'400'000;
constexpr size_t kSeenLimit = 500;
// Marks an answer whose request is already in the development record.
constexpr const char* kRecordedHeader = "X-Kestrel-Recorded";

void Reply(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(platform::DumpCompact(body), "application/json");
}

// Gives errors one shape, {"error": message}. It just fills in the answer; the caller still has to
// return.
void Fail(httplib::Response& res, int status, const std::string& message) {
  Reply(res, status, Json{{"error", message}});
}

// The request body as a JSON object; an empty body counts as {}. On failure a 400 has been set.
std::optional<Json> BodyObject(const httplib::Request& req, httplib::Response& res) {
  // Size is tested first and answered with 413, so the passes over the text below work on a
  // bounded length.
  if (req.body.size() > kMaxBodyBytes) {
    Fail(res, 413, "request body: larger than " + std::to_string(kMaxBodyBytes) + " bytes");
    return std::nullopt;
  }
  // Blank space alone counts as empty too, so endpoints that need no input accept a bare POST.
  if (platform::Trim(req.body).empty())
    return Json::object();
  // The parser descends once per level of nesting; a body nested thousands deep must never
  // reach it.
  if (NestsDeeperThan(req.body, kMaxJsonDepth)) {
    Fail(res, 400, "request body: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return std::nullopt;
  }
  auto parsed = platform::ParseJson(req.body, "request body");
  if (!parsed) {
    Fail(res, 400, parsed.error().message);
    return std::nullopt;
  }
  // Text such as [1] or 5 parses well but has no members to look up.
  if (!parsed->is_object()) {
    Fail(res, 400, "request body: a JSON object is expected");
    return std::nullopt;
  }
  return *parsed;
}

// Takes JSON integers alone: 5 passes, while 5.0, "5" and true give nullopt. A missing key gives
// nullopt as well, so callers cannot tell the two apart and word their message for both.
std::optional<int64_t> StrictInt(const Json& obj, std::string_view key) {
  const Json* v = platform::JsonMember(obj, key);
  if (v == nullptr || !v->is_number_integer())
    return std::nullopt;
  // An unsigned number past the signed range would wrap to a negative one.
  if (v->is_number_unsigned() && v->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    return std::nullopt;
  return v->get<int64_t>();
}

// Both ends of the range are included. Asked before a 64-bit value is narrowed to 32 bits.
bool IsInt32(int64_t v) {
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Accepts "1" to "9999". A leading zero is refused, so "0" is no level and "07" cannot become a
// second key beside "7".
bool IsLevelKey(const std::string& key) {
  if (key.empty() || key.size() > 4 || key[0] == '0')
    return false;
  for (char c : key)
    if (c < '0' || c > '9')
      return false;
  return true;
}

// The integer members of a stored profile and the values the game can hold in them.
struct IntegerMember {
  const char* key;
  // Both bounds are allowed values, so energy 0 and 99 pass and 100 is refused.
  int64_t min;
  int64_t max;
};
// Keys are compared letter by letter, so unusual spellings such as "largGun" and "Quality" are
// part of the interface and have to stay as they are.
constexpr IntegerMember kProfileIntegers[] = {
    {"level", 0, 999},   {"cash", 0, INT32_MAX}, {"gold", 0, INT32_MAX}, {"energy", 0, 99},
    {"smallGun", 1, 99}, {"mediumGun", 0, 99},   {"largGun", 0, 99},     {"Quality", 0, 3},
};
// Limits the text before it is given to the date parser.
constexpr size_t kMaxDateTimeText = 64;

// Walks configs.rewards.series.days and gives up quietly where a step is missing. The result is at
// least 1, which the daily bonus relies on because it uses the length as a divisor.
int SeriesLength(const Json& config) {
  const Json* days = nullptr;
  if (const Json* configs = platform::JsonMember(config, "configs"))
    if (const Json* rewards = platform::JsonMember(*configs, "rewards"))
      if (const Json* series = platform::JsonMember(*rewards, "series"))
        days = platform::JsonMember(*series, "days");
  return days != nullptr && days->is_array() && !days->empty() ? static_cast<int>(days->size()) : 1;
}

// Ranks count from 1 while the array counts from 0, so rank 1 reads prizes[0]. A rank outside the
// list, or a configuration without prizes, is worth 0.
int64_t PrizeCash(const Json& config, int32_t rank) {
  const Json* prizes = nullptr;
  if (const Json* configs = platform::JsonMember(config, "configs"))
    if (const Json* boards = platform::JsonMember(*configs, "leaderboards"))
      if (const Json* weekly = platform::JsonMember(*boards, "weekly"))
        prizes = platform::JsonMember(*weekly, "prizes");
  if (prizes == nullptr || !prizes->is_array() || rank < 1 ||
      rank > static_cast<int32_t>(prizes->size()))
    return 0;
  return platform::JsonInt64((*prizes)[rank - 1], "cash").value_or(0);
}

}  // namespace

int64_t DayNumber(int64_t unixMs) {
  // Rounds down on both sides of 1970. Plain division rounds towards zero and would put -1 ms into
  // day 0; here it gives -((1 + 86399999) / 86400000) = -1.
  return unixMs >= 0 ? unixMs / kDayMs : -((-unixMs + kDayMs - 1) / kDayMs);
}

int64_t WeekStartMs(int64_t unixMs) {
  // 1970-01-01 was a Thursday: day 4 of a week that starts on Monday, day -3.
  const int64_t day = DayNumber(unixMs);
  // Day 0 gives 3, so its week began on day -3, and day 4 gives 0. The second + 7 and % 7 are for
  // earlier dates, where % yields a negative: day -4 gives -1, then 6, and the Monday is day -10.
  const int64_t sinceMonday = ((day + 3) % 7 + 7) % 7;
  return (day - sinceMonday) * kDayMs;
}

std::string IsoUtc(int64_t unixMs) {
  // A time that DateTime cannot represent becomes an empty text and not an error.
  auto t = platform::DateTime::FromUnixMilliseconds(unixMs);
  return t ? t->WithKind(platform::DateTimeKind::Utc).ToRoundTripString() : std::string();
}

// The configuration is taken as it is, without a check. The handlers index "configs" directly, so
// it should have passed ValidateConfig first.
DevServer::DevServer(DevStore& store, Json config, DevServerOptions options)
    : store_(store), options_(options), config_(std::move(config)) {}

// Checks just the outer shape: "configs" must be there as an object, "launch" may be absent.
// Members further down are not looked at, which is why SeriesLength and PrizeCash test each step
// themselves.
platform::Status DevServer::ValidateConfig(const Json& config) {
  if (!config.is_object())
    return platform::Error{"configuration: a JSON object is expected"};
  const Json* configs = platform::JsonMember(config, "configs");
  if (configs == nullptr || !configs->is_object())
    return platform::Error{"configuration: \"configs\" must be an object of served keys"};
  if (const Json* launch = platform::JsonMember(config, "launch");
      launch != nullptr && !launch->is_object())
    return platform::Error{"configuration: \"launch\" must be an object"};
  return platform::Status::Ok();
}

// Returns a copy, so a handler that keeps it sees one consistent configuration even if PUT
// /dev/config replaces it meanwhile.
Json DevServer::Config() const {
  std::lock_guard lock(mutex_);
  return config_;
}

// The offset set through /dev/clock moves all that is computed from this time together: bonus
// days, score weeks, countdowns and the time the game is told.
int64_t DevServer::NowMs() const {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::lock_guard lock(mutex_);
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + clockOffsetMs_;
}

std::optional<Account> DevServer::Authorize(const httplib::Request& req, httplib::Response& res) {
  const std::string header = req.get_header_value("Authorization");
  constexpr std::string_view kBearer = "Bearer ";
  // The length test demands at least one character after "Bearer ". A missing header, another
  // scheme and an unknown token all end in the same 401.
  if (header.size() > kBearer.size() && header.compare(0, kBearer.size(), kBearer) == 0) {
    if (std::optional<Account> account = store_.FindByToken(header.substr(kBearer.size())))
      return account;
  }
  Fail(res, 401, "missing or unknown token");
  return std::nullopt;
}

void DevServer::Record(const httplib::Request& req, httplib::Response& res) {
  // Set before the early return below, so it means "already handled here" even when nothing is
  // stored. The error handler looks for it to avoid a second entry.
  res.set_header(kRecordedHeader, "1");
  // Without the dev routes nobody could read the record, and leaving out /dev/ requests keeps a
  // test that reads the record from filling it.
  if (!options_.devAdmin || req.path.rfind("/dev/", 0) == 0)
    return;
  // Notes whether an Authorization header was sent, but not the token in it.
  Seen seen{req.method, req.path, req.target, {}, req.has_header("Authorization"), {}};
  if (const size_t q = req.target.find('?'); q != std::string::npos)
    seen.query = req.target.substr(q + 1);
  if (req.path != "/api/google/authenticate")  // carries an identity token
    seen.body = req.body;
  std::lock_guard lock(mutex_);
  seen_.push_back(std::move(seen));
  // Each call adds one entry, so dropping one from the front is enough to hold the limit and keep
  // the newest.
  if (seen_.size() > kSeenLimit)
    seen_.pop_front();
}

// Returns true when a fault has given the answer, in which case the caller must not run the
// endpoint.
bool DevServer::PreRoute(const httplib::Request& req, httplib::Response& res) {
  // The fault is copied out under the lock, since its entry may be erased and the delay below must
  // not hold up other requests that need the lock.
  std::optional<Fault> fault;
  {
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
      // An empty method matches every method. The first match in the order of adding wins, and the
      // rest wait their turn.
      if (it->path == req.path && (it->method.empty() || it->method == req.method)) {
        fault = *it;
        // A fault with times 2 goes 2, 1, 0 and is erased on its second use. With 0 or less it is
        // not counted down and stays until the faults are cleared.
        if (it->times > 0 && --it->times == 0)
          faults_.erase(it);
        // Needed after the erase, which leaves the iterator invalid, and it also limits a request
        // to one fault.
        break;
      }
    }
  }
  if (!fault)
    return false;
  if (fault->delayMs > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(fault->delayMs));
  // Status 0 means a delay alone: the request was held up and now goes on to its real endpoint.
  if (fault->status == 0)
    return false;
  res.status = fault->status;
  // The body goes out exactly as given, so a fault can also send text that is not valid JSON.
  res.set_content(fault->body, "application/json");
  return true;
}

void DevServer::Launch(const httplib::Request& req, httplib::Response& res) {
  std::optional<Json> body = BodyObject(req, res);
  if (!body)
    return;
  const std::optional<std::string> market = platform::JsonString(*body, "market");
  const std::optional<int64_t> version = StrictInt(*body, "version");
  if (!market || (*market != "bazaar" && *market != "myket" && *market != "google")) {
    Fail(res, 400, "\"market\" must be \"bazaar\", \"myket\" or \"google\"");
    return;
  }
  if (!version) {
    Fail(res, 400, "\"version\" must be an integer");
    return;
  }
  const Json config = Config();
  // "launch" is optional; with an empty object each value below falls back to its default.
  const Json launch = config.contains("launch") ? config["launch"] : Json::object();
  const int64_t minVersion = platform::JsonInt64(launch, "minVersion").value_or(0);
  // With minVersion 12, version 11 is outdated and 12 is not. Without a currentVersion the
  // caller's own version is returned, so no update is announced.
  Json answer{
      {"maintenance", platform::JsonBool(launch, "maintenance").value_or(false)},
      {"outdated", *version < minVersion},
      {"httpTimeout", platform::JsonInt(launch, "httpTimeout").value_or(5000)},
      {"httpRetryLimit", platform::JsonInt(launch, "httpRetryLimit").value_or(3)},
      {"currentVersion", platform::JsonInt64(launch, "currentVersion").value_or(*version)},
  };
  // Last week's result of a signed-in player who placed in the prizes.
  const std::string header = req.get_header_value("Authorization");
  // Signing in is optional here. An unknown token just leaves out the weekly result and does not
  // fail the launch with a 401.
  if (header.rfind("Bearer ", 0) == 0) {
    if (std::optional<Account> account = store_.FindByToken(header.substr(7))) {
      // The Monday that began the week before the current one. Scores are filed under such week
      // starts, so the value has to match exactly.
      const int64_t lastWeek = WeekStartMs(NowMs()) - 7 * kDayMs;
      // The pair holds the rank first and the score second.
      if (auto rank = store_.RankOf(account->id, lastWeek); rank && rank->first <= 3) {
        // The client reads this array by position: week start, id, name, score, rank, prize cash.
        answer["wonWeek"] = Json::array({IsoUtc(lastWeek), account->id, account->name, rank->second,
                                         rank->first, PrizeCash(config, rank->first)});
      }
    }
  }
  Reply(res, 200, answer);
}

void DevServer::Register(const httplib::Request& req, httplib::Response& res) {
  // The content is not used, but a body that is not a JSON object is still refused.
  if (!BodyObject(req, res))
    return;
  // The store is given seconds here, while NowMs() counts milliseconds.
  auto token = store_.RegisterGuest(NowMs() / 1000);
  if (!token) {
    Fail(res, 500, token.error().message);
    return;
  }
  Reply(res, 200, Json{{"id_token", *token}});
}

void DevServer::ConfigSubtree(const httplib::Request& req, httplib::Response& res) {
  if (!req.has_param("keys")) {
    Fail(res, 400, "the query needs \"keys\", a comma-separated list");
    return;
  }
  const Json config = Config();
  const Json& configs = config["configs"];
  Json answer = Json::object();
  // One unknown key fails the whole request. The answer is sent after the loop, so no partial
  // result goes out.
  for (const std::string& key : platform::Split(req.get_param_value("keys"), ',')) {
    const Json* value = platform::JsonMember(configs, key);
    if (value == nullptr) {
      Fail(res, 400, "unknown configuration key \"" + key + "\"");
      return;
    }
    answer[key] = *value;
  }
  Reply(res, 200, answer);
}

void DevServer::GetAccount(const httplib::Request& req, httplib::Response& res) {
  std::optional<Account> a = Authorize(req, res);
  if (!a)
    return;
  // The avatar is a text here, empty when none is chosen, and the medals are wrapped in an "items"
  // member.
  Reply(res, 200,
        Json{{"activated", a->activated},
             {"id", a->id},
             {"tag", a->tag},
             {"name", a->name},
             {"avatar", a->avatar},
             {"medal", Json{{"items", a->medals}}}});
}

void DevServer::PostAccount(const httplib::Request& req, httplib::Response& res) {
  std::optional<Account> a = Authorize(req, res);
  if (!a)
    return;
  std::optional<Json> body = BodyObject(req, res);
  if (!body)
    return;
  // Both members are read and checked before the single store call, so a refused request changes
  // nothing.
  const std::optional<std::string> name = platform::JsonString(*body, "name");
  const std::optional<int64_t> avatar = StrictInt(*body, "avatar");
  if (!name) {
    Fail(res, 400, "\"name\" must be a text");
    return;
  }
  if (std::optional<std::string> problem = NameProblem(*name)) {
    Fail(res, 400, "\"name\" " + *problem);
    return;
  }
  // -1 is the game's "no avatar chosen" (a new player's); stored as the empty text, which is
  // how the account answer says none.
  if (!avatar || *avatar < -1 || *avatar > 32767) {
    Fail(res, 400, "\"avatar\" must be -1 (none) or an integer in 0..32767");
    return;
  }
  const std::string storedAvatar = *avatar < 0 ? std::string() : std::to_string(*avatar);
  if (auto s = store_.SetNameAndAvatar(a->id, *name, storedAvatar); !s) {
    Fail(res, 500, s.error().message);
    return;
  }
  // Echoes the number that was sent, so "none" comes back as -1 although it is stored as an empty
  // text.
  Reply(res, 200, Json{{"name", *name}, {"avatar", *avatar}});
}

void DevServer::GetProfile(const httplib::Request& req, httplib::Response& res) {
  if (std::optional<Account> a = Authorize(req, res))
    Reply(res, 200, a->profile);
}

// Merges the members under "set" into the stored profile. All of them are checked before the one
// call to the store, so a single bad member leaves the profile as it was.
void DevServer::PatchProfile(const httplib::Request& req, httplib::Response& res) {
  std::optional<Account> a = Authorize(req, res);
  if (!a)
    return;
  std::optional<Json> body = BodyObject(req, res);
  if (!body)
    return;
  const Json* set = platform::JsonMember(*body, "set");
  if (set == nullptr || !set->is_object()) {
    Fail(res, 400, "\"set\" must be an object of profile members");
    return;
  }
  for (const auto& [key, value] : set->items()) {
    const std::string field = "\"set\".\"" + key + "\"";
    bool known = false;
    for (const IntegerMember& m : kProfileIntegers) {
      if (key != m.key)
        continue;
      known = true;
      // Looked up again through StrictInt, so 5.0 and "5" are refused just as in the other
      // endpoints.
      const std::optional<int64_t> v = StrictInt(*set, key);
      if (!v || *v < m.min || *v > m.max) {
        Fail(res, 400,
             field + " must be an integer in " + std::to_string(m.min) + ".." +
                 std::to_string(m.max));
        return;
      }
    }
    if (key == "lastGame") {
      known = true;
      // The length is tested before the parser runs, and the type before both, because get_ref
      // needs a string.
      if (!value.is_string() || value.get_ref<const std::string&>().size() > kMaxDateTimeText ||
          !platform::DateTime::Parse(value.get<std::string>())) {
        Fail(res, 400, field + " must be an ISO 8601 date-time text");
        return;
      }
    } else if (IsLevelKey(key)) {
      known = true;
      // The missions of a level are stored as sent; just the JSON type is checked, so numbers,
      // booleans and null are refused.
      if (!value.is_string() && !value.is_object() && !value.is_array()) {
        Fail(res, 400, field + " (missions) must be a text, an object or an array");
        return;
      }
    }
    // Unknown names are an error, so a misspelt member is reported instead of being stored without
    // effect.
    if (!known) {
      Fail(res, 400, "unknown profile member " + field);
      return;
    }
  }
  auto stored = store_.MergeProfile(a->id, *set, kMaxProfileBytes);
  if (!stored) {
    Fail(res, 500, stored.error().message);
    return;
  }
  // The result has two layers: an error means that the store failed, while a false value means
  // that the merged profile would pass the size limit.
  if (!*stored) {
    Fail(res, 413,
         "the stored profile would be larger than " + std::to_string(kMaxProfileBytes) +
             " bytes; nothing was changed");
    return;
  }
  // Counts the members sent, whether or not their values differ from the stored ones.
  Reply(res, 200, Json{{"updated", set->size()}});
}

void DevServer::Time(const httplib::Request&, httplib::Response& res) {
  // Needs no token. The time includes the offset, so the client follows a shifted clock.
  Reply(res, 200, Json{{"time", IsoUtc(NowMs())}});
}

// Tells what a claim would give now, without changing anything in the store.
void DevServer::DailyClaimed(const httplib::Request& req, httplib::Response& res) {
  std::optional<Account> a = Authorize(req, res);
  if (!a)
    return;
  const int64_t now = NowMs();
  const int64_t today = DayNumber(now);
  const bool cooldown = a->dailyLastClaimDay == today;
  // A gap of a whole day restarts the series. On day 100 a last claim on day 99 goes on, and one
  // on day 98 starts again at 0. A negative day means there was no claim yet, which is not a miss.
  const bool missed = a->dailyLastClaimDay >= 0 && a->dailyLastClaimDay < today - 1;
  // The remainder keeps the index inside a series that may have become shorter: a stored 6 in a
  // series of 5 days becomes 1.
  const int32_t index = missed ? 0 : a->dailyIndex % SeriesLength(Config());
  // ttl is the number of milliseconds to the next UTC midnight, or 0 when a claim is open.
  Reply(res, 200,
        Json{{"index", index},
             {"cooldown", cooldown},
             {"ttl", cooldown ? (today + 1) * kDayMs - now : 0}});
}

void DevServer::DailyClaim(const httplib::Request& req, httplib::Response& res) {
  std::optional<Account> a = Authorize(req, res);
  if (!a || !BodyObject(req, res))
    return;
  const int64_t now = NowMs();
  const int64_t today = DayNumber(now);
  const Json config = Config();
  // The store decides whether today is still open and returns the index claimed, or a negative
  // number when today's bonus is gone.
  auto claimed = store_.ClaimDaily(a->id, today, SeriesLength(config));
  if (!claimed) {
    Fail(res, 500, claimed.error().message);
    return;
  }
  if (*claimed < 0) {
    Fail(res, 409, "the daily bonus was already claimed today");
    return;
  }
  // After the last day the series starts over: index 6 of 7 leads to (6 + 1) % 7 = 0.
  const int32_t next = (*claimed + 1) % SeriesLength(config);
  Json answer{{"claimed", *claimed},
              {"index", next},
              {"cooldown", true},
              {"ttl", (today + 1) * kDayMs - now}};
  const Json& days = config["configs"]["rewards"]["series"]["days"];
  if (days.is_array() && *claimed < static_cast<int32_t>(days.size()))
    answer["reward"] = days[*claimed];
  Reply(res, 200, answer);
}

void DevServer::AdClaim(const httplib::Request& req, httplib::Response& res,
                        const std::string& kind) {
  std::optional<Account> a = Authorize(req, res);
  if (!a || !BodyObject(req, res))
    return;
  const int limit = platform::JsonInt(Config(), "adClaimsPerDay").value_or(20);
  // Returns the number of claims made today before this one, separately for each kind.
  auto before = store_.CountAndAddClaim(a->id, kind, DayNumber(NowMs()));
  if (!before) {
    Fail(res, 500, before.error().message);
    return;
  }
  // With a limit of 20, a count of 19 passes and is answered as number 20, while a count of 20 is
  // refused.
  if (*before >= limit) {
    Fail(res, 409, "the " + kind + " claims of today are used up");
    return;
  }
  Reply(res, 200, Json{{"claimed", kind}, {"today", *before + 1}, {"limit", limit}});
}

void DevServer::PostScore(const httplib::Request& req, httplib::Response& res) {
  std::optional<Account> a = Authorize(req, res);
  if (!a)
    return;
  std::optional<Json> body = BodyObject(req, res);
  if (!body)
    return;
  const std::optional<int64_t> score = StrictInt(*body, "score");
  // Since the value is known to be non-negative, IsInt32 in effect tests the upper end.
  if (!score || *score < 0 || !IsInt32(*score)) {
    Fail(res, 400, "\"score\" must be a non-negative 32-bit integer");
    return;
  }
  // The score is filed under the start of the current week, so a new board begins by itself on
  // Monday at 00:00 UTC.
  auto best = store_.PostScore(a->id, WeekStartMs(NowMs()), *score);
  if (!best) {
    Fail(res, 500, best.error().message);
    return;
  }
  Reply(res, 200, Json{{"score", *score}, {"best", *best}});
}

void DevServer::Leaderboard(const httplib::Request& req, httplib::Response& res) {
  std::optional<Account> a = Authorize(req, res);
  if (!a)
    return;
  const int64_t week = WeekStartMs(NowMs());
  // The configured size is forced into 1..500, so a zero or a huge number in the configuration
  // still gives a usable board.
  const int limit = std::clamp(platform::JsonInt(Config(), "leaderboardSize").value_or(50), 1, 500);
  Json board = Json::array();
  for (const ScoreRow& row : store_.Board(week, limit))
    board.push_back(Json::array({row.userId, row.avatar, row.name, row.score}));
  // Stays an empty array for a player without a score this week.
  Json me = Json::array();
  if (auto rank = store_.RankOf(a->id, week)) {
    const int32_t avatar = a->avatar.empty() ? 0 : std::atoi(a->avatar.c_str());
    // Same column order as a board row, id, avatar, name, score, with the rank added at the end. A
    // player without an avatar is shown as 0.
    me = Json::array({a->id, avatar, a->name, rank->second, rank->first});
  }
  // The reset is the start of the next week, seven days after this week's Monday.
  Reply(res, 200, Json{{"board", board}, {"reset", IsoUtc(week + 7 * kDayMs)}, {"me", me}});
}

void DevServer::News(const httplib::Request& req, httplib::Response& res) {
  if (!Authorize(req, res))
    return;
  const Json config = Config();
  // A configuration without "news" gives an empty list in the usual shape, so the client needs no
  // special case.
  Reply(res, 200, config.contains("news") ? config["news"] : Json{{"items", Json::array()}});
}

void DevServer::FriendRequest(const httplib::Request& req, httplib::Response& res) {
  std::optional<Account> a = Authorize(req, res);
  if (!a || !BodyObject(req, res))
    return;
  // The text captured by the route pattern, the part of the path between "users/" and "/send".
  const std::string target = req.matches[1];
  if (target == a->id) {
    Fail(res, 400, "a player cannot befriend themselves");
    return;
  }
  // Looked up first, so that an unknown player is a 404 and a failing store a 500.
  if (!store_.FindById(target)) {
    Fail(res, 404, "no player with that id");
    return;
  }
  if (auto s = store_.AddFriendRequest(a->id, target, NowMs() / 1000); !s) {
    Fail(res, 500, s.error().message);
    return;
  }
  Reply(res, 200, Json{{"sent", true}, {"to", target}});
}

void DevServer::ExternalSignIn(const httplib::Request& req, httplib::Response& res) {
  std::optional<Json> body = BodyObject(req, res);
  if (!body)
    return;
  const std::optional<std::string> idToken = platform::JsonString(*body, "idToken");
  if (!idToken || idToken->empty() || idToken->size() > kMaxIdTokenBytes) {
    Fail(res, 400,
         "\"idToken\" must be a non-empty text of at most " + std::to_string(kMaxIdTokenBytes) +
             " bytes");
    return;
  }
  // Development only: the identity token is not verified with its issuer; the same token text
  // always signs in to the same account.
  auto token = store_.SignInExternal(*idToken, NowMs() / 1000);
  if (!token) {
    Fail(res, 500, token.error().message);
    return;
  }
  // The token is called "token" here but "id_token" in the answer to a registration; clients
  // depend on the difference.
  Reply(res, 200, Json{{"token", *token}});
}

// Sets up the handlers, limits and routes on the given server. The stored lambdas keep this
// pointer, so the DevServer has to outlive the server's use of them.
void DevServer::Install(httplib::Server& server) {
  using httplib::Request;
  using httplib::Response;
  // Answers nobody else filled: no route matched (recorded here, routed requests are recorded
  // by their endpoint) or the server refused the request.
  server.set_error_handler([this](const Request& req, Response& res) {
    // The server calls this for error answers from the endpoints too, and those already have a
    // body that must be kept. An injected error fault with an empty body does get the general
    // text.
    if (res.body.empty()) {
      if (!res.has_header(kRecordedHeader))
        Record(req, res);
      Fail(res, res.status,
           res.status == 404 ? "no such endpoint"
           : res.status == 413
               ? "request body: larger than " + std::to_string(kMaxBodyBytes) + " bytes"
           : res.status == 414
               ? "request target: longer than " + std::to_string(kMaxTargetBytes) + " bytes"
               : std::string("request not served"));
    }
  });
  // Limits on what a request may carry, checked before any endpoint sees it.
  server.set_payload_max_length(kMaxBodyBytes);
  // Handled ends the request here, before routing and before Record, with the answer just written.
  // The payload limit above is enforced by the server itself.
  server.set_pre_routing_handler([](const Request& req, Response& res) {
    if (req.target.size() > kMaxTargetBytes) {
      Fail(res, 414, "request target: longer than " + std::to_string(kMaxTargetBytes) + " bytes");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.headers.size() > kMaxHeaderCount) {
      Fail(res, 431, "request headers: more than " + std::to_string(kMaxHeaderCount));
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_exception_handler([](const Request&, Response& res, std::exception_ptr e) {
    std::string what = "internal error";
    // An exception_ptr can be read just by throwing it again. Anything that is not a
    // std::exception keeps the general text.
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      what = ex.what();
    } catch (...) {
    }
    Fail(res, 500, what);
  });
  // Small answers go out at once instead of waiting on the peer's delayed acknowledgement.
  server.set_tcp_nodelay(true);
  if (options_.logRequests) {
    server.set_logger([](const Request& req, const Response& res) {
      std::printf("%s %s %d\n", req.method.c_str(), req.path.c_str(), res.status);
      // Flushed line by line, so the log shows up at once when the output goes to a pipe or a
      // file.
      std::fflush(stdout);
    });
  }
  // Every endpoint is recorded before it answers, then passes the injected faults.
  auto bind = [this](void (DevServer::*handler)(const Request&, Response&)) {
    // Both values are captured by copy, because the returned lambda lives on in the server long
    // after bind itself is gone.
    return [this, handler](const Request& req, Response& res) {
      Record(req, res);
      if (!PreRoute(req, res))
        (this->*handler)(req, res);
    };
  };
  server.Post("/api/launch", bind(&DevServer::Launch));
  server.Post("/api/register", bind(&DevServer::Register));
  server.Get("/api/configs/subtree", bind(&DevServer::ConfigSubtree));
  server.Get("/api/account", bind(&DevServer::GetAccount));
  server.Post("/api/account", bind(&DevServer::PostAccount));
  server.Get("/api/profile", bind(&DevServer::GetProfile));
  server.Patch("/api/profile", bind(&DevServer::PatchProfile));
  server.Get("/api/time", bind(&DevServer::Time));
  server.Get("/api/daily-bonus/series/claimed", bind(&DevServer::DailyClaimed));
  server.Post("/api/daily-bonus/series/claim", bind(&DevServer::DailyClaim));
  // AdClaim takes the kind as an extra argument, so bind does not fit and its two steps are
  // repeated here. Capturing the pointer is enough, since it points to a string literal.
  for (const char* kind : {"endGame", "bundle", "banner"}) {
    server.Post(std::string("/api/daily-bonus/ads/") + kind + "/claim",
                [this, kind](const Request& req, Response& res) {
                  Record(req, res);
                  if (!PreRoute(req, res))
                    AdClaim(req, res, kind);
                });
  }
  server.Post("/api/leaderboards/weekly/score", bind(&DevServer::PostScore));
  server.Get("/api/leaderboard/weekly/compound", bind(&DevServer::Leaderboard));
  server.Get("/api/news/current", bind(&DevServer::News));
  server.Post(R"(/api/friendships/requests/users/([^/]+)/send)", bind(&DevServer::FriendRequest));
  server.Post("/api/google/authenticate", bind(&DevServer::ExternalSignIn));
  if (options_.devAdmin)
    InstallDevRoutes(server);
}

// These routes are registered directly, without bind, so they pass neither Record nor the faults,
// and a fault cannot block the route that removes it.
void DevServer::InstallDevRoutes(httplib::Server& server) {
  using httplib::Request;
  using httplib::Response;
  server.Post("/dev/clock", [this](const Request& req, Response& res) {
    std::optional<Json> body = BodyObject(req, res);
    if (!body)
      return;
    const std::optional<int64_t> offset = StrictInt(*body, "offsetSeconds");
    // A hundred years of 366 days is 3,162,240,000 seconds, which needs 64 bits and still fits
    // easily after the change to milliseconds.
    constexpr int64_t kCentury = 100LL * 366 * 86400;
    if (!offset || *offset < -kCentury || *offset > kCentury) {
      Fail(res, 400, "\"offsetSeconds\" must be an integer within a hundred years");
      return;
    }
    {
      // The inner block releases the lock before NowMs() below takes it again. The new offset
      // replaces the old one and is not added to it, so 0 restores the real time.
      std::lock_guard lock(mutex_);
      clockOffsetMs_ = *offset * 1000;
    }
    Reply(res, 200, Json{{"time", IsoUtc(NowMs())}});
  });
  server.Post("/dev/faults", [this](const Request& req, Response& res) {
    std::optional<Json> body = BodyObject(req, res);
    if (!body)
      return;
    Fault fault;
    fault.method = platform::JsonString(*body, "method").value_or("");
    fault.path = platform::JsonString(*body, "path").value_or("");
    fault.status = platform::JsonInt(*body, "status").value_or(0);
    fault.body = platform::JsonString(*body, "body").value_or("");
    // At most 30 seconds, as the delay keeps one of the server's threads asleep.
    fault.delayMs = std::clamp(platform::JsonInt(*body, "delayMs").value_or(0), 0, 30000);
    fault.times = platform::JsonInt(*body, "times").value_or(1);
    // A fault with neither a status nor a delay would match requests without any effect, so it is
    // refused.
    if (fault.path.empty() || fault.path[0] != '/' || (fault.status == 0 && fault.delayMs == 0)) {
      Fail(res, 400, "a fault needs \"path\" (from \"/\") and a \"status\" or a \"delayMs\"");
      return;
    }
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
    // The number of faults now waiting, with the new one included.
    Reply(res, 200, Json{{"faults", faults_.size()}});
  });
  server.Delete("/dev/faults", [this](const Request&, Response& res) {
    std::lock_guard lock(mutex_);
    faults_.clear();
    Reply(res, 200, Json{{"faults", 0}});
  });
  server.Put("/dev/config", [this](const Request& req, Response& res) {
    std::optional<Json> body = BodyObject(req, res);
    if (!body)
      return;
    // Checked before the swap, so a refused configuration leaves the current one in use.
    if (auto s = ValidateConfig(*body); !s) {
      Fail(res, 400, s.error().message);
      return;
    }
    std::lock_guard lock(mutex_);
    // Replaces the whole configuration; members missing from the new one are gone, not kept from
    // the old.
    config_ = std::move(*body);
    Reply(res, 200, Json{{"replaced", true}});
  });
  server.Get("/dev/requests", [this](const Request&, Response& res) {
    Json list = Json::array();
    std::lock_guard lock(mutex_);
    // Oldest first, in the order in which the requests were recorded.
    for (const Seen& s : seen_)
      list.push_back(Json{{"method", s.method},
                          {"path", s.path},
                          {"target", s.target},
                          {"query", s.query},
                          {"authorized", s.authorized},
                          {"body", s.body}});
    Reply(res, 200, Json{{"requests", list}});
  });
  server.Delete("/dev/requests", [this](const Request&, Response& res) {
    std::lock_guard lock(mutex_);
    seen_.clear();
    Reply(res, 200, Json{{"requests", Json::array()}});
  });
  server.Get(R"(/dev/accounts/([^/]+))", [this](const Request& req, Response& res) {
    std::optional<Account> a = store_.FindById(req.matches[1]);
    if (!a) {
      Fail(res, 404, "no player with that id");
      return;
    }
    // Shows the stored values as they are: dailyIndex is not yet reduced to the series length, as
    // the bonus endpoints do.
    Reply(res, 200,
          Json{{"id", a->id},
               {"tag", a->tag},
               {"name", a->name},
               {"avatar", a->avatar},
               {"activated", a->activated},
               {"medals", a->medals},
               {"profile", a->profile},
               {"dailyIndex", a->dailyIndex},
               {"dailyLastClaimDay", a->dailyLastClaimDay}});
  });
  server.Post(R"(/dev/accounts/([^/]+)/activated)", [this](const Request& req, Response& res) {
    std::optional<Json> body = BodyObject(req, res);
    if (!body)
      return;
    const std::optional<bool> activated = platform::JsonBool(*body, "activated");
    if (!activated) {
      Fail(res, 400, "\"activated\" must be a boolean");
      return;
    }
    // The lookup separates an unknown player, 404, from a failure to store, 500.
    if (!store_.FindById(req.matches[1])) {
      Fail(res, 404, "no player with that id");
      return;
    }
    if (auto s = store_.SetActivated(req.matches[1], *activated); !s) {
      Fail(res, 500, s.error().message);
      return;
    }
    Reply(res, 200, Json{{"activated", *activated}});
  });
  server.Post(R"(/dev/accounts/([^/]+)/medals)", [this](const Request& req, Response& res) {
    std::optional<Json> body = BodyObject(req, res);
    if (!body)
      return;
    if (!store_.FindById(req.matches[1])) {
      Fail(res, 404, "no player with that id");
      return;
    }
    // The whole body is handed over as the medals, so there is no outer member to unwrap; GET
    // /api/account returns them under medal.items.
    if (auto s = store_.SetMedals(req.matches[1], *body); !s) {
      Fail(res, 500, s.error().message);
      return;
    }
    Reply(res, 200, Json{{"medals", *body}});
  });
}

}  // namespace kestrel::devserver

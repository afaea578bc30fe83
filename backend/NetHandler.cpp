/*
 * Carries out the game's exchange with the backend: start-up, account, progress uploads, claims,
 * time and leaderboard. Start-up runs once in "Loading" and goes from the launch answer, through
 * registration when no token is stored, to the configuration; each answer's handler begins the
 * next step. In the migration case, account, daily state, profile and configuration each set a
 * ready flag, and the local save is written when all four are set. Requests pass through Send,
 * which needs the client made by SetHttpeClient. Failures that block start-up end in
 * OpenErrorconnection, which tries a local save before it shows the network panel.
 */
#include "backend/NetHandler.h"

#include <algorithm>
#include <optional>

#include "backend/BackendScreens.h"
#include "backend/BackendSettings.h"
#include "backend/Base36.h"
#include "backend/ServerDates.h"
#include "cards/CardDatabase.h"
#include "cards/ServerCardContent.h"
#include "persistence/OfflineSaveSystem.h"
#include "platform/base/DateTime.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/SafeText.h"
#include "platform/base/TextFormat.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SingleInstance.h"
#include "platform/net/NetworkReachability.h"
#include "state/GameManager.h"
#include "state/GameServices.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using platform::DateTime;
using platform::DateTimeKind;
using platform::HttpMethod;
using platform::HttpResponse;
using platform::Json;
using platform::LogError;
using platform::LogInfo;
using platform::LogWarning;
using platform::PlayerPrefs;
using platform::SingleInstance;

namespace {

// Fills {0} and {1} in one pass over the pattern, so braces inside an inserted value are copied
// and not expanded again. Other braces stay as they are: "{2}" comes out unchanged.
std::string Format(std::string_view pattern, const std::string& a0, const std::string& a1 = {}) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
        (pattern[i + 1] == '0' || pattern[i + 1] == '1')) {
      out += pattern[i + 1] == '0' ? a0 : a1;
      // Together with the loop's own step this passes all three characters of the placeholder.
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// Reads members of one answer object in the backend's lenient forms; the first problem is kept
// and names the answer and the member.
class AnswerReader {
 public:
  // The object is held by reference, so the parsed answer has to outlive the reader.
  AnswerReader(const Json& object, std::string where) : object_(object), where_(std::move(where)) {}

  // An absent member and a JSON null are the same failure here. Callers that accept absence look
  // with JsonMember first, as the profile and medal reads do.
  const Json* Member(std::string_view key) {
    const Json* v = platform::JsonMember(object_, key);
    if (v == nullptr || v->is_null())
      Fail(key, "is missing");
    return v != nullptr && !v->is_null() ? v : nullptr;
  }
  std::optional<bool> Bool(std::string_view key) {
    return Convert(key, platform::AsBool, "a boolean");
  }
  std::optional<int32_t> Int(std::string_view key) {
    return Convert(key, platform::AsInt, "a 32-bit integer");
  }
  std::optional<int64_t> Int64(std::string_view key) {
    return Convert(key, platform::AsInt64, "a 64-bit integer");
  }
  // An id may come as a number or as a text: 42 and "42" both give "42". A fraction, a boolean, an
  // object or an array is a failure.
  std::optional<std::string> Text(std::string_view key) {
    const Json* v = Member(key);
    if (v == nullptr)
      return std::nullopt;
    if (v->is_string())
      return v->get<std::string>();
    if (v->is_number_integer())
      return platform::DumpCompact(*v);
    Fail(key, "is not a text");
    return std::nullopt;
  }

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Later problems do not replace the first, so a caller can make several reads and test ok()
  // once. When ok() holds after them, each of those reads returned a value, and the optionals can
  // be dereferenced.
  void Fail(std::string_view key, std::string_view what) {
    if (error_.empty())
      error_ = where_ + ": \"" + std::string(key) + "\" " + std::string(what);
  }

 private:
  // The return type is whatever optional the converter gives, so one body serves booleans and both
  // integer widths. A missing member is already recorded by Member; the Fail below is for a value
  // that is present but has the wrong form.
  template <class F>
  auto Convert(std::string_view key, F convert, std::string_view kind)
      -> decltype(convert(Json{})) {
    const Json* v = Member(key);
    if (v == nullptr)
      return std::nullopt;
    auto value = convert(*v);
    if (!value)
      Fail(key, "is not " + std::string(kind));
    return value;
  }

  const Json& object_;
  std::string where_;
  std::string error_;
};

// The answer body as a JSON object, or an Error naming the answer.
platform::Result<Json> ParseAnswer(const HttpResponse& r, std::string_view where) {
  auto parsed = platform::ParseJson(r.body, where);
  if (!parsed)
    return parsed.error();
  if (!parsed->is_object())
    return platform::Error{std::string(where) + ": a JSON object is expected"};
  return std::move(*parsed);
}

// Looks for the words anywhere in the lower-cased key, so "id_token" and "accessToken" both match,
// while "authorization" has to be the whole key.
bool IsSecretKey(std::string_view key) {
  const std::string k = platform::ToLowerAscii(key);
  return k.find("token") != std::string::npos || k.find("password") != std::string::npos ||
         k.find("secret") != std::string::npos || k == "authorization";
}

// Changes the value in place. A matching key loses its whole value, whatever its type, and other
// objects and arrays are searched to their full depth.
void HideSecrets(Json& value) {
  if (value.is_object()) {
    for (auto& [key, member] : value.items()) {
      if (IsSecretKey(key))
        member = "[hidden]";
      else
        HideSecrets(member);
    }
  } else if (value.is_array()) {
    for (Json& element : value) HideSecrets(element);
  }
}

// SetHttpeClient takes 0 as a request for default settings, so 0 and negative values must not be
// raised to the minimum. A positive value below kMinServerTimeoutMs becomes that minimum.
int32_t ClampServerTimeout(int32_t ms) {
  if (ms <= 0)
    return 0;  // the client's own defaults
  return std::clamp(ms, NetHandler::kMinServerTimeoutMs, NetHandler::kMaxServerTimeoutMs);
}

// Infos.lastgame as ISO 8601 with the local offset. A moment without a kind is local wall time.
std::string LocalIso(DateTime t) {
  // Both branches end with the Local kind, which makes the round-trip text carry an offset. At an
  // offset of +03:30, 10:00 UTC becomes 13:30+03:30, while 10:00 without a kind stays 10:00 and
  // only gains the offset.
  const DateTime local =
      t.Kind() == DateTimeKind::Utc ? t.ToLocalTime() : t.WithKind(DateTimeKind::Local);
  return local.ToRoundTripString();
}

}  // namespace

// The transport's failure is named first; the HTTP status is used only when the exchange itself
// went through.
std::string AnswerStatusName(const HttpResponse& response) {
  if (response.failure != platform::HttpFailure::None)
    return std::string(platform::HttpFailureName(response.failure));
  return platform::HttpStatusName(response.status);
}

// Secrets are replaced in a parsed copy, so the caller's body keeps its values. A body that does
// not parse as JSON is returned unchanged.
std::string BodyForLog(std::string_view body) {
  auto parsed = platform::ParseJson(body, "answer");
  if (!parsed)
    return std::string(body);
  Json copy = std::move(*parsed);
  HideSecrets(copy);
  return platform::DumpCompact(copy);
}

NetHandler* NetHandler::instance() {
  return SingleInstance<NetHandler>::Get();
}

void NetHandler::Awake() {
  // The claim comes first, so a second copy returns before it can replace the registered backend
  // service.
  if (!SingleInstance<NetHandler>::Claim(*this))
    return;
  // Kept across scene loads on its own: an authored parent (the loading scene's template)
  // stays behind with its scene.
  if (transform().parent() != nullptr)
    transform().SetParent(nullptr);
  platform::DontDestroyOnLoad(&gameObject());
  const BackendSettings settings = BackendSettings::Current();
  // An address already set on this object is kept; the setting only fills an empty one.
  if (ServerAddress.empty())
    ServerAddress = settings.ServerAddress;
  market = settings.market;
  bundlenum = settings.versionCode;
  GooglePlay = market == Market::google;
  registration_ =
      std::make_unique<ScopedService<BackendClient>>(&GameServices::Current().backend, this);
}

void NetHandler::Start() {
  StartupIfInLoading();
}

void NetHandler::StartupIfInLoading() {
  // Created before the first scene is built, the client still starts up in its first frame in
  // "Loading".
  if (startupRan_ || !startSequence || platform::Engine::Current().activeSceneName() != "Loading")
    return;
  // Set before the run, so a call made while start-up is under way returns at once. When the scene
  // is not yet "Loading" the flag stays clear and Update tries again in the next frame.
  startupRan_ = true;
  RunStartup();
}

void NetHandler::OnDestroy() {
  registration_.reset();
  SingleInstance<NetHandler>::Release(*this);
}

void NetHandler::Update() {
  StartupIfInLoading();
  platform::CurrentHttpTransport().Poll();
  // An offer whose panel has gone with its scene can no longer be answered: go on as OK would.
  if (updateOfferPending_) {
    // Either sign is enough: the screen has unregistered itself, or another scene is active. The
    // test comes after Poll, so an offer opened by an answer handled there is looked at in the
    // same frame.
    const bool screenGone = BackendScreens::Current().loading == nullptr ||
                            platform::Engine::Current().activeSceneName() != "Loading";
    if (screenGone) {
      LogInfo("The loading screen closed with the update offer open; start-up goes on.");
      ContinueAfterUpdateOffer();
    }
  }
}

bool NetHandler::HasInternet() const {
  return platform::CurrentNetworkReachability() != platform::NetworkReachability::NotReachable;
}

// Says only that a network is reachable and a client exists, not that the client carries a token.
// The progress writers get that further test from SaveProgressFirst.
bool NetHandler::CanUseOnlineServices() const {
  return HasInternet() && client != nullptr;
}

// Replaces the client with a new one. Its headers are fixed here, so a token stored later has no
// effect until the next call. With a Timeout of 0 or less both limits keep their defaults and
// RetryLimit is ignored: (0, 5) gives the same client as (0, 0).
void NetHandler::SetHttpeClient(int32_t Timeout, int32_t RetryLimit) {
  platform::HttpClientSettings settings;
  if (Timeout > 0) {
    settings.timeoutMs = Timeout;
    settings.retryLimit = std::max(0, RetryLimit);
  }
  authorized_ = false;
  // Both keys must be present; OnRegister writes them together. Otherwise the client goes without
  // the header and authorized_ stays false, which holds back the progress writers and the time
  // request.
  if (PlayerPrefs::HasKey(PrefsKeys::Token) && PlayerPrefs::HasKey(PrefsKeys::ChangeServer)) {
    const std::string token = PlayerPrefs::GetString(PrefsKeys::Token);
    if (!token.empty()) {
      settings.defaultHeaders.emplace_back("Authorization", "Bearer " + token);
      authorized_ = true;
    }
  }
  client = std::make_unique<platform::HttpClient>(std::move(settings));
}

void NetHandler::Send(HttpMethod method, std::string_view path, std::string body, Handler handler) {
  // Without a client the request is dropped and the handler does not run, so a caller that depends
  // on an outcome has to test the client beforehand.
  if (!client)
    return;
  // The answer can come after this object is gone. The handle is looked up at that moment, and the
  // handler is skipped when nothing is left to call it on.
  platform::Handle<NetHandler> self(this);
  client->Send(method, ServerAddress + std::string(path), std::move(body),
               [self, handler = std::move(handler)](const HttpResponse& r) {
                 if (NetHandler* live = self.Get())
                   handler(*live, r);
               });
}

// The local save is asked for before the connection is tested, so a false result means nothing is
// sent, not that nothing was saved.
bool NetHandler::SaveProgressFirst() {
  if (ProgressSaver* saver = GameServices::Current().saver)
    saver->SaveProgressIfReady();
  // Without a token the server would refuse it; the next start-up uploads the local progress.
  return CanUseOnlineServices() && authorized_;
}

// LoadingSceneCanvas acts only on 1 or more, so the steps 0.1, 0.3, 0.5 and 0.9 leave it waiting
// and 1.0 lets it go on to the menu.
void NetHandler::ReportProgress(float value) {
  if (LoadingScreen* screen = BackendScreens::Current().loading)
    screen->setbarvalue(value);
}

void NetHandler::SetLoadingPanel(LoadingPanel panel, bool active) {
  if (LoadingScreen* screen = BackendScreens::Current().loading)
    screen->SetPanelActive(panel, active);
  else if (active)
    LogInfo("Start-up answer: no loading screen to show a panel on; start-up goes on.");
}

// ---- launch and registration ---------------------------------------------------------------

void NetHandler::CheckServer() {
  // Send would drop the request without a word, and start-up would wait for an answer that cannot
  // come.
  if (!client) {
    OpenErrorconnection();
    return;
  }
  const Json body{{"market", std::string(MarketName(market))}, {"version", bundlenum}};
  Send(HttpMethod::Post, "api/launch", platform::DumpCompact(body),
       [](NetHandler& self, const HttpResponse& r) { self.OnLaunch(r); });
}

void NetHandler::OnLaunch(const HttpResponse& r) {
  ReportProgress(0.3f);
  LogInfo("api/launch " + std::to_string(r.status) + ": " + BodyForLog(r.body));
  if (!r.success()) {
    OpenErrorconnection();
    return;
  }
  auto answer = ParseAnswer(r, "launch answer");
  if (!answer) {
    LogError(answer.error().message);
    OpenErrorconnection();
    return;
  }
  AnswerReader read(*answer, "launch answer");
  // Maintenance and the forced update act as soon as they are read, before ok() is tested, so a
  // faulty member further on cannot hide them. Both stop start-up with their panel open.
  const std::optional<bool> maintenance = read.Bool("maintenance");
  if (maintenance && *maintenance) {
    SetLoadingPanel(LoadingPanel::maintenance, true);
    return;
  }
  const std::optional<bool> outdated = read.Bool("outdated");
  if (outdated && *outdated) {
    SetLoadingPanel(LoadingPanel::forceUpdatePanel, true);
    return;
  }
  const std::optional<int32_t> timeout = read.Int("httpTimeout");
  const std::optional<int32_t> retries = read.Int("httpRetryLimit");
  if (!read.ok()) {
    LogError(read.error());
    OpenErrorconnection();
    return;
  }
  // ok() has passed, so both optionals hold values.
  const int32_t clampedTimeout = ClampServerTimeout(*timeout);
  const int32_t clampedRetries = std::clamp(*retries, 0, kMaxServerRetryLimit);
  // The max keeps a zero or negative timeout from raising the warning: -5 is 0 on both sides of
  // the comparison.
  if (clampedTimeout != std::max(0, *timeout) || clampedRetries != *retries) {
    LogWarning("launch answer: httpTimeout " + std::to_string(*timeout) + " and httpRetryLimit " +
               std::to_string(*retries) + " are kept within " +
               std::to_string(kMinServerTimeoutMs) + ".." + std::to_string(kMaxServerTimeoutMs) +
               " ms and 0.." + std::to_string(kMaxServerRetryLimit) + ": using " +
               std::to_string(clampedTimeout) + " and " + std::to_string(clampedRetries));
  }
  // The next request already goes out with the limits from this answer.
  SetHttpeClient(clampedTimeout, clampedRetries);

  // Registration leads to the configuration by itself through OnRegister, so the weekly prize and
  // the update offer below are not looked at for this answer.
  if (PlayerPrefs::GetString(PrefsKeys::Token).empty()) {
    RegisterGuest();
    return;
  }
  // Last week's result: [.., .., .., .., rank, prize]; a shorter or unreadable one is absent.
  if (const Json* won = platform::JsonMember(*answer, "wonWeek");
      won != nullptr && !won->is_null()) {
    std::optional<int32_t> rank, prize;
    if (won->is_array() && won->size() >= 6) {
      rank = platform::AsInt((*won)[4]);
      prize = platform::AsInt((*won)[5]);
    }
    // The same report comes with every launch until the week turns: once its prize has been
    // claimed it is not offered again.
    const std::string report = platform::DumpCompact(*won);
    // The compact text of the whole array identifies the report. [1,2,3,4,7,50] gives rank 7 and
    // prize 50, and is passed over when WeeklyPrizePaid holds the same text; a change in any entry
    // makes it a new report.
    if (rank && prize && PlayerPrefs::GetString(PrefsKeys::WeeklyPrizePaid) != report) {
      PlayerPrefs::SetString(PrefsKeys::WeeklyPrizeReport, report);
      if (Infos* infos = Infos::Instance()) {
        infos->WeeklyRankReward = *rank;
        infos->WeeklyScoreReward = *prize;
      }
    } else if (rank && prize) {
      LogInfo("launch answer: last week's prize was claimed already");
    } else {
      LogWarning(
          "launch answer: \"wonWeek\" is not an array of six with a rank and a prize; ignored");
    }
  }
  // This read comes after the ok() test above, so it needs a check of its own.
  const std::optional<int32_t> currentVersion = read.Int("currentVersion");
  if (!currentVersion) {
    LogError(read.error());
    OpenErrorconnection();
    return;
  }
  // An equal version goes straight on: with bundlenum 12, currentVersion 12 reads the
  // configuration and 13 opens the offer. If no loading screen is there to show it, the pending
  // flag lets Update carry on.
  if (*currentVersion > bundlenum) {
    updateOfferPending_ = true;
    SetLoadingPanel(LoadingPanel::newUpdatePanel, true);
    return;  // the player continues with the update button or OK (ReadMetaData)
  }
  ReadMetaData();
}

// Reached from the OK button and from Update. The flag is cleared before the request, so one offer
// leads to one configuration read.
void NetHandler::ContinueAfterUpdateOffer() {
  if (!updateOfferPending_)
    return;  // a second press, or no offer: the configuration is already on its way
  updateOfferPending_ = false;
  ReadMetaData();
}

void NetHandler::RegisterGuest() {
  Send(HttpMethod::Post, "api/register", "{}",
       [](NetHandler& self, const HttpResponse& r) { self.OnRegister(r); });
}

void NetHandler::OnRegister(const HttpResponse& r) {
  // Nothing of this answer is logged: it carries the new token.
  if (!r.success()) {
    OpenErrorconnection();
    return;
  }
  auto answer = ParseAnswer(r, "register answer");
  std::optional<std::string> token;
  if (answer)
    token = platform::JsonString(*answer, "id_token");
  // An empty token counts as missing, because SetHttpeClient would build a client without
  // authorization from it.
  if (!token || token->empty()) {
    LogError("register answer: \"id_token\" is missing or not a text");
    OpenErrorconnection();
    return;
  }
  PlayerPrefs::SetString(PrefsKeys::Token, *token);
  PlayerPrefs::SetInt(PrefsKeys::ChangeServer, 1);
  PlayerPrefs::Save();  // a lost token would cut the player off this account
  // The present client was built without this token. A new one has to exist before ReadMetaData
  // sends its request, or that request would go out unauthorized.
  SetHttpeClient(0, 0);
  ReadMetaData();
  // Starting values are given only when no local save was loaded; a loaded save keeps its own
  // energy, gold and cash.
  if (!localSaveLoadedAtStartup) {
    if (Infos* infos = Infos::Instance()) {
      infos->lastgame = DateTime::Now();
      infos->energy = 10;
      infos->gold = 10;
      infos->cash = 300;
    }
  }
}

// Exchanges the sign-in code for a backend token. The token already stored stays in place unless
// the answer succeeds and holds one that is not empty.
void NetHandler::SetRegisterGmail(std::string_view authCode) {
  if (!CanUseOnlineServices()) {
    OpenErrorconnection();
    return;
  }
  if (platform::Engine::HasCurrent())
    sceneBeforeSignIn = platform::Engine::Current().activeSceneName();
  Send(HttpMethod::Post, "api/google/authenticate",
       platform::DumpCompact(Json{{"idToken", std::string(authCode)}}),
       [](NetHandler& self, const HttpResponse& r) {
         if (!r.success()) {
           self.OpenErrorconnection();
           return;
         }
         auto answer = ParseAnswer(r, "sign-in answer");
         std::optional<std::string> token;
         if (answer)
           token = platform::JsonString(*answer, "token");
         if (!token || token->empty()) {
           LogError("sign-in answer: \"token\" is missing or not a text");
           self.OpenErrorconnection();
           return;
         }
         // Used from the next client on; the running one keeps its header.
         PlayerPrefs::SetString(PrefsKeys::Token, *token);
         PlayerPrefs::Save();
       });
}

// ---- configuration -------------------------------------------------------------------------

void NetHandler::ReadMetaData() {
  // There is no configuration to wait for in this case, so start-up continues from a local save or
  // ends in the error path.
  if (!HasInternet() || !client) {
    StartOfflineOrRequestMigration();
    return;
  }
  ReportProgress(0.5f);
  Send(HttpMethod::Get, "api/configs/subtree?keys=" + std::string(kConfigKeys), {},
       [](NetHandler& self, const HttpResponse& r) { self.OnConfiguration(r); });
}

void NetHandler::OnConfiguration(const HttpResponse& r) {
  const bool migration = IsMigrationCase();
  // These requests start before the configuration answer is checked, so a bad configuration does
  // not keep the others from being sent. getProfile waits for the time request to finish, whether
  // or not that brings a usable time.
  if (migration) {
    GetUserinfo();
    DailyReward();
    platform::Handle<NetHandler> self(this);
    CheckTime([self] {
      if (NetHandler* live = self.Get())
        live->getProfile();
    });
  } else {
    CheckTime(nullptr);
  }
  LogInfo("api/configs/subtree answer: " + BodyForLog(r.body));
  // Outside the migration case a configuration that cannot be used ends here or at one of the
  // checks below with no error screen, and then neither the snapshot nor the upload takes place.
  if (!r.success()) {
    if (migration)
      OpenErrorconnection();
    return;
  }
  auto answer = ParseAnswer(r, "configuration answer");
  if (!answer) {
    LogError(answer.error().message);
    if (migration)
      OpenErrorconnection();
    return;
  }
  responseMeta = std::move(*answer);
  // The update page of this build's store.
  const Json* url = &responseMeta;
  // Steps down one key at a time. A missing key turns the pointer into null and the remaining
  // steps keep it null, so a single test after the loop covers the whole path.
  for (std::string_view key :
       {std::string_view("client"), std::string_view("markets"), MarketName(market),
        std::string_view("update"), std::string_view("url")})
    url = url != nullptr ? platform::JsonMember(*url, key) : nullptr;
  if (url == nullptr || !url->is_string()) {
    LogError("configuration answer: \"client\".\"markets\".\"" + std::string(MarketName(market)) +
             "\".\"update\".\"url\" is missing or not a text");
    if (migration)
      OpenErrorconnection();
    return;
  }
  PlayerPrefs::SetString(PrefsKeys::updateUrl, url->get<std::string>());
  if (!ReadShop()) {
    if (migration)
      OpenErrorconnection();
    return;
  }
  // In migration the configuration is only one of four parts, so the snapshot waits until the
  // others are ready.
  if (migration) {
    TryCompleteOfflineMigration();
    return;
  }
  // The local snapshot comes before the upload, and the final progress report does not depend on
  // what the upload answers.
  OfflineSaveSystem::SaveSnapshot(this, true);
  SyncLocalProgressToServer();
  ReportProgress(1.0f);
}

// Takes the shop items, the video flag, the weekly prizes and the daily rewards from responseMeta
// and returns false at the first problem. Both lists are emptied first, so reading a second
// configuration replaces the entries and does not add to them.
bool NetHandler::ReadShop() {
  Products_.clear();
  striks_.clear();
  const Json* shop = platform::JsonMember(responseMeta, "shop");
  const Json* items = shop != nullptr ? platform::JsonMember(*shop, "items") : nullptr;
  if (items == nullptr || !items->is_array()) {
    LogError("configuration answer: \"shop\".\"items\" is missing or not an array");
    return false;
  }
  for (size_t i = 0; i < items->size(); ++i) {
    AnswerReader read((*items)[i],
                      "configuration answer: \"shop\".\"items\"[" + std::to_string(i) + "]");
    Product product;
    auto id = read.Text("id");
    auto gem = read.Int("gem");
    auto chat = read.Int("chat");
    auto price = read.Int("price");
    // One test covers the four reads above, and the dereferences below depend on it.
    if (!read.ok()) {
      LogError(read.error());
      return false;
    }
    product.id = *id;
    product.Gem = *gem;
    product.Chat = *chat;
    product.price = *price;
    Products_.push_back(std::move(product));
  }
  // shop cannot be null here, since items was found inside it.
  AnswerReader readShop(*shop, "configuration answer: \"shop\"");
  const std::optional<bool> showVideo = readShop.Bool("showVideo");
  if (!showVideo) {
    LogError(readShop.error());
    return false;
  }
  if (Infos* infos = Infos::Instance())
    infos->showVideo = *showVideo;
  // The weekly prizes and the advertisement value belong to the same configuration, so a problem
  // in them also leaves migrationConfigReady unset.
  if (!Setting())
    return false;
  const Json* days = &responseMeta;
  for (std::string_view key : {"rewards", "series", "days"})
    days = days != nullptr ? platform::JsonMember(*days, key) : nullptr;
  if (days == nullptr || !days->is_array()) {
    LogError("configuration answer: \"rewards\".\"series\".\"days\" is missing or not an array");
    return false;
  }
  for (size_t i = 0; i < days->size(); ++i) {
    AnswerReader read((*days)[i], "configuration answer: \"rewards\".\"series\".\"days\"[" +
                                      std::to_string(i) + "]");
    auto day = read.Int("day");
    auto gold = read.Int("gold");
    auto cash = read.Int("cash");
    if (!read.ok()) {
      LogError(read.error());
      return false;
    }
    striks_.push_back(strik{*day, *gold, *cash});
  }
  // Reached only after items, video flag, prizes and reward days have all been read, which is what
  // TryCompleteOfflineMigration takes the flag to mean.
  migrationConfigReady = true;
  return true;
}

// Copies the prizes of the first three places and the advertisement value into Infos. Without an
// Infos object the members are still checked and only the storing is left out, so the result
// depends on the answer alone.
bool NetHandler::Setting() {
  const Json* prizes = &responseMeta;
  for (std::string_view key : {"leaderboards", "weekly", "prizes"})
    prizes = prizes != nullptr ? platform::JsonMember(*prizes, key) : nullptr;
  if (prizes == nullptr || !prizes->is_array() || prizes->size() < 3) {
    LogError(
        "configuration answer: \"leaderboards\".\"weekly\".\"prizes\" must be an array of at least "
        "three");
    return false;
  }
  Infos* infos = Infos::Instance();
  // The pointers let one loop fill separately named fields: place 0 writes the R1 pair and place 2
  // the R3 pair. They stay null when there is no Infos object.
  int32_t* cash[] = {nullptr, nullptr, nullptr};
  int32_t* gold[] = {nullptr, nullptr, nullptr};
  if (infos != nullptr) {
    cash[0] = &infos->WeeklyCLeaderBoardR1;
    cash[1] = &infos->WeeklyCLeaderBoardR2;
    cash[2] = &infos->WeeklyCLeaderBoardR3;
    gold[0] = &infos->WeeklyGLeaderBoardR1;
    gold[1] = &infos->WeeklyGLeaderBoardR2;
    gold[2] = &infos->WeeklyGLeaderBoardR3;
  }
  for (int place = 0; place < 3; ++place) {
    AnswerReader read((*prizes)[place],
                      "configuration answer: \"leaderboards\".\"weekly\".\"prizes\"[" +
                          std::to_string(place) + "]");
    const std::optional<int32_t> c = read.Int("cash");
    if (c && cash[place] != nullptr)
      *cash[place] = *c;
    // When cash could not be read, g stays empty, and the ok() test below returns before g is
    // dereferenced.
    const std::optional<int32_t> g = c ? read.Int("gold") : std::nullopt;
    if (!read.ok()) {
      LogError(read.error());
      return false;
    }
    if (gold[place] != nullptr)
      *gold[place] = *g;
  }
  const Json* advertisement = platform::JsonMember(responseMeta, "advertisement");
  if (advertisement == nullptr) {
    LogError("configuration answer: \"advertisement\" is missing");
    return false;
  }
  AnswerReader read(*advertisement, "configuration answer: \"advertisement\"");
  const std::optional<int32_t> cpm = read.Int("cpm");
  if (!cpm) {
    LogError(read.error());
    return false;
  }
  if (infos != nullptr)
    infos->ecpm = *cpm;
  return true;
}

// Works on the configuration kept in responseMeta. When no card database is shared yet, one is
// made and shared before the sync, so its other users see the object that is being filled.
void NetHandler::Readcontent() {
  std::shared_ptr<CardDatabase> database = CardDatabase::Shared();
  if (!database) {
    database = std::make_shared<CardDatabase>();
    CardDatabase::SetShared(database);
  }
  SyncCardContentFromServer(*database, responseMeta);
}

// ---- account and profile ----------------------------------------------------------------------

void NetHandler::GetUserinfo() {
  Send(HttpMethod::Get, "api/account", {},
       [](NetHandler& self, const HttpResponse& r) { self.OnAccount(r); });
}

void NetHandler::OnAccount(const HttpResponse& r) {
  LogInfo("api/account answer: " + BodyForLog(r.body));
  if (!r.success()) {
    if (IsMigrationCase())
      OpenErrorconnection();
    return;
  }
  auto answer = ParseAnswer(r, "account answer");
  if (!answer) {
    LogError(answer.error().message);
    if (IsMigrationCase())
      OpenErrorconnection();
    return;
  }
  AnswerReader read(*answer, "account answer");
  const std::optional<bool> activated = read.Bool("activated");
  // An account that is not activated stops here, before the remaining members are read.
  // migrationAccountReady stays unset, so a migration cannot complete behind the panel.
  if (activated && !*activated) {
    SetLoadingPanel(LoadingPanel::banPanel, true);
    return;
  }
  const std::optional<std::string> id = read.Text("id");
  const std::optional<int64_t> tag = read.Int64("tag");
  const std::optional<std::string> name = read.Text("name");
  const std::optional<std::string> avatarText = read.Text("avatar");
  std::optional<int32_t> avatar;
  // The member must be present but may be empty. An empty text leaves the stored avatar preference
  // alone and gives Infos the value -1. Any other text must be a number of 16 bits: "300" is
  // taken, "40000" is refused.
  if (avatarText && !avatarText->empty()) {
    avatar = platform::ParseInt32(*avatarText);
    if (!avatar || *avatar < INT16_MIN || *avatar > INT16_MAX)
      read.Fail("avatar", "is not a 16-bit integer");
  }
  // Medal counts: "medal"."items"."1".."3", each optional.
  std::optional<int32_t> medals[3];
  if (const Json* medal = platform::JsonMember(*answer, "medal"))
    if (const Json* items = platform::JsonMember(*medal, "items"))
      for (int i = 0; i < 3; ++i)
        if (const Json* count = platform::JsonMember(*items, std::to_string(i + 1));
            count != nullptr) {
          medals[i] = platform::AsInt(*count);
          // Fail puts one pair of quotes around the key. The quotes inside this key close and
          // reopen them, so the message reads "medal"."items"."1" for the first medal.
          if (!medals[i])
            read.Fail("medal\".\"items\".\"" + std::to_string(i + 1), "is not a 32-bit integer");
        }
  if (!read.ok()) {
    LogError(read.error());
    if (IsMigrationCase())
      OpenErrorconnection();
    return;
  }
  // The tag is stored in its public form: 1295 is 35 × 36 + 35 and becomes "ZZ". The reads above
  // have passed ok(), so tag, name and id hold values.
  const std::string tagText = Base36::Encode(*tag);
  PlayerPrefs::SetString(PrefsKeys::Tag, tagText);
  PlayerPrefs::SetString(PrefsKeys::playerName, *name);
  if (avatar)
    PlayerPrefs::SetInt(PrefsKeys::avatar, *avatar);
  if (Infos* infos = Infos::Instance()) {
    infos->userid = *id;
    infos->tag = tagText;
    infos->playername = *name;
    infos->avatar = avatar.value_or(-1);
    // A medal the answer does not mention keeps the count that Infos already has.
    if (medals[0])
      infos->medal1 = *medals[0];
    if (medals[1])
      infos->medal2 = *medals[1];
    if (medals[2])
      infos->medal3 = *medals[2];
  }
  // Set after everything is stored and before the completion test, because that test may find this
  // to be the last part and write the snapshot at once.
  migrationAccountReady = true;
  if (IsMigrationCase())
    TryCompleteOfflineMigration();
  updateuserinfo();
}

// Sends the name and avatar from PlayerPrefs, so callers must have stored new values there first.
// A failed request is passed over without a log line; the values stay in PlayerPrefs.
void NetHandler::updateuserinfo() {
  if (!SaveProgressFirst())
    return;
  const Json body{{"name", PlayerPrefs::GetString(PrefsKeys::playerName)},
                  {"avatar", PlayerPrefs::GetInt(PrefsKeys::avatar, 0)}};
  Send(HttpMethod::Post, "api/account", platform::DumpCompact(body),
       [](NetHandler&, const HttpResponse& r) {
         if (r.success())
           LogInfo("api/account (user info) answer: " + BodyForLog(r.body));
       });
}

// The name comes from the argument and is not stored here, so the caller decides what to keep once
// it knows the outcome. done also runs when nothing could be sent, in that case before this method
// returns.
void NetHandler::SendPlayerName(const std::string& name,
                                std::function<void(const NameAnswer&)> done) {
  if (!SaveProgressFirst()) {
    done(NameAnswer{});
    return;
  }
  const Json body{{"name", name}, {"avatar", PlayerPrefs::GetInt(PrefsKeys::avatar, 0)}};
  Send(HttpMethod::Post, "api/account", platform::DumpCompact(body),
       [done = std::move(done)](NetHandler&, const HttpResponse& r) {
         NameAnswer answer;
         // Three outcomes: success is Accepted, status 400 is Refused, and the rest, such as a
         // lost connection or status 500, leaves the answer at its default. A refusal without a
         // readable "error" text still counts as Refused.
         if (r.success()) {
           answer.kind = NameAnswer::Kind::Accepted;
           LogInfo("api/account (name) answer: " + BodyForLog(r.body));
         } else if (r.failure == platform::HttpFailure::None && r.status == 400) {
           // The server's own reason, when its answer says one.
           answer.kind = NameAnswer::Kind::Refused;
           if (auto parsed = ParseAnswer(r, "name refusal")) {
             if (auto reason = platform::JsonString(*parsed, "error"))
               answer.reason = *reason;
           }
           LogWarning("The server refused the new player name: " +
                      platform::EscapeForDisplay(answer.reason));
         } else {
           LogWarning("The new player name was not sent (" + AnswerStatusName(r) +
                      "); it is kept here and sent at the next start.");
         }
         done(answer);
       });
}

void NetHandler::getProfile() {
  ReportProgress(0.9f);
  Send(HttpMethod::Get, "api/profile", {},
       [](NetHandler& self, const HttpResponse& r) { self.OnProfile(r); });
}

void NetHandler::OnProfile(const HttpResponse& r) {
  if (!r.success()) {
    if (IsMigrationCase())
      OpenErrorconnection();
    LogError("Error fetching profile: " + AnswerStatusName(r));
    return;
  }
  LogInfo("Received data from server: " + BodyForLog(r.body));
  auto answer = ParseAnswer(r, "profile answer");
  if (!answer) {
    LogError(answer.error().message);
    if (IsMigrationCase())
      OpenErrorconnection();
    return;
  }
  // Every member is read before anything is applied, so a bad one changes nothing.
  AnswerReader read(*answer, "profile answer");
  // Tells absent from wrong: a missing or null member gives no value and no error, while a present
  // one goes through read.Int, where a wrong type makes the whole answer fail.
  auto optionalInt = [&](std::string_view key) -> std::optional<int32_t> {
    const Json* v = platform::JsonMember(*answer, key);
    return v != nullptr && !v->is_null() ? read.Int(key) : std::nullopt;
  };
  const auto level = optionalInt("level");
  const auto cash = optionalInt("cash");
  const auto gold = optionalInt("gold");
  const auto energy = optionalInt("energy");
  const auto smallGun = optionalInt("smallGun");
  const auto mediumGun = optionalInt("mediumGun");
  const auto largGun = optionalInt("largGun");
  // Kept in local time, as the other writers of lastgame do with DateTime::Now. A UTC value is
  // converted; a value of another kind is taken as it stands.
  std::optional<DateTime> lastGame;
  if (const Json* v = platform::JsonMember(*answer, "lastGame"); v != nullptr && !v->is_null()) {
    std::optional<DateTime> parsed =
        v->is_string() ? DateTime::Parse(v->get<std::string>()) : std::nullopt;
    if (!parsed)
      read.Fail("lastGame", "is not a date-time text");
    else
      lastGame = parsed->Kind() == DateTimeKind::Utc ? parsed->ToLocalTime() : *parsed;
  }
  if (!read.ok()) {
    LogError(read.error());
    if (IsMigrationCase())
      OpenErrorconnection();
    return;
  }
  GameManager* game = GameManager::instance();
  Infos* infos = Infos::Instance();
  if (level) {
    // PlayerPrefs gets the level as the server sent it; only the running game's value is brought
    // into the range of playable levels.
    PlayerPrefs::SetInt(PrefsKeys::Level, *level);
    if (game != nullptr)
      game->currentlevel = ClampToPlayableLevel(*level, game->LevelCount(), "profile answer");
  }
  if (infos != nullptr) {
    if (cash)
      infos->cash = *cash;
    if (gold)
      infos->gold = *gold;
    if (energy)
      infos->energy = *energy;
    if (lastGame)
      infos->lastgame = *lastGame;
  }
  if (game != nullptr) {
    if (smallGun)
      game->smallGunCurrentLevel = *smallGun;
    if (mediumGun)
      game->mediumGunCurrentLevel = *mediumGun;
    if (largGun)
      game->largeGunCurrentLevel = *largGun;
  }
  // Mission records are members named "1" up to the level count. Without a GameManager the count
  // is 0 and none of them is stored.
  const int32_t levels = game != nullptr ? game->LevelCount() : 0;
  for (int32_t n = 1; n <= levels; ++n) {
    const std::string key = std::to_string(n);
    const Json* value = platform::JsonMember(*answer, key);
    if (value == nullptr || value->is_null())
      continue;
    std::string stored;
    if (value->is_string()) {
      const std::string_view trimmed = platform::Trim(value->get_ref<const std::string&>());
      // A comma or semicolon marks the older list form, which is stored trimmed and without JSON
      // quotes: " 3,2,1 " is kept as 3,2,1.
      if (trimmed.find_first_of(",;") != std::string_view::npos) {
        stored = std::string(trimmed);
        PlayerPrefs::SetString(PrefsKeys::MissionKey(n), stored);
        LogInfo(Format("✅ Level {0} (OLD format with , or ;) → {1}", key, stored));
        continue;
      }
      stored = platform::DumpCompact(*value);
      PlayerPrefs::SetString(PrefsKeys::MissionKey(n), stored);
      LogInfo(Format("✅ Level {0} (new simple string) → {1}", key, stored));
      continue;
    }
    stored = platform::DumpCompact(*value);
    PlayerPrefs::SetString(PrefsKeys::MissionKey(n), stored);
    LogInfo(Format("✅ Level {0} (NEW JsonData object/array) → {1}", key, stored));
  }
  // One save covers the level and all mission keys, and comes before the profile is marked ready.
  PlayerPrefs::Save();
  LogInfo(
      "🎉 All profile data + levels (with old/new format detection) successfully loaded and saved "
      "from server.");
  migrationProfileReady = true;
  if (IsMigrationCase())
    TryCompleteOfflineMigration();
}

// ---- progress writers -----------------------------------------------------------------------

void NetHandler::UpdateCurrency() {
  if (!SaveProgressFirst())
    return;
  // The patch carries current totals, not differences. Without an Infos or GameManager object the
  // fallbacks are zeros, except for the small gun, which gets level 1.
  Json set = Json::object();
  set["level"] = PlayerPrefs::GetInt(PrefsKeys::Level, 0);
  Infos* infos = Infos::Instance();
  GameManager* game = GameManager::instance();
  set["cash"] = infos != nullptr ? infos->cash : 0;
  set["gold"] = infos != nullptr ? infos->gold : 0;
  set["energy"] = infos != nullptr ? infos->energy : 0;
  set["lastGame"] = LocalIso(infos != nullptr ? infos->lastgame : DateTime());
  set["smallGun"] = game != nullptr ? game->smallGunCurrentLevel : 1;
  set["mediumGun"] = game != nullptr ? game->mediumGunCurrentLevel : 0;
  // OnProfile reads the key with this same spelling, so the two have to stay alike.
  set["largGun"] = game != nullptr ? game->largeGunCurrentLevel : 0;
  Send(HttpMethod::Patch, "api/profile", platform::DumpIndented(Json{{"set", set}}),
       [](NetHandler& self, const HttpResponse& r) {
         if (r.success()) {
           LogInfo("api/profile (currency) answer: " + BodyForLog(r.body));
           return;
         }
         LogError("Error: " + AnswerStatusName(r));
         self.OpenErrorconnection();
       });
}

void NetHandler::UpdateMissions(int32_t level) {
  if (!SaveProgressFirst())
    return;
  const std::string key = std::to_string(level);
  const std::string stored = PlayerPrefs::GetString(PrefsKeys::MissionKey(level));
  if (platform::Trim(stored).empty()) {
    LogWarning("No mission data found for level " + key + "; nothing sent.");
    return;
  }
  // The stored text is the default value, and only a successful parse replaces it. {"a":1} is sent
  // as an object, and 3,2,1 is sent as a string. A text that starts like an object but does not
  // parse is logged and still sent as a string.
  Json value = stored;
  const std::string_view text = stored;
  // Leading white space is skipped, so an indented object is recognised too.
  const size_t first = text.find_first_not_of(" \t\r\n\f\v");
  if (first != std::string_view::npos && text[first] == '{') {
    auto parsed = platform::ParseJson(text, "mission data for level " + key);
    if (parsed && parsed->is_object()) {
      value = std::move(*parsed);
      LogInfo(Format("Parsed mission JSON successfully for level {0}", key));
    } else {
      LogError(Format("Failed to parse mission data for level {0}: {1}", key,
                      parsed ? std::string("not a JSON object") : parsed.error().message));
    }
  } else {
    LogWarning(Format("Old non-JSON format detected for level {0}. Sending as string.", key));
  }
  const std::string body = platform::DumpIndented(Json{{"set", Json{{key, value}}}});
  LogInfo(Format("Sending clean JSON for level {0} to server:\n{1}", key, body));
  // The key is copied into the handler, which may run after this method has returned. For level 4
  // the body has the form {"set":{"4":...}}.
  Send(HttpMethod::Patch, "api/profile", body, [key](NetHandler& self, const HttpResponse& r) {
    if (r.success()) {
      LogInfo(Format("Missions for level {0} successfully updated on server.", key));
      return;
    }
    LogError(
        Format("Failed to update missions for level {0}. Status: {1}", key, AnswerStatusName(r)));
    self.OpenErrorconnection();
  });
}

// A failure is neither logged nor shown here, in contrast to the currency, mission and score
// writers, which go to OpenErrorconnection.
void NetHandler::QualitySettinf() {
  if (!SaveProgressFirst())
    return;
  const Json body{{"set", Json{{"Quality", PlayerPrefs::GetInt(PrefsKeys::quality)}}}};
  Send(HttpMethod::Patch, "api/profile", platform::DumpCompact(body),
       [](NetHandler&, const HttpResponse& r) {
         if (r.success())
           LogInfo("api/profile (quality) answer: " + BodyForLog(r.body));
       });
}

// Only this score is sent in the body, but local progress is saved first, so the fight's result is
// asked to be kept even when no connection exists.
void NetHandler::SendScore(int32_t score) {
  if (!SaveProgressFirst())
    return;
  Send(HttpMethod::Post, "api/leaderboards/weekly/score",
       platform::DumpCompact(Json{{"score", score}}), [](NetHandler& self, const HttpResponse& r) {
         LogInfo("api/leaderboards/weekly/score answer: " + BodyForLog(r.body));
         if (!r.success())
           self.OpenErrorconnection();
       });
}

void NetHandler::SetDailyReward() {
  if (!SaveProgressFirst())
    return;
  Send(HttpMethod::Post, "api/daily-bonus/series/claim", "{}",
       [](NetHandler&, const HttpResponse& r) {
         if (r.success())
           LogInfo("api/daily-bonus/series/claim answer: " + BodyForLog(r.body));
       });
}

// ---- claims, news, friends ----------------------------------------------------------------------

void NetHandler::VideoComplete() {
  // The three advertisement claims need just a network and a client. They do not save progress
  // first or test authorized_, as SetDailyReward does through SaveProgressFirst.
  if (!CanUseOnlineServices())
    return;
  Send(HttpMethod::Post, "api/daily-bonus/ads/endGame/claim", "{}",
       [](NetHandler& self, const HttpResponse& r) {
         LogInfo("api/daily-bonus/ads/endGame/claim answer: " + BodyForLog(r.body));
         if (!r.success())
           self.OpenErrorconnection();
       });
}

void NetHandler::VideoCompletebundle() {
  if (!CanUseOnlineServices())
    return;
  Send(HttpMethod::Post, "api/daily-bonus/ads/bundle/claim", "{}",
       [](NetHandler& self, const HttpResponse& r) {
         LogInfo("api/daily-bonus/ads/bundle/claim answer: " + BodyForLog(r.body));
         if (!r.success())
           self.OpenErrorconnection();
       });
}

void NetHandler::bannerReward() {
  if (!CanUseOnlineServices())
    return;
  Send(HttpMethod::Post, "api/daily-bonus/ads/banner/claim", "{}",
       [](NetHandler& self, const HttpResponse& r) {
         LogInfo("api/daily-bonus/ads/banner/claim answer: " + BodyForLog(r.body));
         if (!r.success())
           self.OpenErrorconnection();
       });
}

void NetHandler::GetNews() {
  if (!CanUseOnlineServices())
    return;
  Send(HttpMethod::Get, "api/news/current", {}, [](NetHandler&, const HttpResponse& r) {
    if (r.success())
      LogInfo("api/news/current answer: " + BodyForLog(r.body));
  });
}

void NetHandler::sendFriendRequest(std::string_view userid) {
  if (!CanUseOnlineServices()) {
    OpenErrorconnection();
    return;
  }
  // An empty id would leave an empty segment in the path, "users//send", so it is turned away
  // before the request is built.
  if (userid.empty()) {
    LogWarning("Friend request without a user id; nothing sent.");
    return;
  }
  // The id is one path segment whatever it holds.
  Send(HttpMethod::Post,
       "api/friendships/requests/users/" + platform::PercentEncode(userid) + "/send", "{}",
       [](NetHandler&, const HttpResponse& r) {
         if (r.success())
           LogInfo("api/friendships answer: " + BodyForLog(r.body));
       });
}

void NetHandler::UpdateUnlockCard(std::string_view, int32_t, bool) {}

// ---- time, daily state, leaderboard -------------------------------------------------------------

void NetHandler::CheckTime(std::function<void()> onComplete) {
  // onComplete runs on both paths: at once when there is no authorized connection, and otherwise
  // after the answer, good or bad. The migration relies on this to go on to the profile. A null
  // callback is allowed.
  if (!CanUseOnlineServices() || !authorized_) {
    OfflineSaveSystem::RefreshTrustedNowWithoutServer();
    if (onComplete)
      onComplete();
    return;
  }
  Send(HttpMethod::Get, "api/time", {},
       [onComplete = std::move(onComplete)](NetHandler& self, const HttpResponse& r) {
         self.OnTime(r);
         if (onComplete)
           onComplete();
       });
}

void NetHandler::OnTime(const HttpResponse& r) {
  // Every failure in this method returns before SetTrustedServerTime, so a bad answer does not
  // replace the trusted time.
  if (!r.success())
    return;
  auto answer = ParseAnswer(r, "time answer");
  if (!answer) {
    LogWarning("Invalid server time response: " + answer.error().message);
    return;
  }
  const std::optional<std::string> text = platform::JsonString(*answer, "time");
  DateTime serverUtc;
  if (!text || !TryParseServerDate(*text, serverUtc)) {
    LogWarning("Invalid server time response: \"time\" is missing or not a date-time text");
    return;
  }
  OfflineSaveSystem::SetTrustedServerTime(serverUtc, this);
}

void NetHandler::DailyReward() {
  if (!CanUseOnlineServices())
    return;
  Send(HttpMethod::Get, "api/daily-bonus/series/claimed", {},
       [](NetHandler& self, const HttpResponse& r) { self.OnDaily(r); });
}

void NetHandler::OnDaily(const HttpResponse& r) {
  LogInfo("Daily :" + BodyForLog(r.body));
  if (!r.success()) {
    if (IsMigrationCase())
      OpenErrorconnection();
    return;
  }
  auto answer = ParseAnswer(r, "daily-state answer");
  std::optional<int32_t> index;
  std::optional<bool> cooldown;
  std::optional<int64_t> ttl;
  // One text serves both kinds of failure. It starts as the parse error, or empty when the body
  // parsed, and then takes the reader's first error. When it is empty after that, index, cooldown
  // and ttl all hold values.
  std::string error = answer ? std::string() : answer.error().message;
  if (answer) {
    AnswerReader read(*answer, "daily-state answer");
    index = read.Int("index");
    cooldown = read.Bool("cooldown");
    ttl = read.Int64("ttl");
    error = read.error();
  }
  if (!error.empty()) {
    LogError(error);
    if (IsMigrationCase())
      OpenErrorconnection();
    return;
  }
  if (Infos* infos = Infos::Instance()) {
    infos->streak = *index;
    infos->dailyrewardCoolDwon = *cooldown;
    // ttl counts milliseconds from now, so 3600000 places the next reward one hour ahead on the
    // device's clock.
    infos->nextDailyTTL = DateTime::Now().AddMilliseconds(static_cast<double>(*ttl));
  }
  migrationDailyReady = true;
  if (IsMigrationCase())
    TryCompleteOfflineMigration();
}

void NetHandler::GetLeaderBoard() {
  if (!CanUseOnlineServices())
    return;
  Send(HttpMethod::Get, "api/leaderboard/weekly/compound", {},
       [](NetHandler& self, const HttpResponse& r) { self.OnLeaderboard(r); });
}

void NetHandler::OnLeaderboard(const HttpResponse& r) {
  LogInfo("api/leaderboard/weekly/compound answer: " + BodyForLog(r.body));
  // A screen that closed since the request gets nothing; the menu's board registers itself in
  // the game services while it is shown.
  LeaderboardScreen* screen = BackendScreens::Current().leaderboard;
  // A board registered in BackendScreens goes first; the one in the game services is used only
  // when that entry is null.
  if (screen == nullptr)
    screen = GameServices::Current().leaderboard;
  if (r.success()) {
    auto answer = ParseAnswer(r, "leaderboard answer");
    if (!answer) {
      LogError(answer.error().message);
    } else {
      // The reset time is optional: without a readable one the rows are still shown and only
      // SetEndTime is left out.
      DateTime reset;
      const std::optional<std::string> resetText = platform::JsonString(*answer, "reset");
      const bool hasReset = resetText && TryParseServerDate(*resetText, reset);
      if (!hasReset)
        LogWarning("leaderboard answer: \"reset\" is missing or not a date-time text");
      const Json* board = platform::JsonMember(*answer, "board");
      if (board != nullptr && board->is_array()) {
        for (size_t i = 0; i < board->size(); ++i) {
          // [user id, avatar, name, score]; a row that cannot be read is skipped.
          const Json& row = (*board)[i];
          std::optional<std::string> userid, name;
          std::optional<int32_t> avatar, score;
          // The size is tested before the fixed positions are used. A row that is too short leaves
          // all four values empty and is skipped by the test below.
          if (row.is_array() && row.size() >= 4) {
            if (row[0].is_string())
              userid = row[0].get<std::string>();
            else if (row[0].is_number_integer())
              userid = platform::DumpCompact(row[0]);
            avatar = platform::AsInt(row[1]);
            name = platform::AsString(row[2]);
            score = platform::AsInt(row[3]);
          }
          if (!userid || !avatar || !name || !score) {
            LogWarning("leaderboard answer: row " + std::to_string(i) + " cannot be read; skipped");
            continue;
          }
          if (screen != nullptr) {
            // The rank is the row's position plus one, so the first row is rank 1. A skipped row
            // still uses up its number: if the second cannot be read, the third is still shown as
            // rank 3.
            screen->AddTOList(*userid, *name, *score, static_cast<int32_t>(i) + 1, *avatar);
            if (hasReset)
              screen->SetEndTime(reset);
          }
        }
      } else {
        LogWarning("leaderboard answer: \"board\" is missing or not an array");
      }
      // The player's own line: [.., .., .., score, rank]; a shorter one counts as none.
      const Json* me = platform::JsonMember(*answer, "me");
      std::optional<int32_t> myScore, myRank;
      if (me != nullptr && me->is_array() && me->size() >= 5) {
        myScore = platform::AsInt((*me)[3]);
        myRank = platform::AsInt((*me)[4]);
      }
      if (screen != nullptr) {
        if (myScore && myRank)
          screen->Playerinfo(*myScore, *myRank);
        else
          screen->DisablePlayer();
      }
    }
  }
  // Done after success and failure alike, so a bad answer does not leave the overlay covering the
  // menu.
  if (MenuLoadingPanel* panel = BackendScreens::Current().menuLoading)
    panel->HideLoadingPanel();
}

// ---- start-up ----------------------------------------------------------------------------------

void NetHandler::RunStartup() {
  GooglePlay = market == Market::google;
  // Numbers and dates are always written and read in the invariant form here; the screen's
  // sleep setting belongs to the front-end.
  SetHttpeClient(kStartupTimeoutMs, kStartupRetryLimit);
  bool connect = true;
  // Three kinds of start are told apart. A player with a valid save connects, and so does a legacy
  // player without one. A new player gets a local save and, once that is written, goes to the menu
  // without connecting.
  if (OfflineSaveSystem::HasValidSave()) {
    brandNewPlayerAtStartup = false;
  } else {
    const bool legacy = OfflineSaveSystem::IsLegacyPlayer();
    brandNewPlayerAtStartup = !legacy;
    if (!legacy) {
      localSaveLoadedAtStartup = OfflineSaveSystem::CreateNewPlayerSave(this);
      LogInfo(std::string("[OfflineStartup] New player local save created: ") +
              (localSaveLoadedAtStartup ? "True" : "False"));
      if (localSaveLoadedAtStartup) {
        SetLoadingPanel(LoadingPanel::networkPanel, false);
        ReportProgress(1.0f);
        connect = false;  // a new player does not contact the backend in this run
      }
    }
  }
  // After the legacy test, which the first-start stamp would otherwise change.
  // Not when a new player's file could not be written: the stamp would make the next start
  // take this player for one from before the local file, who cannot start without the server.
  const bool newFileFailed = brandNewPlayerAtStartup && !localSaveLoadedAtStartup;
  if (!PlayerPrefs::HasKey(PrefsKeys::FirstEnter) && !newFileFailed)
    PlayerPrefs::SetString(PrefsKeys::FirstEnter, DateTime::Now().Format("MM/dd/yyyy HH:mm:ss"));
  PlayerPrefs::SetInt(PrefsKeys::kicked, 0);
  PlayerPrefs::SetInt(PrefsKeys::LoginCounter, PlayerPrefs::GetInt(PrefsKeys::LoginCounter) + 1);
  // connect is false only for a new player whose save was written. When that write failed, the
  // server is still tried.
  if (connect)
    Connect();
}

void NetHandler::Connect() {
  // Shared by the first start and the retry button; both have set up a start-up client before they
  // call it.
  if (!HasInternet()) {
    StartOfflineOrRequestMigration();
    return;
  }
  // The save is loaded before the launch request, because later steps depend on the flag:
  // OnRegister gives starting values only without a save, and SyncLocalProgressToServer uploads
  // only with one.
  if (!localSaveLoadedAtStartup)
    localSaveLoadedAtStartup = OfflineSaveSystem::TryLoadIntoRuntime(this);
  ReportProgress(0.1f);
  CheckServer();
  if (!PlayerPrefs::HasKey(PrefsKeys::Market))
    PlayerPrefs::SetInt(PrefsKeys::Market, 1);
}

// ------------------------------------------------------------------------------

void NetHandler::OpenErrorconnection() {
  // The common end of failed steps. In "Loading" it tries an existing save, then a new one where
  // that is allowed, and only then shows the network panel. In another scene it has no effect.
  const bool inLoading =
      platform::Engine::HasCurrent() && platform::Engine::Current().activeSceneName() == "Loading";
  if (inLoading) {
    if (OfflineSaveSystem::TryLoadIntoRuntime(this)) {
      localSaveLoadedAtStartup = true;
      SetLoadingPanel(LoadingPanel::networkPanel, false);
      ReportProgress(1.0f);
      return;
    }
    // The remembered flag is tested first, because the first-start stamp written in RunStartup can
    // change what IsLegacyPlayer says about a new player. A legacy player gets no fresh save and
    // goes on to the panel.
    if ((brandNewPlayerAtStartup || !OfflineSaveSystem::IsLegacyPlayer()) &&
        OfflineSaveSystem::CreateNewPlayerSave(this)) {
      localSaveLoadedAtStartup = true;
      brandNewPlayerAtStartup = true;
      SetLoadingPanel(LoadingPanel::networkPanel, false);
      ReportProgress(1.0f);
      return;
    }
  }
  // In test mode the network panel stays closed, though the local saves above have been tried
  // already.
  if (GameManager* game = GameManager::instance(); game != nullptr && game->test)
    return;
  if (inLoading)
    SetLoadingPanel(LoadingPanel::networkPanel, true);
}

void NetHandler::TryCompleteOfflineMigration() {
  // Each part calls this after setting its own flag, so the calls may come in any order and those
  // before the last one return here.
  if (!migrationAccountReady || !migrationProfileReady || !migrationConfigReady ||
      !migrationDailyReady)
    return;
  // The loading screen is released only when the snapshot was really written; a failed write goes
  // the same way as a failed request.
  if (OfflineSaveSystem::SaveSnapshot(this, true))
    ReportProgress(1.0f);
  else
    OpenErrorconnection();
}

void NetHandler::SyncLocalProgressToServer() {
  // Without a loaded save the values in memory may be mere defaults, and sending them would put
  // those in place of the server's.
  if (!localSaveLoadedAtStartup || !HasInternet() || !client)
    return;
  UpdateCurrency();
  updateuserinfo();
  GameManager* game = GameManager::instance();
  // One patch goes out per level that has a record: with records for levels 1 and 4 there are two.
  // Without a GameManager no mission is sent.
  const int32_t levels = game != nullptr ? game->LevelCount() : 0;
  // Every level with records, wherever the gaps are.
  for (int32_t n = 1; n <= levels; ++n)
    if (PlayerPrefs::HasKey(PrefsKeys::MissionKey(n)))
      UpdateMissions(n);
}

void NetHandler::StartOfflineOrRequestMigration() {
  // A client is made even for an offline start, so later requests have one to go through when the
  // network returns.
  SetHttpeClient(kStartupTimeoutMs, kStartupRetryLimit);
  // The order counts: an existing save is loaded before a new one is considered, and a new one is
  // made only for a player who is not a legacy one.
  if (OfflineSaveSystem::TryLoadIntoRuntime(this) ||
      (!OfflineSaveSystem::IsLegacyPlayer() && OfflineSaveSystem::CreateNewPlayerSave(this))) {
    ReportProgress(1.0f);
    return;
  }
  OpenErrorconnection();
}

void NetHandler::RetryConnection() {
  // Retrying makes sense only while the loading screen is up. It calls Connect and not RunStartup,
  // so the login counter and the first-start keys are not written a second time.
  if (!platform::Engine::HasCurrent() || platform::Engine::Current().activeSceneName() != "Loading")
    return;
  SetLoadingPanel(LoadingPanel::networkPanel, false);
  SetHttpeClient(kStartupTimeoutMs, kStartupRetryLimit);
  Connect();
}

// The name is copied into a string, because the routine goes on after this call returns and the
// caller's text may be gone by then.
platform::RoutineHandle NetHandler::ChangeScene(std::string_view sceneName) {
  return StartRoutine(ChangeSceneRoutine(std::string(sceneName)));
}

platform::Routine NetHandler::ChangeSceneRoutine(std::string sceneName) {
  // Waits in real time, so a paused game does not hold the scene change back.
  co_await platform::WaitForSecondsRealtime{0.2f};
  std::shared_ptr<platform::AsyncOperation> loading =
      platform::Engine::Current().LoadSceneAsync(sceneName);
  while (!loading->isDone()) co_await platform::NextFrame{};
}

// With 20 levels, 25 becomes 20 and -3 becomes 1, both with a warning, while 0 becomes 1 without
// one. When the level count is 0 or less there is no upper limit, and only negative levels are
// raised to 0.
int32_t ClampToPlayableLevel(int32_t level, int32_t levelCount, std::string_view where) {
  if (levelCount <= 0)
    return std::max(level, 0);  // no level list to hold it against yet
  const int32_t playable = std::clamp(level, 1, levelCount);
  if (playable != level && level != 0)
    LogWarning(std::string(where) + ": level " + std::to_string(level) +
               " is not a playable level (1.." + std::to_string(levelCount) + "); using " +
               std::to_string(playable));
  return playable;
}

}  // namespace kestrel

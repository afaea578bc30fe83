#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "backend/LoadingScreen.h"
#include "backend/Market.h"
#include "platform/base/Json.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/net/HttpClient.h"
#include "state/BackendClient.h"
#include "state/GameServices.h"

namespace kestrel {

// The game's only client of its backend (JSON over HTTPS with a bearer token). Every request is
// fire-and-forget; its answer handler runs on the main thread during a frame (this component
// polls the HTTP transport in Update) and writes straight into Infos, GameManager, the
// preferences store, the save file and the screens registered in BackendScreens. One instance
// per process, kept across scene loads; it installs itself as GameServices' backend.
//
// Tokens and identity tokens are never logged, nor are request headers; logged answer bodies
// have any token-like member hidden.
class NetHandler : public platform::Component, public BackendClient {
 public:
  // The start-up client and the bounds applied to the launch answer's client settings.
  static constexpr int32_t kStartupTimeoutMs = 2000;
  static constexpr int32_t kStartupRetryLimit = 5;
  static constexpr int32_t kMinServerTimeoutMs = 500;
  static constexpr int32_t kMaxServerTimeoutMs = 60000;
  static constexpr int32_t kMaxServerRetryLimit = 10;
  // The five configuration keys, escaped as a URI data string.
  static constexpr std::string_view kConfigKeys =
      "shop%2Cclient%2Cleaderboards%2Crewards%2Cadvertisement";

  static NetHandler* instance();

  // ---- build settings and start-up state ---------------------------------------------------
  Market market = Market::bazaar;
  bool GooglePlay = false;
  std::string ServerAddress;  // ends in "/"
  std::unique_ptr<platform::HttpClient> client;
  int32_t bundlenum = 1;
  bool migrationAccountReady = false;
  bool migrationProfileReady = false;
  bool migrationConfigReady = false;
  bool migrationDailyReady = false;
  bool localSaveLoadedAtStartup = false;
  bool brandNewPlayerAtStartup = false;

  // ---- remote configuration ----------------------------------------------------------------
  platform::Json responseMeta;     // the last configuration answer
  std::vector<Product> Products_;  // the shop catalogue
  std::vector<strik> striks_;      // the daily-reward series
  std::string sceneBeforeSignIn;   // the active scene when the sign-in request was sent

  // ---- availability -------------------------------------------------------------------------
  bool HasInternet() const override;
  bool CanUseOnlineServices() const override;
  // Start-up's migration case: no local file was loaded in this run, or the player is new.
  bool IsMigrationCase() const { return !localSaveLoadedAtStartup || brandNewPlayerAtStartup; }

  // Replaces the client for all later requests. A positive time-out (ms) sets it and the retry
  // limit; otherwise the client's own defaults stay. The bearer token goes into the client's
  // default headers only when the preferences hold both "Token" and "ChangeServer".
  void SetHttpeClient(int32_t Timeout, int32_t RetryLimit);

  // ---- operations ------------------------------------------------------------------------------
  void CheckServer();
  void RegisterGuest();
  void ReadMetaData();
  void GetUserinfo();
  void updateuserinfo() override;
  void SendPlayerName(const std::string& name,
                      std::function<void(const NameAnswer&)> done) override;
  void getProfile();
  void UpdateCurrency() override;
  void UpdateMissions(int32_t level) override;
  void QualitySettinf() override;
  void CheckTime(std::function<void()> onComplete) override;
  void DailyReward();
  void SetDailyReward() override;
  void VideoComplete();
  void VideoCompletebundle();
  void bannerReward();
  void SendScore(int32_t score) override;
  void GetLeaderBoard() override;
  void GetNews();
  void sendFriendRequest(std::string_view userid);
  void SetRegisterGmail(std::string_view authCode);
  // Card progress lives only in the local owned-cards file: nothing is sent.
  void UpdateUnlockCard(std::string_view cardId, int32_t Level, bool Active);

  std::vector<Product>& Products() override { return Products_; }
  std::vector<strik>& striks() override { return striks_; }

  // ---- configuration readers -----------------------------------------------------------------
  // The shop, prizes, cpm and daily series from responseMeta; false (with the error logged)
  // at the first missing or mistyped value, the steps before it kept.
  bool ReadShop();
  bool Setting();
  // The card content of responseMeta into the shared card catalogue.
  void Readcontent();

  // ---- start-up ---------------------------------------------------------------------------------
  // Runs the start-up sequence once, on the first frame in the "Loading" scene (authored; tests
  // and tools that drive the steps themselves turn it off).
  bool startSequence = true;
  // Decides where progress comes from: a valid local file, a new player's file (no backend
  // contact in this run), or the backend (launch request, Connect).
  void RunStartup();
  void Connect();
  void OpenErrorconnection();
  void TryCompleteOfflineMigration();
  void SyncLocalProgressToServer();
  void StartOfflineOrRequestMigration();
  // The network panel's retry: the connection step runs again with the start-up client.
  void RetryConnection();
  // A newer version was offered and start-up waits for the player (update button or OK).
  bool updateOfferPending() const { return updateOfferPending_; }
  // OK on the offer: start-up goes on with the configuration request. Also taken when the
  // loading screen goes away while the offer is open, so leaving never strands start-up.
  void ContinueAfterUpdateOffer();
  // Waits 0.2 s of real time, then loads `sceneName` asynchronously and waits until it is done.
  platform::RoutineHandle ChangeScene(std::string_view sceneName);
  // True once a bearer token is in the client's headers: only then is progress sent.
  bool clientAuthorized() const { return authorized_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  using Handler = std::function<void(NetHandler&, const platform::HttpResponse&)>;

  // Sends on the current client; the handler runs only while this component lives.
  void Send(platform::HttpMethod method, std::string_view path, std::string body, Handler handler);
  bool SaveProgressFirst();
  void StartupIfInLoading();
  platform::Routine ChangeSceneRoutine(std::string sceneName);
  void ReportProgress(float value);
  void SetLoadingPanel(LoadingPanel panel, bool active);

  void OnLaunch(const platform::HttpResponse& r);
  void OnRegister(const platform::HttpResponse& r);
  void OnConfiguration(const platform::HttpResponse& r);
  void OnAccount(const platform::HttpResponse& r);
  void OnProfile(const platform::HttpResponse& r);
  void OnDaily(const platform::HttpResponse& r);
  void OnTime(const platform::HttpResponse& r);
  void OnLeaderboard(const platform::HttpResponse& r);

  std::unique_ptr<ScopedService<BackendClient>> registration_;
  bool authorized_ = false;
  bool updateOfferPending_ = false;
  bool startupRan_ = false;
};

// What a failed answer is called in the log: the status name, or why no answer arrived.
std::string AnswerStatusName(const platform::HttpResponse& response);
// A body for the log with the value of every token-like member hidden.
std::string BodyForLog(std::string_view body);

// The playable level for a level number from outside (1 to the number of levels, when there
// are any); out-of-range values are logged with `where`.
int32_t ClampToPlayableLevel(int32_t level, int32_t levelCount, std::string_view where);

// Registers the backend's components (NetHandler, the loading screen, the waiting overlay and
// the connectivity watcher) so scenes and templates can name them.
void RegisterBackendComponents();

}  // namespace kestrel

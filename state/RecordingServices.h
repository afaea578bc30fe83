#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "state/GameServices.h"

namespace kestrel {

// A stand-in for every service of GameServices that does nothing but record each call, in
// order, as one line naming the owner and the operation with its arguments:
//
//   "OfflineSaveSystem.SaveProgressIfReady"   "OfflineSaveSystem.MarkGameCompletedForDailyReward"
//   "NetHandler.SendScore(209)"               "NetHandler.UpdateMissions(3)"
//   "NetHandler.UpdateCurrency"  "NetHandler.updateuserinfo"  "NetHandler.SetDailyReward"
//   "NetHandler.QualitySettinf"  "NetHandler.CheckTime"       "NetHandler.GetLeaderBoard"
//   "RewardSystem.SetGold(true)" "RewardSystem.UpdateUserCashOrGold"
//   "RewardSystem.GetCashReward(120)"
//   "MainMenu.SetCurrency"       "GameMenuHandler.SetCurrency"
//   "NotificationManager.Energy" "NotificationManager.Strike"
//   "Analytics.Start"            "Analytics.NewDesignEvent(Games:3:Complete)"
//   "Attribution.TrackEvent(abcde)"  "Attribution.TrackRevenue(abcde,0.5,0)"
//   "LevelHandler.SetAmmo"
//
// Tests install it with `ScopedGameServices scope{recorder.AsServices()};` and assert on
// `calls`. `onCall` (optional) runs after each line is recorded, so a test can look at the
// game state at the moment of the call.
class RecordingServices : public ProgressSaver,
                          public BackendClient,
                          public RewardCounter,
                          public NotificationScheduler,
                          public AnalyticsService,
                          public AttributionService,
                          public RunningLevel {
 public:
  RecordingServices();
  ~RecordingServices() override;

  // Every entry points at this recorder (or its two currency displays).
  GameServices AsServices();

  std::vector<std::string> calls;
  std::function<void(std::string_view call)> onCall;

  // What the recorded operations answer.
  bool saveResult = true;
  bool hasInternet = true;
  bool canUseOnlineServices = true;
  std::vector<Product> products;
  std::vector<strik> streak;
  std::function<void(const NameAnswer&)> nameAnswer;

  bool Contains(std::string_view call) const;
  int Count(std::string_view call) const;
  // Calls whose line starts with `prefix`, in order.
  std::vector<std::string> Starting(std::string_view prefix) const;
  void Clear() { calls.clear(); }

  // ProgressSaver
  bool SaveProgressIfReady() override;
  void MarkGameCompletedForDailyReward() override;
  // BackendClient
  bool HasInternet() const override { return hasInternet; }
  bool CanUseOnlineServices() const override { return canUseOnlineServices; }
  void UpdateCurrency() override;
  void updateuserinfo() override;
  // Records "NetHandler.SendPlayerName(<name>)" and keeps `done` in `nameAnswer` for the test
  // to answer.
  void SendPlayerName(const std::string& name,
                      std::function<void(const NameAnswer&)> done) override;
  void UpdateMissions(int32_t level) override;
  void SendScore(int32_t score) override;
  void SetDailyReward() override;
  void QualitySettinf() override;
  void CheckTime(std::function<void()> onComplete) override;  // runs onComplete at once
  void GetLeaderBoard() override;
  std::vector<Product>& Products() override { return products; }
  std::vector<strik>& striks() override { return streak; }
  // RewardCounter
  void SetGold(bool gold) override;
  void UpdateUserCashOrGold() override;
  void GetCashReward(int32_t amount) override;
  // NotificationScheduler
  void Energy() override;
  void Strike() override;
  // AnalyticsService
  void Start() override;
  void NewDesignEvent(std::string_view eventName) override;
  // AttributionService
  void TrackEvent(std::string_view token) override;
  void TrackRevenue(std::string_view token, double amount, std::string_view currency) override;
  // RunningLevel
  void SetAmmo() override;

 private:
  class Display : public CurrencyDisplay {
   public:
    Display(RecordingServices& owner, std::string line) : owner_(owner), line_(std::move(line)) {}
    void SetCurrency() override { owner_.Record(line_); }

   private:
    RecordingServices& owner_;
    std::string line_;
  };

  void Record(std::string line);

  Display menu_;
  Display hud_;
};

}  // namespace kestrel

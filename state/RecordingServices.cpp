/*
 * Keeps one ordered log of the calls that game code makes on its services. The overrides defined
 * here build a text line and hand it to Record, which appends it to `calls` and then runs
 * `onCall`. AsServices points the service entries at this one object and its two displays, so
 * calls through different interfaces land in a single sequence. The inline queries in the header,
 * such as HasInternet, answer from public fields and leave no line.
 */
#include "state/RecordingServices.h"

#include "platform/base/TextFormat.h"

namespace kestrel {

using platform::FormatDouble;
using platform::FormatInt;

// Two displays are needed because both currency entries share one interface, and only the stored
// line tells them apart. They merely keep the reference to the recorder here and use it on
// SetCurrency.
RecordingServices::RecordingServices()
    : menu_(*this, "MainMenu.SetCurrency"), hud_(*this, "GameMenuHandler.SetCurrency") {}

RecordingServices::~RecordingServices() = default;

// The result holds pointers into this object, so the recorder must outlive each use of it.
GameServices RecordingServices::AsServices() {
  GameServices s;
  s.saver = this;
  s.backend = this;
  s.rewardCounter = this;
  s.menuCurrency = &menu_;
  s.hudCurrency = &hud_;
  s.notifications = this;
  s.analytics = this;
  s.attribution = this;
  s.runningLevel = this;
  return s;
}

void RecordingServices::Record(std::string line) {
  calls.push_back(std::move(line));
  // The line is stored first, so a callback that reads `calls` finds the current call last. Its
  // argument views that stored string: copy it before making another recorded call, which may
  // reallocate the vector.
  if (onCall)
    onCall(calls.back());
}

bool RecordingServices::Contains(std::string_view call) const {
  return Count(call) > 0;
}

// Compares whole lines, arguments included: "NetHandler.SendScore" does not match
// "NetHandler.SendScore(209)". Use Starting for that.
int RecordingServices::Count(std::string_view call) const {
  int n = 0;
  for (const std::string& c : calls) n += c == call ? 1 : 0;
  return n;
}

std::vector<std::string> RecordingServices::Starting(std::string_view prefix) const {
  std::vector<std::string> found;
  for (const std::string& c : calls) {
    // substr stops at the end of a line shorter than the prefix, which then compares unequal.
    if (std::string_view(c).substr(0, prefix.size()) == prefix)
      found.push_back(c);
  }
  return found;
}

bool RecordingServices::SaveProgressIfReady() {
  Record("OfflineSaveSystem.SaveProgressIfReady");
  return saveResult;
}
void RecordingServices::MarkGameCompletedForDailyReward() {
  Record("OfflineSaveSystem.MarkGameCompletedForDailyReward");
}

void RecordingServices::UpdateCurrency() {
  Record("NetHandler.UpdateCurrency");
}
void RecordingServices::updateuserinfo() {
  Record("NetHandler.updateuserinfo");
}
void RecordingServices::SendPlayerName(const std::string& name,
                                       std::function<void(const NameAnswer&)> done) {
  // Stored before recording, so `onCall` can already answer. A later call replaces an unanswered
  // callback.
  nameAnswer = std::move(done);
  Record("NetHandler.SendPlayerName(" + name + ")");
}
void RecordingServices::UpdateMissions(int32_t level) {
  Record("NetHandler.UpdateMissions(" + FormatInt(level) + ")");
}
void RecordingServices::SendScore(int32_t score) {
  Record("NetHandler.SendScore(" + FormatInt(score) + ")");
}
void RecordingServices::SetDailyReward() {
  Record("NetHandler.SetDailyReward");
}
void RecordingServices::QualitySettinf() {
  Record("NetHandler.QualitySettinf");
}
void RecordingServices::CheckTime(std::function<void()> onComplete) {
  Record("NetHandler.CheckTime");
  // Runs after the line is recorded, so calls made by the callback follow "NetHandler.CheckTime".
  if (onComplete)
    onComplete();
}
void RecordingServices::GetLeaderBoard() {
  Record("NetHandler.GetLeaderBoard");
}

void RecordingServices::SetGold(bool gold) {
  Record(gold ? "RewardSystem.SetGold(true)" : "RewardSystem.SetGold(false)");
}
void RecordingServices::UpdateUserCashOrGold() {
  Record("RewardSystem.UpdateUserCashOrGold");
}
void RecordingServices::GetCashReward(int32_t amount) {
  Record("RewardSystem.GetCashReward(" + FormatInt(amount) + ")");
}

void RecordingServices::Energy() {
  Record("NotificationManager.Energy");
}
void RecordingServices::Strike() {
  Record("NotificationManager.Strike");
}

void RecordingServices::Start() {
  Record("Analytics.Start");
}
void RecordingServices::NewDesignEvent(std::string_view eventName) {
  Record("Analytics.NewDesignEvent(" + std::string(eventName) + ")");
}

void RecordingServices::TrackEvent(std::string_view token) {
  Record("Attribution.TrackEvent(" + std::string(token) + ")");
}
void RecordingServices::TrackRevenue(std::string_view token, double amount,
                                     std::string_view currency) {
  Record("Attribution.TrackRevenue(" + std::string(token) + "," + FormatDouble(amount) + "," +
         std::string(currency) + ")");
}

void RecordingServices::SetAmmo() {
  Record("LevelHandler.SetAmmo");
}

}  // namespace kestrel

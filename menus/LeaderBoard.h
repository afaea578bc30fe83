#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/base/DateTime.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"
#include "state/GameServices.h"
#include "state/LeaderboardScreen.h"

namespace kestrel::platform {
class Text;
}

namespace kestrel {

class ButtonLeaderboardelement;

// The weekly leaderboard panel: the backend's board with the first three places' prizes, the
// days until it resets and the player's own row. Rebuilt on every showing; it takes answers
// only while shown, and a row per place, so a second answer to a reopened panel replaces the
// rows rather than adding to them.
class LeaderBoard : public platform::Component, public LeaderboardScreen {
 public:
  static constexpr std::string_view kOffline = "اینترنت موجود نیست";

  platform::TemplateRef rowTemplate;
  platform::Handle<platform::GameObject> Parent;
  platform::Handle<platform::Text> timer;
  platform::Handle<ButtonLeaderboardelement> player;

  // Whole days from `now` to `reset`, plus one; never below 0.
  static int32_t DaysLeft(platform::DateTime now, platform::DateTime reset);

  void AddTOList(const std::string& userid, const std::string& name, int32_t score, int32_t rank,
                 int32_t avatar) override;
  void SetEndTime(platform::DateTime reset) override;
  void Playerinfo(int32_t score, int32_t rank) override;
  void DisablePlayer() override;

  int rowCount() const { return static_cast<int>(rows_.size()); }
  ButtonLeaderboardelement* Row(int32_t place) const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ClearRows();

  std::map<int32_t, platform::Handle<ButtonLeaderboardelement>> rows_;
  std::unique_ptr<ScopedService<LeaderboardScreen>> registration_;
  bool shownBefore_ = false;
  bool clearTimerNextFrame_ = false;
};

}  // namespace kestrel

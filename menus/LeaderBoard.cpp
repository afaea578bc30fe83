/*
 * Fills the leaderboard panel from answers that arrive through GameServices' leaderboard slot.
 * Being shown clears the old rows, registers the panel in that slot and asks the backend for the
 * board. The answers then build or refill one row per rank, write the days left and fill or hide
 * the player's own row. Hiding the panel gives the slot up, and the rows stay until the next
 * showing clears them.
 */
#include "menus/LeaderBoard.h"

#include <algorithm>

#include "menus/ButtonLeaderboardelement.h"
#include "menus/MenuUi.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "state/Infos.h"

namespace kestrel {

using menu_ui::SetText;

// Both times are taken to UTC first, so the zone of either does not shift the count. A reset 2
// days and 5 hours away gives 2 + 1 = 3.
int32_t LeaderBoard::DaysLeft(platform::DateTime now, platform::DateTime reset) {
  const int32_t days = (reset.ToUniversalTime() - now.ToUniversalTime()).Days();
  return std::max(0, days + 1);
}

// Also nullptr when the place is recorded but its row object is gone, which makes AddTOList build
// a new one.
ButtonLeaderboardelement* LeaderBoard::Row(int32_t place) const {
  auto it = rows_.find(place);
  return it != rows_.end() ? it->second.Get() : nullptr;
}

// Handles whose row is already gone are skipped, but their places are dropped too.
void LeaderBoard::ClearRows() {
  for (auto& [place, row] : rows_)
    if (ButtonLeaderboardelement* r = row.Get())
      platform::Destroy(&r->gameObject());
  rows_.clear();
}

void LeaderBoard::OnEnable() {
  ClearRows();
  // Registered before the request below, so the panel is in place whenever the answer comes.
  registration_ = std::make_unique<ScopedService<LeaderboardScreen>>(
      &GameServices::Current().leaderboard, this);
  // Just the first showing asks Update to blank the timer; SetEndTime cancels that request.
  if (!shownBefore_) {
    shownBefore_ = true;
    clearTimerNextFrame_ = true;
  }
  BackendClient* backend = GameServices::Current().backend;
  if (backend != nullptr && backend->CanUseOnlineServices()) {
    backend->GetLeaderBoard();
    return;
  }
  SetText(timer, kOffline);
  if (ButtonLeaderboardelement* own = player.Get())
    own->gameObject().SetActive(false);
}

void LeaderBoard::OnDisable() {
  // An answer that arrives after the panel closed has nowhere to go.
  registration_.reset();
}

void LeaderBoard::Update() {
  if (clearTimerNextFrame_) {
    clearTimerNextFrame_ = false;
    SetText(timer, "");
  }
}

void LeaderBoard::AddTOList(const std::string& userid, const std::string& name, int32_t score,
                            int32_t rank, int32_t avatar) {
  // The rank is the key: a second entry for rank 3 refills the row of rank 3 and adds none.
  ButtonLeaderboardelement* row = Row(rank);
  if (row == nullptr) {
    platform::GameObject* parent = Parent.Get();
    platform::GameObject* go =
        rowTemplate.empty()
            ? nullptr
            : platform::Instantiate(rowTemplate.name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0),
                                    parent != nullptr ? &parent->transform() : nullptr);
    row = go != nullptr ? go->GetComponent<ButtonLeaderboardelement>() : nullptr;
    if (row == nullptr) {
      platform::LogError("Leaderboard: the row template \"" + rowTemplate.name +
                         "\" makes no ButtonLeaderboardelement; row skipped");
      // The object was created but cannot serve as a row, so it is removed rather than left in the
      // list.
      if (go != nullptr)
        platform::Destroy(go);
      return;
    }
    rows_[rank] = platform::Handle<ButtonLeaderboardelement>(row);
  }
  row->Setinfo(userid, name, std::to_string(score), std::to_string(rank), avatar);
}

void LeaderBoard::SetEndTime(platform::DateTime reset) {
  // An answer quick enough to beat the first frame keeps its days left.
  clearTimerNextFrame_ = false;
  SetText(timer, " زور " + std::to_string(DaysLeft(platform::DateTime::UtcNow(), reset)));
}

void LeaderBoard::Playerinfo(int32_t score, int32_t rank) {
  ButtonLeaderboardelement* own = player.Get();
  if (own == nullptr)
    return;
  // A score of 0 hides the player's own row instead of showing a rank for it.
  if (score == 0) {
    own->gameObject().SetActive(false);
    return;
  }
  own->gameObject().SetActive(true);
  const Infos* infos = Infos::Instance();
  own->Setinfo(infos != nullptr ? infos->userid : "", infos != nullptr ? infos->playername : "",
               std::to_string(score), std::to_string(rank), infos != nullptr ? infos->avatar : -1);
}

void LeaderBoard::DisablePlayer() {
  if (ButtonLeaderboardelement* own = player.Get())
    own->gameObject().SetActive(false);
}

}  // namespace kestrel

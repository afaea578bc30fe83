/*
 * Shows a pending weekly prize and pays it on claim. Enabling the panel copies the prize of the
 * reached place into goldVal and cashVal, and claim() later pays those copies, so the amounts
 * shown are the amounts paid.
 */
#include "menus/ScoreBoardRewards.h"

#include "menus/MenuUi.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "state/GameManager.h"
#include "state/GameServices.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using menu_ui::SetText;
using menu_ui::Show;
using platform::PlayerPrefs;

void ScoreBoardRewards::Awake() {
  menu_ui::OnClick(claimBtn, this, [this] { claim(); });
}

void ScoreBoardRewards::OnEnable() {
  goldVal = 0;
  cashVal = 0;
  const Infos* infos = Infos::Instance();
  const int32_t place = infos != nullptr ? infos->WeeklyRankReward : 0;
  Show(gold, place == 1);
  Show(silver, place == 2);
  Show(bronz, place == 3);
  // Place 0 means nothing is pending and passes without a warning. A null infos also reads as
  // place 0, so past this block infos can be used unchecked.
  if (place < 1 || place > 3) {
    if (place != 0)
      platform::LogWarning("Weekly prize: place " + std::to_string(place) + " has no prize");
    SetText(gText, "0");
    SetText(cText, "0");
    return;
  }
  goldVal = place == 1   ? infos->WeeklyGLeaderBoardR1
            : place == 2 ? infos->WeeklyGLeaderBoardR2
                         : infos->WeeklyGLeaderBoardR3;
  cashVal = place == 1   ? infos->WeeklyCLeaderBoardR1
            : place == 2 ? infos->WeeklyCLeaderBoardR2
                         : infos->WeeklyCLeaderBoardR3;
  SetText(gText, std::to_string(goldVal));
  SetText(cText, std::to_string(cashVal));
}

void ScoreBoardRewards::claim() {
  Infos* infos = Infos::Instance();
  GameManager* manager = GameManager::instance();
  if (infos == nullptr || manager == nullptr || infos->WeeklyRankReward == 0) {
    gameObject().SetActive(false);
    return;
  }
  // Consumed before paying, so a second press (or a second panel) finds nothing to pay.
  infos->WeeklyRankReward = 0;
  // The pending report is recorded as paid and saved before the amounts are added, so a run that
  // ends in between does not leave the prize open for a second payment.
  PlayerPrefs::SetString(PrefsKeys::WeeklyPrizePaid,
                         PlayerPrefs::GetString(PrefsKeys::WeeklyPrizeReport));
  PlayerPrefs::Save();
  if (goldVal > 0)
    manager->AddGold(goldVal);
  if (cashVal > 0)
    manager->AddCash(cashVal);
  // Cleared so that the panel holds no amount that could be added again.
  goldVal = 0;
  cashVal = 0;
  if (CurrencyDisplay* display = GameServices::Current().menuCurrency)
    display->SetCurrency();
  gameObject().SetActive(false);
}

}  // namespace kestrel

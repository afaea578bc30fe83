/*
 * Draws the daily reward panel from the saved streak and the backend's series, and pays the
 * current day's claim. SetInfo redraws it on each enable and when the date changes; a button press
 * goes through CollectBtn to done, which pays gold or cash, or on the last day a chest. The streak
 * in Infos ties these together: it is both the number of days passed and the zero-based index of
 * the day on offer.
 */
#include "menus/DailyReward.h"

#include <algorithm>
#include <optional>

#include "cards/PlayerCardManager.h"
#include "cards/RuntimeCard.h"
#include "menus/ChestRoom.h"
#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "persistence/OfflineSaveSystem.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "state/GameManager.h"
#include "state/GameServices.h"
#include "state/Infos.h"
#include "state/strik.h"

namespace kestrel {

using menu_ui::Show;

namespace {

std::string TrustedToday() {
  return OfflineSaveSystem::GetDailyRewardDate(OfflineSaveSystem::GetTrustedLocalNow());
}

}  // namespace

int32_t DailyReward::Prize(const strik& day) {
  return day.gold > 0 ? day.gold : day.cash;
}

int32_t DailyReward::RewardCount() const {
  BackendClient* backend = GameServices::Current().backend;
  if (backend == nullptr)
    return 0;
  // With 7 slots, a series of 6 records gives 0 and one of 10 gives 7, so an index below the count
  // is valid in both lists.
  const auto slots = static_cast<int32_t>(rewards.size());
  const auto rows = static_cast<int32_t>(backend->striks().size());
  return rows < slots ? 0 : slots;
}

void DailyReward::Awake() {
  for (size_t i = 0; i < rewards.size(); ++i) {
    if (RewardsList* slot = rewards[i].Get()) {
      // Captured by value, so each button keeps the index of its own day.
      const auto num = static_cast<int32_t>(i);
      menu_ui::OnClick(slot->claim, this, [this, num] { CollectBtn(num); });
    }
  }
  // The chest is the last day's claim.
  menu_ui::OnClick(chestBtn, this,
                   [this] { CollectBtn(static_cast<int32_t>(rewards.size()) - 1); });
}

void DailyReward::Start() {
  if (Infos* infos = Infos::Instance(); infos != nullptr && infos->dailyrewardCoolDwon)
    infos->dailyRewardShowed = true;
}

void DailyReward::OnEnable() {
  SetInfo();
}

void DailyReward::Update() {
  // Past midnight the open panel offers the new day's claim.
  dayCheck_ += platform::Time::unscaledDeltaTime();
  // The date is compared about once a second instead of every frame, in unscaled time so that a
  // paused game still notices the change.
  if (dayCheck_ < 1.0f)
    return;
  dayCheck_ = 0.0f;
  if (!shownDay_.empty() && TrustedToday() != shownDay_)
    SetInfo();
}

void DailyReward::Hide() {
  shownDay_.clear();
  gameObject().SetActive(false);
}

void DailyReward::SetInfo() {
  BackendClient* backend = GameServices::Current().backend;
  // The series has to be filled in before RewardCount measures it.
  OfflineSaveSystem::EnsureOfflineDailyRewards(backend);
  const int32_t count = RewardCount();
  Infos* infos = Infos::Instance();
  if (count <= 0 || infos == nullptr) {
    if (backend != nullptr && !rewards.empty())
      platform::LogInfo("Daily reward: the series has " + std::to_string(backend->striks().size()) +
                        " days, the panel " + std::to_string(rewards.size()) +
                        " slots; the panel stays closed");
    Hide();
    return;
  }
  // Runs before the streak and cooldown are read below, so the slots are drawn from the normalised
  // values.
  OfflineSaveSystem::NormalizeDailyRewardState(count);
  shownDay_ = TrustedToday();
  const bool cooldown = infos->dailyrewardCoolDwon;
  const int32_t streak = infos->streak;
  // The chest is offered only on the last day outside the cooldown; on every other day it
  // stays covered, so nothing left over from an earlier showing is clickable.
  const bool chestOpen = count == streak + 1 && !cooldown;
  Show(chestBtn, chestOpen);
  Show(DeActive, !chestOpen);
  const std::vector<strik>& series = backend->striks();
  // With a streak of 3 in a series of 7, slots 0 to 2 get the cover, slot 3 the claim button
  // unless the cooldown is on, and slots 4 to 6 neither. Both objects are hidden first so a redraw
  // keeps nothing of the old state.
  for (int32_t i = 0; i < count; ++i) {
    RewardsList* slot = rewards[static_cast<size_t>(i)].Get();
    if (slot == nullptr)
      continue;
    Show(slot->deactive, false);
    Show(slot->claim, false);
    menu_ui::SetText(slot->Textrewards,
                     platform::FormatNumber(Prize(series[static_cast<size_t>(i)]), "N0"));
    if (i < streak)
      Show(slot->deactive, true);
    else if (i == streak && !cooldown)
      Show(slot->claim, true);
  }
  if (platform::Text* timer = Timer.Get())
    timer->gameObject().SetActive(false);
}

void DailyReward::CollectBtn(int32_t num) {
  const Infos* infos = Infos::Instance();
  // Only the button of the streak's day gets through. The chest button passes the last slot index,
  // which equals the streak on the last day alone.
  if (infos == nullptr || num != infos->streak)
    return;
  done();
  Hide();
}

void DailyReward::done() {
  const int32_t count = RewardCount();
  if (count <= 0) {
    platform::LogWarning("Daily reward: no series to claim from; nothing paid");
    return;
  }
  // Asked again at the moment of the claim, since the panel may have been drawn some time ago.
  if (!OfflineSaveSystem::CanClaimDailyReward(count))
    return;
  Infos* infos = Infos::Instance();
  GameManager* manager = GameManager::instance();
  BackendClient* backend = GameServices::Current().backend;
  if (infos == nullptr || backend == nullptr)
    return;
  const int32_t day = infos->streak;
  const bool last = count == day + 1;
  // Nothing is claimed that cannot be paid: the day stays open until it can.
  if (last ? PlayerCardManager::Instance() == nullptr : manager == nullptr) {
    platform::LogError(std::string("Daily reward: no ") +
                       (last ? "card manager for the chest" : "game manager to pay") +
                       "; the day stays unclaimed");
    return;
  }
  if (NotificationScheduler* notifications = GameServices::Current().notifications)
    notifications->Strike();
  if (last) {
    // Completed before the chest opens, so the save at the end of OpenChest comes after both the
    // claim and the granted cards.
    OfflineSaveSystem::CompleteDailyRewardClaim(count, backend);
    OpenChest();
    Hide();
    return;
  }
  const strik& record = backend->striks()[static_cast<size_t>(day)];
  // The same choice as in Prize; the two must stay in step, or the slot would show another amount
  // than the one paid.
  if (record.gold < 1)
    manager->AddCash(record.cash);
  else
    manager->AddGold(record.gold);
  OfflineSaveSystem::CompleteDailyRewardClaim(count, backend);
  if (CurrencyDisplay* display = GameServices::Current().menuCurrency)
    display->SetCurrency();
}

bool DailyReward::OpenChest() {
  PlayerCardManager* cards = PlayerCardManager::Instance();
  MainMenu* menu = MainMenu::instance();
  if (menu != nullptr) {
    Show(menu->homeItems, false);
    Show(menu->gunItem, false);
  }
  const int drawn = cards != nullptr ? ChestRoom::OpenChest(kChestType, kChestCards) : 0;
  // Saved after the draw, so that the new cards are part of the saved progress.
  if (ProgressSaver* saver = GameServices::Current().saver)
    saver->SaveProgressIfReady();
  return drawn > 0;
}

}  // namespace kestrel

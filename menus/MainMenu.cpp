/*
 * Runs the menu scene: tabs and a stack of panels, overlays, energy, currencies, settings,
 * tutorial hints and the free-video countdown. Awake claims the single instance and binds the
 * buttons; Start then picks the landing tab, opens the panels that are due and restores the
 * settings. Tabs replace the whole panel stack, while other panels are pushed on top of it and
 * Back undoes one step at a time. Currency changes go through SetCurrency, which saves them at
 * once but spaces out the sends, with Update sending what had to wait. Progress through the
 * tutorial lives in PlayerPrefs keys, which also decide whether other panels must stay away.
 */
#include "menus/MainMenu.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "menus/AdCooldown.h"
#include "menus/DailyReward.h"
#include "menus/EnergyRules.h"
#include "menus/HomeItems.h"
#include "menus/MenuUi.h"
#include "menus/RankSystemPanel.h"
#include "persistence/OfflineSaveSystem.h"
#include "platform/base/DateTime.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/present/AudioOutput.h"
#include "platform/present/ScreenEffect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "state/GameManager.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using menu_ui::SetInteractable;
using menu_ui::SetText;
using menu_ui::Show;
using menu_ui::Shown;
using platform::DateTime;
using platform::GameObject;
using platform::PlayerPrefs;
using platform::SingleInstance;
using platform::Text;
using platform::Time;

namespace {

// Without a GameManager the result is 0, which passes the "level <= 1" tests and so counts as a
// beginner.
int32_t CurrentLevel() {
  const GameManager* manager = GameManager::instance();
  return manager != nullptr ? manager->currentlevel : 0;
}

// Does nothing when no analytics service is registered, so callers need no check of their own.
void DesignEvent(std::string_view name) {
  if (AnalyticsService* analytics = GameServices::Current().analytics)
    analytics->NewDesignEvent(name);
}

void Attribution(std::string_view token) {
  if (AttributionService* attribution = GameServices::Current().attribution)
    attribution->TrackEvent(token);
}

}  // namespace

MainMenu* MainMenu::instance() {
  return SingleInstance<MainMenu>::Get();
}

// One set shared by the whole run, created on the first call. Awake reads it, so a default set
// later does not reach a menu that is already awake.
MainMenu::PageDefaults& MainMenu::Defaults() {
  static PageDefaults defaults;
  return defaults;
}

void MainMenu::Awake() {
  // A copy that fails to claim the slot keeps installed_ false, which makes its Start and
  // OnDestroy return early.
  if (!SingleInstance<MainMenu>::Claim(*this))
    return;
  installed_ = true;
  // Values set on the component itself win; the defaults fill just what is empty.
  if (supportChatUrl.empty())
    supportChatUrl = Defaults().supportChatUrl;
  if (!openPage)
    openPage = Defaults().openPage;
  currencyService_ =
      std::make_unique<ScopedService<CurrencyDisplay>>(&GameServices::Current().menuCurrency, this);
  BindControls();
}

// Only the copy that claimed the instance gives it up, so destroying a duplicate leaves the real
// menu registered.
void MainMenu::OnDestroy() {
  if (!installed_)
    return;
  currencyService_.reset();
  SingleInstance<MainMenu>::Release(*this);
}

void MainMenu::BindControls() {
  for (size_t i = 0; i < mainMenu.size(); ++i) {
    // Captured by value because the click comes long after the loop has ended. The order of
    // mainMenu must match the k...Tab constants that OpenTab switches on.
    const int position = static_cast<int>(i);
    menu_ui::OnClick(mainMenu[i].btn, this, [this, position] { OpenTab(position); });
  }
  menu_ui::OnClick(energyBtn, this, [this] { OpenEnergy(); });
  menu_ui::OnClick(energyVideoBtn, this, [this] { ChargeByVideo(); });
  menu_ui::OnClick(energyGoldBtn, this, [this] { ChargeByGold(); });
  menu_ui::OnClick(energyCloseBtn, this, [this] { Show(energyPanel, false); });
  menu_ui::OnClick(profileBtn, this, [this] { openProfilePanel(); });
  menu_ui::OnClick(dailyRewardBtn, this, [this] { OpenDailyRewardPanel(); });
  menu_ui::OnClick(rankBtn, this, [this] { OpenRankSystem(); });
  menu_ui::OnClick(supportBtn, this, [this] { support(); });
  menu_ui::OnClick(vibrationBtn, this, [this] { Vibration(); });
  menu_ui::OnClick(tutorial03OkBtn, this, [this] { T3Okbtn(); });
  menu_ui::OnClick(closeChestBtn, this, [this] { CloseChestRoom(); });
  for (const H<GO>& back : backButtons) menu_ui::OnClick(back, this, [this] { Back(); });
  // The free videos' buttons are the shop's (it requests them); the menu only counts down.
}

// The order of the steps matters: the tutorial overlay has to be up before the landing tab and the
// start panels are decided, since both the tab and the panels depend on the tutorial's state.
void MainMenu::Start() {
  if (!installed_)
    return;
  const int32_t level = CurrentLevel();
  // 1. Level select first, so that its screen builds on this first frame.
  OpenTab(kHomeTab);
  // 2. One-time analytics.
  if (!PlayerPrefs::HasKey(PrefsKeys::firstMenuOpen) && level <= 1) {
    // The key is written along with the event, so later visits to the menu do not send it again.
    PlayerPrefs::SetInt(PrefsKeys::firstMenuOpen, 1);
    Attribution(firstMenuToken);
  }
  // 3. Tutorial overlay.
  if (!PlayerPrefs::HasKey(PrefsKeys::T01) && level < 2) {
    ShowTutorialPanel(Tutorial01);
    DesignEvent("Toutrial:T01");
    // The T03 branch is reached with T01 already set: if T01 were missing, a level below 2 would
    // have taken the first branch, and a higher level fails this test too.
    Attribution(tutorial01Token);
  } else if (!PlayerPrefs::HasKey(PrefsKeys::T03) && level <= 1) {
    ShowTutorialPanel(Tutorial03);
    DesignEvent("Toutrial:T03");
  }
  // 4. Landing tab: the level select on the run's first visit, the guns after a fight.
  GameManager* manager = GameManager::instance();
  // A player at level 3 with T03 set but T04 missing lands on the guns, and mainMenuHome stays
  // false, so a later start can still land on the level select. Without a GameManager the guns
  // open as well.
  const bool tutorialDone =
      PlayerPrefs::HasKey(PrefsKeys::T03) && PlayerPrefs::HasKey(PrefsKeys::T04);
  if (manager != nullptr && !manager->mainMenuHome && (tutorialDone || level <= 1)) {
    OpenTab(kHomeTab);
    manager->mainMenuHome = true;
  } else {
    OpenTab(kGunTab);
  }
  // 5. Panels that wait while a tutorial overlay is up. The rank and daily-reward screens
  // decide for themselves once they exist; until then there is nothing to show here.
  if (ShouldDeferNonTutorialPanels()) {
    Show(rankSystem, false);
    Show(dailyRewardPanel, false);
    Show(ratePanel, false);
    Show(scoreBoardRewards, false);
    KeepActiveTutorialOnTop();
  } else {
    ShowStartPanels();
  }
  // Asked again because the steps above may have changed which panels are up; step 14 follows the
  // state they leave.
  const bool defer = ShouldDeferNonTutorialPanels();
  // 6.-8. Tag, settings, name.
  SetText(txtID, PlayerPrefs::GetString(PrefsKeys::Tag));
  if (platform::Slider* slider = soundVol.Get()) {
    // The stored value goes in silently and before the listener is added, so restoring it triggers
    // no callback. The explicit call afterwards applies it once, using what the slider actually
    // holds.
    slider->SetValueWithoutNotify(
        PlayerPrefs::GetFloat(PrefsKeys::MasterVolume, PrefsKeys::kDefaultMasterVolume));
    slider->onValueChanged.AddListener(this, [this](float v) { SetVolume(v); });
    SetVolume(slider->value());
  }
  if (platform::Slider* slider = touchSen.Get()) {
    slider->SetValueWithoutNotify(
        PlayerPrefs::GetFloat(PrefsKeys::TouchSen, PrefsKeys::kDefaultTouchSen));
    slider->onValueChanged.AddListener(this, [this](float v) { SetTouch(v); });
    SetTouch(slider->value());
  }
  setPlayerName();
  // 9.-13. The values are drawn at once; the refresh that sends them follows.
  ShowCurrency();
  // Half a second later, so this send already carries the energy regenerated just below.
  Invoke(
      "SetCurrency", [this] { SetCurrency(); }, 0.5f);
  RegenerateEnergy();
  if (glitchFeature.Get() == nullptr)
    glitchFeature = platform::ScreenEffect::Find("Glitch");
  if (platform::ScreenEffect* glitch = glitchFeature.Get())
    glitch->SetOn(false);
  StartRoutine(FreeVideoRoutine());
  // 14. Rating and weekly prize.
  if (!defer) {
    // The request is cleared only when the panel is really shown. If the daily reward is in the
    // way, showRatePanel stays set for a later start.
    if (manager != nullptr && manager->showRatePanel && !Shown(dailyRewardPanel) &&
        !PlayerPrefs::HasKey(PrefsKeys::Rated)) {
      Show(ratePanel, true);
      manager->showRatePanel = false;
    }
    if (const Infos* infos = Infos::Instance(); infos != nullptr && infos->WeeklyRankReward != 0)
      Show(scoreBoardRewards, true);
  }
  // 15. Time check.
  if (BackendClient* backend = GameServices::Current().backend) {
    if (backend->CanUseOnlineServices())
      backend->CheckTime({});
  }
  // 16. Vibration setting.
  ShowVibration(PlayerPrefs::GetInt(PrefsKeys::NoVib, 0) == 1 ? 1 : 0);
}

// Three jobs each frame: hold the time scale at 1, bring energy up to date, and run two separate
// timers that share refreshTime, one for delayed currency sends and one for the frame rate.
void MainMenu::Update() {
  Time::SetTimeScale(1.0f);
  RegenerateEnergy();
  const float dt = Time::unscaledDeltaTime();
  if (!freeToSend) {
    timeCounter += dt;
    // The waiting period is over, so the next SetCurrency may send at once. If a change came in
    // meanwhile, it is sent now, and that call starts a new wait.
    if (timeCounter >= refreshTime) {
      freeToSend = true;
      if (loseToSend) {
        loseToSend = false;
        SetCurrency();
      }
    }
  }
  frameCounter += 1;
  timeCounter2 += dt;
  // Averaged over the whole interval: 90 frames in 1.5 seconds show "FPS: 60.0". The second test
  // prevents a division by zero when refreshTime is 0 and no time has passed.
  if (timeCounter2 >= refreshTime && timeCounter2 > 0.0f) {
    lastFramerate = static_cast<float>(frameCounter) / timeCounter2;
    char text[32];
    std::snprintf(text, sizeof text, "FPS: %.1f", static_cast<double>(lastFramerate));
    SetText(FrameRate, text);
    frameCounter = 0;
    timeCounter2 = 0.0f;
  }
}

// ---- tabs and panel stack ------------------------------------------------------------------

void MainMenu::OpenTab(int position) {
  // Stays empty when mainMenu has no entry for the position. The page still opens, but ChangeTab
  // then highlights no tab.
  H<GO> btn;
  if (position >= 0 && static_cast<size_t>(position) < mainMenu.size())
    btn = mainMenu[static_cast<size_t>(position)].btn;
  switch (position) {
    case kShopTab:
      OpenShop(btn);
      break;
    case kUpgradeTab:
      OpenUpgradeItems(btn);
      break;
    case kHomeTab:
      OpenHomeItems(btn);
      break;
    case kGunTab:
      OpenGun(btn);
      break;
    case kSupportTab:
      OpenSupport(btn);
      break;
    default:
      platform::LogWarning("Main menu: there is no tab at position " + std::to_string(position));
  }
}

// Empties the stack before pushing, so a tab's page is always its only entry and Back cannot
// return into the previous tab.
void MainMenu::OpenTabPanel(H<GO> btn, H<GO> panel) {
  ChangeTab(btn);
  DisablePanels();
  OpentPanelStackPush(panel);
}

// For a beginner with T04 done and T05 not, coming here is itself the T05 step. It is marked done
// before anything else, so it runs once, and the first hint is then shown again to point the way
// onward.
void MainMenu::OpenHomeItems(H<GO> btn) {
  if (PlayerPrefs::HasKey(PrefsKeys::T04) && !PlayerPrefs::HasKey(PrefsKeys::T05) &&
      CurrentLevel() <= 1) {
    PlayerPrefs::SetInt(PrefsKeys::T05, 1);
    Show(Tutorial05, false);
    DesignEvent("Toutrial:T05");
    Attribution(tutorial05Token);
    ShowTutorialPanel(Tutorial01);
  }
  OpenTabPanel(btn, homeItems);
}

void MainMenu::OpenGun(H<GO> btn) {
  OpenTabPanel(btn, gunItem);
}

void MainMenu::OpenShop(H<GO> btn) {
  OpenTabPanel(btn, shop);
}

void MainMenu::OpenUpgradeItems(H<GO> btn) {
  OpenTabPanel(btn, upgradeItems);
}

void MainMenu::OpenSupport(H<GO> btn) {
  OpenTabPanel(btn, supportPanel);
}

void MainMenu::openProfilePanel() {
  OpentPanelStackPush(profilePanel);
}

// Panels below the new one are hidden but stay on the stack, so a pop can bring them back. Pushing
// the panel that is already on top just shows it again and adds no second entry.
void MainMenu::OpentPanelStackPush(H<GO> panel) {
  Show(panel, true);
  if (!OpenPanelStack.empty() && OpenPanelStack.back() == panel)
    return;
  for (const H<GO>& open : OpenPanelStack) Show(open, false);
  OpenPanelStack.push_back(panel);
}

// Hides and removes one entry, then shows whatever is last. With [home, profile], popping 1 hides
// the profile and shows home again.
void MainMenu::OpentPanelStackPop(int index) {
  if (index < 0 || static_cast<size_t>(index) >= OpenPanelStack.size()) {
    platform::LogWarning("Main menu: no open panel at stack position " + std::to_string(index) +
                         " (" + std::to_string(OpenPanelStack.size()) + " open); nothing closed");
    return;
  }
  Show(OpenPanelStack[static_cast<size_t>(index)], false);
  OpenPanelStack.erase(OpenPanelStack.begin() + index);
  if (!OpenPanelStack.empty())
    Show(OpenPanelStack.back(), true);
}

// Popping from the bottom shows the top panel again after each step until it is popped too: [home,
// profile] becomes [profile], then empty with both hidden.
void MainMenu::DisablePanels() {
  while (!OpenPanelStack.empty()) OpentPanelStackPop(0);
}

// The IsGone test keeps an empty handle from matching tabs whose own button is unset; with a gone
// button, every highlight goes off.
void MainMenu::ChangeTab(H<GO> btn) {
  for (const ButtonState& tab : mainMenu) Show(tab.activeBtn, !btn.IsGone() && tab.btn == btn);
}

bool MainMenu::TopIs(const H<GO>& panel) const {
  return !OpenPanelStack.empty() && OpenPanelStack.back() == panel;
}

// Hides the menu and the shop directly, without touching the panel stack. CloseChestRoom makes up
// for it by opening the shop tab, which rebuilds the stack from scratch.
void MainMenu::OpenChestRoom() {
  Show(chestRoom, true);
  Show(chestRoomUI, true);
  Show(MainMenuPanel, false);
  Show(shop, false);
}

void MainMenu::CloseChestRoom() {
  Show(chestRoom, false);
  Show(chestRoomUI, false);
  Show(MainMenuPanel, true);
  OpenTab(kShopTab);
}

// Offline daily rewards are ensured before the display is prepared. A panel without a DailyReward
// component counts 0 rewards and is not opened.
void MainMenu::ShowStartPanels() {
  if (RankSystemPanel::ShowPanel())
    Show(rankSystem, true);
  OfflineSaveSystem::EnsureOfflineDailyRewards(GameServices::Current().backend);
  const GO* panel = dailyRewardPanel.Get();
  const DailyReward* daily = panel != nullptr ? panel->GetComponent<DailyReward>() : nullptr;
  const int32_t count = daily != nullptr ? daily->RewardCount() : 0;
  if (count > 0 && OfflineSaveSystem::TryPrepareDailyRewardForDisplay(count)) {
    if (Infos* infos = Infos::Instance())
      infos->dailyRewardShowed = true;
    Show(dailyRewardPanel, true);
  }
}

// Does nothing while the tutorial holds other panels back, even when the player presses the
// button.
void MainMenu::OpenRankSystem() {
  if (!ShouldDeferNonTutorialPanels())
    Show(rankSystem, true);
}

void MainMenu::OpenDailyRewardPanel() {
  Show(dailyRewardPanel, true);
}

// With full energy there is nothing to refill, so the panel does not open.
void MainMenu::OpenEnergy() {
  const Infos* infos = Infos::Instance();
  if (infos != nullptr && infos->energy < EnergyRules::kMaxEnergy)
    Show(energyPanel, true);
}

// Undoes one thing per call, in order: chest room, overlay, pushed panel, then a tab other than
// the level select. From the gun tab the first call opens the level select and the second returns
// false, which tells the caller that nothing was left to close.
bool MainMenu::Back() {
  if (Shown(chestRoom) || Shown(chestRoomUI)) {
    CloseChestRoom();
    return true;
  }
  // Notices and overlays first, front-most (latest authored) first.
  std::vector<H<GO>> overlays = {supportPage,       videoComingSoon, noCash,           comingSoon,
                                 energyPanel,       ratePanel,       dailyRewardPanel, rankSystem,
                                 scoreBoardRewards, mainCardBack};
  // The level select owns its settings panel, so it joins the list only while a HomeItems exists,
  // and last, behind the menu's own overlays.
  if (HomeItems* home = HomeItems::instance())
    overlays.push_back(home->settingPanel);
  for (const H<GO>& overlay : overlays) {
    if (Shown(overlay)) {
      Show(overlay, false);
      return true;
    }
  }
  // The last entry is the tab's own page, so it is never popped here; that would leave the menu
  // blank.
  if (OpenPanelStack.size() > 1) {
    OpentPanelStackPop(static_cast<int>(OpenPanelStack.size()) - 1);
    return true;
  }
  if (!TopIs(homeItems)) {
    OpenTab(kHomeTab);
    return true;
  }
  return false;
}

// ---- energy --------------------------------------------------------------------------------

void MainMenu::RegenerateEnergy() {
  Infos* infos = Infos::Instance();
  if (infos == nullptr)
    return;
  // One reading of the clock serves both the calculation and the label, so the two cannot
  // disagree.
  const DateTime now = DateTime::Now();
  const EnergyRules::State after = EnergyRules::Regenerate({infos->energy, infos->lastgame}, now);
  // Energy and its time stamp are stored together because the next call computes from the pair.
  // This changes memory only; saving is left to SetCurrency.
  infos->energy = after.energy;
  infos->lastgame = after.lastgame;
  const std::string label = EnergyRules::Label(after, now);
  SetText(energyText, label);
  SetText(energyTimer, label);
}

// Starts the video but adds no energy itself. Without a video service the player gets a notice
// instead.
void MainMenu::ChargeByVideo() {
  const Infos* infos = Infos::Instance();
  if (infos == nullptr || infos->energy >= EnergyRules::kMaxEnergy)
    return;
  if (RewardedVideos* videos = GameServices::Current().rewardedVideos) {
    videos->ShowPlacement("energyCharge");
    return;
  }
  platform::LogInfo("Rewarded video \"energyCharge\" is not available");
  Show(videoComingSoon, true);
}

void MainMenu::ChargeByGold() {
  Infos* infos = Infos::Instance();
  if (infos == nullptr || infos->energy >= EnergyRules::kMaxEnergy)
    return;
  // Having exactly kRefillGold is enough and leaves 0. The price is the same however much energy
  // is missing, since the refill sets the maximum rather than adding to it.
  if (infos->gold >= kRefillGold) {
    infos->gold -= kRefillGold;
    infos->energy = EnergyRules::kMaxEnergy;
    SetCurrency();
    Show(energyPanel, false);
  } else {
    Show(energyPanel, false);
    OpenTab(kShopTab);
  }
}

// ---- currencies ----------------------------------------------------------------------------

void MainMenu::ShowCurrency() {
  // Only draws. It neither corrects nor saves the values, so after changing them call SetCurrency
  // instead.
  if (const Infos* infos = Infos::Instance()) {
    SetText(cashText, std::to_string(infos->cash));
    SetText(goldText, std::to_string(infos->gold));
    SetText(energyText, EnergyRules::Label({infos->energy, infos->lastgame}, DateTime::Now()));
  }
}

// To be called after a change to cash, gold or energy. When sending is free it sends at once and
// starts a wait of refreshTime; further calls during the wait just mark a send as owed. Five quick
// changes therefore cause two sends: the first at once, and one from Update that carries the final
// values.
void MainMenu::SetCurrency() {
  if (Infos* infos = Infos::Instance()) {
    // Negative amounts are raised to 0 before they are drawn, saved or sent.
    infos->cash = std::max(0, infos->cash);
    infos->gold = std::max(0, infos->gold);
    infos->energy = std::max(0, infos->energy);
  }
  ShowCurrency();
  GameServices& services = GameServices::Current();
  if (freeToSend) {
    // The wait starts even when there is no backend; the code then falls through to the local save
    // below.
    freeToSend = false;
    loseToSend = false;
    timeCounter = 0.0f;
    // The backend's update writes the save file before it sends.
    if (services.backend != nullptr) {
      services.backend->UpdateCurrency();
      return;
    }
  } else {
    loseToSend = true;
  }
  // Only the send waits for the quiet second: the change itself is kept at once.
  if (services.saver != nullptr)
    services.saver->SaveProgressIfReady();
}

// ---- settings ------------------------------------------------------------------------------

void MainMenu::SetVolume(float value) {
  platform::AudioOutput::SetVolume(value);
  PlayerPrefs::SetFloat(PrefsKeys::MasterVolume, value);
}

void MainMenu::SetTouch(float value) {
  // The setting is stored even without a GameManager, and Start applies it again on the next
  // visit.
  if (GameManager* manager = GameManager::instance())
    manager->touchSen = value;
  PlayerPrefs::SetFloat(PrefsKeys::TouchSen, value);
}

// Index 0 is the "on" image and 1 the "off" one, matching NoVib, where 1 means no vibration. An
// index outside the list leaves all images hidden.
void MainMenu::ShowVibration(int index) {
  for (const H<GO>& image : viberationBtns) Show(image, false);
  if (index >= 0 && static_cast<size_t>(index) < viberationBtns.size())
    Show(viberationBtns[static_cast<size_t>(index)], true);
  SetText(vibrationTxt, index == 1 ? "خاموش  Off" : "روشن  On");
}

void MainMenu::Vibration() {
  // Anything but 1 is taken as "on", so a damaged value never leaves both images hidden.
  const int next = PlayerPrefs::GetInt(PrefsKeys::NoVib, 0) == 1 ? 0 : 1;
  PlayerPrefs::SetInt(PrefsKeys::NoVib, next);
  ShowVibration(next);
}

void MainMenu::setPlayerName() {
  if (const Infos* infos = Infos::Instance())
    SetText(playerNameText, infos->playername);
}

// Hands the page to openPage when one is set; otherwise the address is shown as text for the
// player to use by hand.
void MainMenu::support() {
  if (supportChatUrl.empty()) {
    platform::LogWarning("Support: no support-chat page is configured");
    return;
  }
  if (openPage) {
    openPage(supportChatUrl);
    return;
  }
  SetText(supportPageText, supportChatUrl);
  Show(supportPage, true);
}

// ---- tutorial ------------------------------------------------------------------------------

void MainMenu::T3Okbtn() {
  // Confirming the third hint records it as done and leads straight to the fourth.
  PlayerPrefs::SetInt(PrefsKeys::T03, 1);
  Show(Tutorial03, false);
  Attribution(tutorial03Token);
  ShowTutorialPanel(Tutorial04);
}

// While hints are held, the panel is queued once and appears on release. Otherwise it becomes the
// last sibling, which draws it over its neighbours.
void MainMenu::ShowTutorialPanel(H<GO> panel) {
  if (hintsHeld_) {
    if (std::find(heldHints_.begin(), heldHints_.end(), panel) == heldHints_.end())
      heldHints_.push_back(panel);
    return;
  }
  if (GameObject* go = panel.Get()) {
    go->SetActive(true);
    go->transform().SetAsLastSibling();
  }
}

// True while a hint is visible, at any level, or while a beginner still misses one of the five
// keys. With only T05 missing, level 1 defers and level 2 does not, unless a hint is up.
bool MainMenu::ShouldDeferNonTutorialPanels() const {
  for (const H<GO>* tutorial : {&Tutorial01, &Tutorial03, &Tutorial04, &Tutorial05}) {
    const GameObject* go = tutorial->Get();
    if (go != nullptr && go->activeInHierarchy())
      return true;
  }
  if (CurrentLevel() > 1)
    return false;
  for (std::string_view key :
       {PrefsKeys::T01, PrefsKeys::T02, PrefsKeys::T03, PrefsKeys::T04, PrefsKeys::T05}) {
    if (!PlayerPrefs::HasKey(key))
      return true;
  }
  return false;
}

// Needed after other panels were changed. If several hints are active, the last in this list ends
// up in front.
void MainMenu::KeepActiveTutorialOnTop() {
  for (const H<GO>* tutorial : {&Tutorial01, &Tutorial03, &Tutorial04, &Tutorial05}) {
    GameObject* go = tutorial->Get();
    if (go != nullptr && go->activeInHierarchy())
      go->transform().SetAsLastSibling();
  }
}

// Hides the hints that are up and brings them back on release, along with those requested in
// between. Repeating the same state does nothing, so calls do not nest: one release ends the hold
// however often it was asked for.
void MainMenu::HoldTutorialHints(bool hold) {
  if (hold == hintsHeld_)
    return;
  if (hold) {
    for (const H<GO>* tutorial : {&Tutorial01, &Tutorial03, &Tutorial04, &Tutorial05}) {
      GameObject* go = tutorial->Get();
      // Tests activeSelf rather than activeInHierarchy, so a hint that is switched on under a
      // hidden parent is held as well.
      if (go != nullptr && go->activeSelf()) {
        heldHints_.push_back(*tutorial);
        go->SetActive(false);
      }
    }
    hintsHeld_ = true;
    return;
  }
  // Cleared before the loop, or ShowTutorialPanel would queue the hints again instead of showing
  // them. The swap leaves heldHints_ empty for the next hold.
  hintsHeld_ = false;
  std::vector<H<GO>> held;
  held.swap(heldHints_);
  for (const H<GO>& panel : held) ShowTutorialPanel(panel);
}

// ---- free videos ---------------------------------------------------------------------------

platform::Routine MainMenu::FreeVideoRoutine() {
  // The first update comes at once, then one per second of real time, whatever the time scale. The
  // loop has no end of its own.
  while (true) {
    UpdateFreeVideoCountdown();
    co_await platform::WaitForSecondsRealtime{1.0f};
  }
}

// Redraws the controls for the cooldown's phase. None leaves everything as it is, Over unlocks
// both videos, and Running shows the time left and locks the videos that were used.
void MainMenu::UpdateFreeVideoCountdown() {
  const AdCooldown::Reading reading = AdCooldown::Read(DateTime::Now());
  switch (reading.phase) {
    case AdCooldown::Phase::None:
      return;
    case AdCooldown::Phase::Over:
      if (Text* t = menuTimer.Get())
        t->gameObject().SetActive(false);
      if (Text* t = goldTimer.Get())
        t->gameObject().SetActive(false);
      if (Text* t = cashTimer.Get())
        t->gameObject().SetActive(false);
      if (Text* t = menuReadytime.Get())
        t->gameObject().SetActive(true);
      Show(mainNotif, true);
      SetInteractable(goldVideoBtn, true);
      SetInteractable(cashVideoBtn, true);
      Show(goldImg, true);
      Show(cashImg, true);
      return;
    case AdCooldown::Phase::Running:
      break;
  }
  SetText(goldTimer, reading.left);
  SetText(cashTimer, reading.left);
  SetText(menuTimer, reading.left);
  // Each video is locked by its own key. With GoldAd set and CashAd missing, the gold button is
  // disabled and shows its timer while the cash button is left alone; the menu's timer appears
  // either way.
  for (const auto& [key, timer, button, image] :
       {std::tuple{PrefsKeys::GoldAd, &goldTimer, &goldVideoBtn, &goldImg},
        std::tuple{PrefsKeys::CashAd, &cashTimer, &cashVideoBtn, &cashImg}}) {
    if (!PlayerPrefs::HasKey(key))
      continue;
    if (Text* t = timer->Get())
      t->gameObject().SetActive(true);
    SetInteractable(*button, false);
    Show(*image, false);
  }
  Show(mainNotif, false);
  if (Text* t = menuTimer.Get())
    t->gameObject().SetActive(true);
  if (Text* t = menuReadytime.Get())
    t->gameObject().SetActive(false);
}

}  // namespace kestrel

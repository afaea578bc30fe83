#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "menus/MenuRecords.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Routine.h"
#include "platform/ui/UiTypes.h"
#include "state/CurrencyDisplay.h"
#include "state/GameServices.h"

namespace kestrel::platform {
class ScreenEffect;
class Slider;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

// The controller of the "Main Menu" scene: tab bar and panel stack, the three currencies
// (shown at once, saved at once, sent to the backend at most once a second), play energy with
// its regeneration and refills, the free-video countdown, the tutorial overlays and the
// settings. Every other menu screen reaches it through `instance()`. One per menu scene; a
// second copy destroys its own object.
class MainMenu : public platform::Component, public CurrencyDisplay {
 public:
  template <class T>
  using H = platform::Handle<T>;
  using GO = platform::GameObject;

  // Tab positions the game relies on; the others are authored.
  static constexpr int kShopTab = 0;
  static constexpr int kUpgradeTab = 1;
  static constexpr int kHomeTab = 2;
  static constexpr int kGunTab = 3;
  static constexpr int kSupportTab = 4;
  static constexpr int32_t kRefillGold = 99;

  static MainMenu* instance();

  H<platform::Text> txtID;
  // One badge per profile rank (0..7); content must author all of them.
  static constexpr size_t kRankSprites = 8;
  std::vector<RankSprite> rankSprite;
  H<platform::Slider> touchSen, soundVol;
  float refreshTime = 1.0f;
  H<platform::Text> FrameRate;
  H<platform::Text> vibrationTxt;
  std::vector<H<GO>> viberationBtns;
  int32_t frameCounter = 0;
  float timeCounter = 0.0f;
  float lastFramerate = 0.0f;
  float timeCounter2 = 0.0f;
  bool freeToSend = true;
  bool loseToSend = false;
  std::vector<ButtonState> mainMenu;
  H<GO> MainMenuPanel, upgradeItems, homeItems, gunItem, shop, supportPanel, mainCardBack,
      chestRoom, chestRoomUI, profilePanel, loadingPanel, networkPanel, energyPanel, comingSoon,
      noCash, rankSystem, ratePanel, scoreBoardRewards, videoComingSoon, dailyRewardPanel;
  H<GO> Tutorial01, Tutorial03, Tutorial04, Tutorial05;
  H<platform::Text> goldTimer, cashTimer, menuTimer, menuReadytime;
  H<GO> mainNotif, goldImg, cashImg;
  H<GO> goldVideoBtn, cashVideoBtn;
  H<platform::ScreenEffect> glitchFeature;
  std::vector<H<GO>> OpenPanelStack;
  H<platform::Text> goldText, cashText, energyText, playerNameText, energyTimer;
  platform::Color commonColor{0.75f, 0.75f, 0.75f, 1}, rareColor{0.25f, 0.55f, 1, 1},
      epicColor{0.65f, 0.3f, 0.9f, 1}, mythicColor{0.95f, 0.3f, 0.3f, 1},
      legendaryColor{1, 0.75f, 0.15f, 1};

  // The support-chat page (a build setting the composition root fills in) and how to open an
  // address in the system browser; without an opener the address is shown on `supportPage`.
  std::string supportChatUrl;
  std::function<void(std::string_view)> openPage;
  // What every menu starts with when its template leaves these empty: the run's composition
  // root sets the build's support page and the front-end's page opener here once.
  struct PageDefaults {
    std::string supportChatUrl;
    std::function<void(std::string_view)> openPage;
  };
  static PageDefaults& Defaults();
  H<GO> supportPage;
  H<platform::Text> supportPageText;

  // Controls the menu answers (bound when it wakes).
  H<GO> energyBtn, energyVideoBtn, energyGoldBtn, energyCloseBtn, profileBtn, dailyRewardBtn,
      rankBtn, supportBtn, vibrationBtn, tutorial03OkBtn, closeChestBtn;
  // Buttons that close the panel (or notice) they sit on, for the mouse as Esc does.
  std::vector<H<GO>> backButtons;

  // Attribution tokens (configuration).
  std::string firstMenuToken = "fmopn", tutorial01Token = "tonee", tutorial03Token = "tthre",
              tutorial05Token = "tfive";

  // Tabs and panels.
  void OpenHomeItems(H<GO> btn);
  void OpenGun(H<GO> btn);
  void OpenShop(H<GO> btn);
  void OpenUpgradeItems(H<GO> btn);
  void OpenSupport(H<GO> btn);
  // Opens the tab at a position of the tab bar (its Open operation with its button).
  void OpenTab(int position);
  void openProfilePanel();
  void OpentPanelStackPush(H<GO> panel);
  // Out-of-range positions are ignored with a warning.
  void OpentPanelStackPop(int index);
  void DisablePanels();
  void ChangeTab(H<GO> btn);
  void OpenChestRoom();
  void CloseChestRoom();
  void OpenRankSystem();
  void OpenDailyRewardPanel();
  void OpenEnergy();
  // Esc and the back buttons: closes the front-most notice or overlay, else the top stacked
  // panel, else returns to the level select. False when there was nothing to go back from.
  bool Back();

  // Energy.
  void ChargeByVideo();
  void ChargeByGold();
  // The regeneration step (menu start, then every frame).
  void RegenerateEnergy();

  // CurrencyDisplay: clamp, show, save at once, and send at most once per `refreshTime`.
  void SetCurrency() override;

  // Settings.
  void SetVolume(float value);
  void SetTouch(float value);
  void Vibration();
  void setPlayerName();
  void support();

  // Tutorial.
  void T3Okbtn();
  void ShowTutorialPanel(H<GO> panel);
  bool ShouldDeferNonTutorialPanels() const;
  void KeepActiveTutorialOnTop();
  // A panel that takes typing (the profile's name box) must not sit under a hint it cannot
  // draw above: held, the shown hints step aside, and those and any asked for meanwhile come
  // back when the hold ends. Holding twice is one hold.
  void HoldTutorialHints(bool hold);
  bool tutorialHintsHeld() const { return hintsHeld_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OpenTabPanel(H<GO> btn, H<GO> panel);
  // The rank-up and the day's reward panels, when they have something to show.
  void ShowStartPanels();
  void ShowCurrency();
  void UpdateFreeVideoCountdown();
  platform::Routine FreeVideoRoutine();
  void BindControls();
  void ShowVibration(int index);
  bool TopIs(const H<GO>& panel) const;

  bool installed_ = false;
  bool hintsHeld_ = false;
  std::vector<H<GO>> heldHints_;
  std::unique_ptr<ScopedService<CurrencyDisplay>> currencyService_;
};

void RegisterMainMenu();

}  // namespace kestrel

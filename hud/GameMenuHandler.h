/*
 * Declares the combat scene's screen controller, which other code can reach through three narrow
 * interfaces, for combat, weapons and currency, without knowing the class itself. The public
 * fields mix references and settings that come from outside with the running state of the reload
 * timers and the frame counter. Private members record how the fight ended, and read-only
 * accessors expose that. Button references must be in place before Awake, since the presses are
 * bound there.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "combat/CombatHud.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "state/CurrencyDisplay.h"
#include "weapons/WeaponHud.h"

namespace kestrel::platform {
// Names are enough here, since this header uses these types only through handles and pointers.
class Image;
class ParticleEffect;
class ScreenEffect;
class Slider;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

// The screen controller of the combat scene: start and pause panel, ammunition counts, reload
// bars, friendly health bar, progress percent, currencies, frame-rate counter and the two end
// panels. One per combat scene; a second copy destroys its own object.
class GameMenuHandler : public platform::Component,
                        public CombatHud,
                        public WeaponHud,
                        public CurrencyDisplay {
 public:
  // Get() on a handle can return null, and code that uses these fields has to test for it.
  template <class T>
  using H = platform::Handle<T>;
  using GO = platform::GameObject;

  static GameMenuHandler* instance();

  // Seconds of unscaled time averaged into one frame-rate reading. Keep it above zero, as the
  // elapsed time is the divisor.
  float refreshTime = 0.5f;
  H<platform::Text> FrameRate;
  int32_t frameCounter = 0;
  float timeCounter = 0.0f;
  float lastFramerate = 0.0f;
  H<GO> bulletBtn;
  H<GO> ShootertBtn, rocketBtn, missileBtn;
  H<GO> zoomSlider;
  H<platform::Text> zoomText;
  H<GO> panelStartPause, panelMissionFailed, panelMissionComplete, Currency, MainGame,
      imgCenterCross, loadingPanel, networkPanel, scoreBoardfail, scoreBoardcomplete,
      videoComingSoon;
  H<GO> startEnemyIconList;
  // The icon goes to an Image on the first child of this template.
  platform::TemplateRef startEnemyIconTemplate;
  H<GO> endEnemyIconList, winEnemyIconList;
  // Needs an Image somewhere inside, and children named Count and Reward for the two numbers; a
  // missing part is skipped.
  platform::TemplateRef dieEnemyIconTemplate;
  H<GO> friendlyKilled, noAmmo;
  H<GO> startMenu, pusMenu;
  // Shown only until the preference key of the same name is stored.
  H<GO> T02;
  H<GO> subsBadge, subBadgeComplete, subBadgeFailed;
  platform::TemplateRef enemyPointer;
  H<platform::Image> smallGunBar, missileBar;
  // Length of the reload in seconds and the divisor of the bar's fill, so it must be above zero.
  float maxMissileTime = 4.0f;
  float currentMissileTime = 0.0f;
  // Rises in StartMissileTimer and drops in Update once the time is up; the weapon side reads it
  // through IsMissileTimerRunning().
  bool isMissileTimerRunning = false;
  H<platform::Image> hellFireBar;
  float maxHellFireTime = 6.0f;
  float currentHellFireTime = 0.0f;
  bool isHellFireTimerRunning = false;
  H<platform::Image> friendlyHpBar;
  H<platform::Text> friendlyHpPercent;
  H<platform::Text> smallGun, mediumGun, largeGun;
  H<platform::Text> txtNumPercent, txtNumPercentMissionComplete, txtNumPercentMissionFailed;
  // End panels (complete / failed): amounts, level bonus and leaderboard lines.
  H<platform::Text> txtRewardMissionComplete, txtRewardMissionFailed;
  H<platform::Text> txtVideoRewardMissionComplete, txtVideoRewardMissionFailed;
  H<platform::Text> txtMainRewardMissionComplete, txtMainRewardMissionFailed;
  H<platform::Text> txtMainVideoRewardMissionComplete, txtMainVideoRewardMissionFailed;
  H<platform::Text> txtNewLevelScoreComplete, txtNewLevelScoreFailed;
  H<platform::Text> txtSoldierNumComplete, txtSoldierNumFailed;
  H<platform::Text> txtSoldierScoreComplete, txtSoldierScoreFailed;
  H<platform::Text> txtOtherNumComplete, txtOtherNumFailed;
  H<platform::Text> txtOtherScoreComplete, txtOtherScoreFailed;
  H<platform::Text> txtCompleteScore, txtFailedScore;
  // Level number and names on the start, complete and failed panels.
  H<platform::Text> txtLevelNumStart, txtLevelNumComplete, txtLevelNumFailed;
  H<platform::Text> txtLevelNameStart, txtLevelNameComplete, txtLevelNameFailed;
  H<platform::Text> txtLevelNameStartEn, txtLevelNameCompleteEn, txtLevelNameFailedEn;
  H<GO> currency;
  H<platform::Text> goldText, cashText, energyText;
  H<GO> LoseVideoBtn, gameView;
  // Looked up as Glitch in Start when the scene leaves it empty; switched on for a pause and off
  // when the fight continues.
  H<platform::ScreenEffect> glitchFeature;
  // A star and its gray partner share an index. The gray list may be shorter, in which case the
  // extra stars have no partner to fade.
  std::vector<H<GO>> failedStars, grayFailedStars, victoryStars, grayVictoryStars;
  H<GO> cashTxtRT;
  H<platform::ParticleEffect> deliverParticles;
  // Controls whose presses the HUD answers (bound when it wakes).
  H<GO> playBtn, pauseBtn, tutorialPlayBtn, zoomInBtn, zoomOutBtn;
  H<GO> leaveCompleteBtn, leaveFailedBtn, videoCompleteBtn;
  H<platform::Slider> volumeSlider;
  // Last value given to CheckProgressPercent, from which the end panel's star count is worked out.
  float successPercentage = 0.0f;
  bool exitGame = false;

  // Stars shown on the end panel (for summaries and tests).
  int shownStars() const { return shownStars_; }
  // The panel is on screen (after its first second).
  bool endPanelShown() const { return endPanelShown_; }
  // How the fight ended, once ShowOutcome ran.
  bool outcomeShown() const { return outcomeShown_; }
  // Also false before the fight has ended, so ask outcomeShown() first.
  bool victory() const { return victory_; }
  // Splits a defeat once outcomeShown() is true: true for a destroyed friendly unit, false for
  // spent ammunition.
  bool friendlyDestroyed() const { return die_; }

  // Start, pause and resume.
  void OpenPusMenu(bool start);
  void ContinueGame();
  void SetVolume(float value);
  void VideoBtn();
  void MissileShoot();
  void HellFireShoot();
  void ZoomInBtn();
  void ZoomOutBtn();
  void ExitBtn();
  void setLevleInfos();
  void EnemyIconStartLst(const std::vector<std::string>& icons);
  void StartMissileTimer() override;
  void StartHellFireTimer() override;
  void DoPlayCashNo();

  // CurrencyDisplay
  void SetCurrency() override;
  // CombatHud
  void SetEnemyStartList(const std::vector<std::string>& icons) override {
    EnemyIconStartLst(icons);
  }
  void SetFirendlyHpBar(float fill) override;
  void CheckProgressPercent(float percent) override;
  void SetAmmoText() override;
  void ShowOutcome(bool victory, bool Die, const KillSummary& summary) override;
  platform::TemplateRef EnemyPointerTemplate() const override { return enemyPointer; }
  // WeaponHud
  bool IsMissileTimerRunning() const override { return isMissileTimerRunning; }
  bool IsHellFireTimerRunning() const override { return isHellFireTimerRunning; }
  platform::GameObject* CenterCross() const override { return imgCenterCross.Get(); }
  platform::GameObject* FireButton() const override { return bulletBtn.Get(); }
  platform::Slider* ZoomSlider() const override;
  void SetZoomText(std::string_view text) override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  platform::Routine TimeScaleRoutine();
  platform::Routine ShowFailedOrVictoryPanel(bool victory);
  void FillEndPanels(const KillSummary& summary);
  void AnimateStars(const std::vector<H<GO>>& stars, const std::vector<H<GO>>& gray);
  void BindButtons();

  // The pause's pending time freeze; a new pause replaces it and a resume cancels it.
  platform::RoutineHandle timeScaleRoutine_;
  // True only for the copy that won the instance claim, the one whose OnDestroy has something to
  // unregister.
  bool installed_ = false;
  // Set when the star animation begins, half a second after endPanelShown_ turns true.
  int shownStars_ = 0;
  bool endPanelShown_ = false;
  bool outcomeShown_ = false;
  bool victory_ = false;
  bool die_ = false;
  char textBuffer_[32] = {};
};

void RegisterHudComponents();

}  // namespace kestrel

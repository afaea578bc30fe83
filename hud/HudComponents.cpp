/*
 * Tells the component registry which HUD components exist and which of their fields can be set by
 * name. RegisterHudComponents is the only entry point: it registers GameMenuHandler with its long
 * field list, then the three smaller ability components. Each field is a pair of a text name and a
 * member pointer, which lets the registry reach the member without knowing the class.
 */
#include "hud/BtnSuperWeapon.h"
#include "hud/DroneAbility.h"
#include "hud/GameMenuHandler.h"
#include "hud/SuperWeaponsList.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/present/ParticleEffect.h"
#include "platform/present/ScreenEffect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace kestrel {

// The registered names are what the registry knows a component or field by, so a change to one of
// these strings must be matched wherever the name is used.
void RegisterHudComponents() {
  // Every authored field goes by its own name.
#define HUD_FIELD(name) .Field(#name, &GameMenuHandler::name)
  // HUD_FIELD derives the text from the member's identifier, so renaming a member also renames the
  // registered field. Spelling and case count: Currency and currency are two different fields, and
  // so are smallGun and smallGunBar. A new member of GameMenuHandler stays unknown to the registry
  // until it is added to this list.
  platform::ComponentRegistry::Instance().Register<GameMenuHandler>("GameMenuHandler")
      // clang-format off
      HUD_FIELD(refreshTime) HUD_FIELD(FrameRate) HUD_FIELD(bulletBtn) HUD_FIELD(ShootertBtn)
      HUD_FIELD(rocketBtn) HUD_FIELD(missileBtn) HUD_FIELD(zoomSlider) HUD_FIELD(zoomText)
      HUD_FIELD(panelStartPause) HUD_FIELD(panelMissionFailed) HUD_FIELD(panelMissionComplete)
      HUD_FIELD(Currency) HUD_FIELD(MainGame) HUD_FIELD(imgCenterCross) HUD_FIELD(loadingPanel)
      HUD_FIELD(networkPanel) HUD_FIELD(scoreBoardfail) HUD_FIELD(scoreBoardcomplete)
      HUD_FIELD(videoComingSoon) HUD_FIELD(startEnemyIconList) HUD_FIELD(startEnemyIconTemplate)
      HUD_FIELD(endEnemyIconList) HUD_FIELD(winEnemyIconList) HUD_FIELD(dieEnemyIconTemplate)
      HUD_FIELD(friendlyKilled) HUD_FIELD(noAmmo) HUD_FIELD(startMenu) HUD_FIELD(pusMenu)
      HUD_FIELD(T02) HUD_FIELD(subsBadge) HUD_FIELD(subBadgeComplete) HUD_FIELD(subBadgeFailed)
      HUD_FIELD(enemyPointer) HUD_FIELD(smallGunBar) HUD_FIELD(missileBar)
      HUD_FIELD(maxMissileTime) HUD_FIELD(hellFireBar) HUD_FIELD(maxHellFireTime)
      HUD_FIELD(friendlyHpBar) HUD_FIELD(friendlyHpPercent) HUD_FIELD(smallGun)
      HUD_FIELD(mediumGun) HUD_FIELD(largeGun) HUD_FIELD(txtNumPercent)
      HUD_FIELD(txtNumPercentMissionComplete) HUD_FIELD(txtNumPercentMissionFailed)
      HUD_FIELD(txtRewardMissionComplete) HUD_FIELD(txtRewardMissionFailed)
      HUD_FIELD(txtVideoRewardMissionComplete) HUD_FIELD(txtVideoRewardMissionFailed)
      HUD_FIELD(txtMainRewardMissionComplete) HUD_FIELD(txtMainRewardMissionFailed)
      HUD_FIELD(txtMainVideoRewardMissionComplete) HUD_FIELD(txtMainVideoRewardMissionFailed)
      HUD_FIELD(txtNewLevelScoreComplete) HUD_FIELD(txtNewLevelScoreFailed)
      HUD_FIELD(txtSoldierNumComplete) HUD_FIELD(txtSoldierNumFailed)
      HUD_FIELD(txtSoldierScoreComplete) HUD_FIELD(txtSoldierScoreFailed)
      HUD_FIELD(txtOtherNumComplete) HUD_FIELD(txtOtherNumFailed)
      HUD_FIELD(txtOtherScoreComplete) HUD_FIELD(txtOtherScoreFailed)
      HUD_FIELD(txtCompleteScore) HUD_FIELD(txtFailedScore)
      HUD_FIELD(txtLevelNumStart) HUD_FIELD(txtLevelNumComplete) HUD_FIELD(txtLevelNumFailed)
      HUD_FIELD(txtLevelNameStart) HUD_FIELD(txtLevelNameComplete) HUD_FIELD(txtLevelNameFailed)
      HUD_FIELD(txtLevelNameStartEn) HUD_FIELD(txtLevelNameCompleteEn)
      HUD_FIELD(txtLevelNameFailedEn) HUD_FIELD(currency) HUD_FIELD(goldText)
      HUD_FIELD(cashText) HUD_FIELD(energyText) HUD_FIELD(LoseVideoBtn) HUD_FIELD(gameView)
      HUD_FIELD(glitchFeature) HUD_FIELD(failedStars) HUD_FIELD(grayFailedStars)
      HUD_FIELD(victoryStars) HUD_FIELD(grayVictoryStars) HUD_FIELD(cashTxtRT)
      HUD_FIELD(deliverParticles) HUD_FIELD(playBtn) HUD_FIELD(pauseBtn)
      HUD_FIELD(tutorialPlayBtn) HUD_FIELD(zoomInBtn) HUD_FIELD(zoomOutBtn)
      HUD_FIELD(leaveCompleteBtn) HUD_FIELD(leaveFailedBtn) HUD_FIELD(videoCompleteBtn)
      HUD_FIELD(volumeSlider);
  // clang-format on
#undef HUD_FIELD
  auto& r = platform::ComponentRegistry::Instance();
  // Registered by name alone, with no fields to set.
  r.Register<DroneAbility>("DroneAbility");
  // Both fields matter at runtime: SuperWeaponsList::Start builds no buttons if list resolves to
  // nothing or weapon is empty.
  r.Register<SuperWeaponsList>("SuperWeaponsList")
      .Field("list", &SuperWeaponsList::list)
      .Field("weapon", &SuperWeaponsList::weapon);
  r.Register<BtnSuperWeapon>("BtnSuperWeapon").Field("icon", &BtnSuperWeapon::icon);
}

}  // namespace kestrel

/*
 * Runs the combat HUD: it wires the buttons, pauses and resumes the fight, and keeps currency,
 * ammo, reload bars and frame rate on screen. Awake claims the single instance and publishes it to
 * the rest of the game, then Start picks the start menu or the first-run tutorial. OpenPusMenu and
 * ContinueGame work as a pair around the time scale and the pending freeze in timeScaleRoutine_.
 * When the fight ends, ShowOutcome fills the panels and a routine reveals them later. The star
 * count comes from the percentage CheckProgressPercent stored last, so that call has to come
 * before the stars are animated.
 */
#include "hud/GameMenuHandler.h"

#include "combat/LevelHandler.h"
#include "combat/LevelRecords.h"
#include "hud/HudText.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/present/AudioOutput.h"
#include "platform/present/ParticleEffect.h"
#include "platform/present/ScreenEffect.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "state/GameManager.h"
#include "state/GameServices.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"
#include "weapons/CameraController.h"
#include "weapons/DroneWeaponsController.h"

namespace kestrel {

using platform::GameObject;
using platform::Image;
using platform::SingleInstance;
using platform::Text;
using platform::Time;

namespace {

// Like the other helpers here, this does nothing when the handle resolves to no object, so callers
// pass HUD fields without checking them first.
void Show(const platform::Handle<GameObject>& h, bool on) {
  if (GameObject* go = h.Get())
    go->SetActive(on);
}

void SetText(const platform::Handle<Text>& h, std::string_view text) {
  if (Text* t = h.Get()) {
    // Comparing first means a refresh with the same text builds no string and does not touch the
    // text component.
    if (t->text() != text)
      t->SetText(std::string(text));
  }
}

void SetNumber(const platform::Handle<Text>& h, int64_t value) {
  // The longest int64_t, "-9223372036854775808", takes 20 characters plus the terminator, so 24
  // bytes hold any value and n is never a truncated length.
  char buffer[24];
  const int n = std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
  SetText(h, std::string_view(buffer, static_cast<size_t>(n)));
}

void SetFill(const platform::Handle<Image>& h, float fill) {
  if (Image* image = h.Get())
    image->SetFillAmount(fill);
}

// The handle names the button's GameObject, not the Button itself, so the component is looked up
// here. With no object or no Button, the callback is dropped without a message.
void OnClick(const platform::Handle<GameObject>& h, const platform::Object* owner,
             std::function<void()> call) {
  if (GameObject* go = h.Get()) {
    if (auto* button = go->GetComponent<platform::Button>())
      button->onClick.AddListener(owner, std::move(call));
  }
}

// The level record of the level being played, or nullptr.
const LevelDetaile* CurrentLevelRecord() {
  GameManager* manager = GameManager::instance();
  if (manager == nullptr)
    return nullptr;
  // Entries may be null, so each is tested before its level is compared. The returned pointer is
  // still owned by the manager's list; callers use it at once and do not keep it.
  for (const auto& level : manager->levels) {
    if (level && level->level == manager->currentlevel)
      return level.get();
  }
  return nullptr;
}

}  // namespace

GameMenuHandler* GameMenuHandler::instance() {
  return SingleInstance<GameMenuHandler>::Get();
}

void GameMenuHandler::Awake() {
  // An object that fails to claim the instance stops here with installed_ still false. It then
  // binds no buttons and takes over none of the HUD registrations.
  if (!SingleInstance<GameMenuHandler>::Claim(*this))
    return;
  CombatHud::Install(this);
  WeaponHud::Install(this);
  GameServices::Current().hudCurrency = this;
  installed_ = true;
  BindButtons();
}

void GameMenuHandler::OnDestroy() {
  // Only the object that completed Awake may undo the registrations. A rejected duplicate being
  // destroyed must not uninstall the HUD that is in use.
  if (!installed_)
    return;
  CombatHud::Uninstall(this);
  WeaponHud::Uninstall(this);
  // The slot is cleared only while it still points here, so a HUD that registered itself later
  // keeps its place.
  if (GameServices::Current().hudCurrency == this)
    GameServices::Current().hudCurrency = nullptr;
  SingleInstance<GameMenuHandler>::Release(*this);
}

void GameMenuHandler::BindButtons() {
  OnClick(playBtn, this, [this] { ContinueGame(); });
  OnClick(tutorialPlayBtn, this, [this] { ContinueGame(); });
  OnClick(pauseBtn, this, [this] { OpenPusMenu(false); });
  // The names cross over: rocketBtn fires MissileShoot, while missileBtn fires HellFireShoot. Keep
  // this in mind when hiding or rebinding either one.
  OnClick(rocketBtn, this, [this] { MissileShoot(); });
  OnClick(missileBtn, this, [this] { HellFireShoot(); });
  OnClick(zoomInBtn, this, [this] { ZoomInBtn(); });
  OnClick(zoomOutBtn, this, [this] { ZoomOutBtn(); });
  OnClick(leaveCompleteBtn, this, [this] { ExitBtn(); });
  OnClick(leaveFailedBtn, this, [this] { ExitBtn(); });
  OnClick(videoCompleteBtn, this, [this] { VideoBtn(); });
  OnClick(LoseVideoBtn, this, [this] { VideoBtn(); });
  if (platform::Slider* slider = volumeSlider.Get()) {
    // The slider takes the current volume without notifying, so this setup does not pass through
    // SetVolume as though the player had moved it.
    slider->SetValueWithoutNotify(platform::AudioOutput::volume());
    slider->onValueChanged.AddListener(this, [this](float v) { SetVolume(v); });
  }
}

void GameMenuHandler::Start() {
  if (Infos* infos = Infos::Instance()) {
    // Entering the scene costs one energy. It is taken before the delayed SetCurrency below runs,
    // so the HUD shows the reduced amount.
    infos->energy -= 1;
    if (NotificationScheduler* notifications = GameServices::Current().notifications)
      notifications->Energy();
  }
  Show(subsBadge, true);
  // The T02 key marks the tutorial as done, and ContinueGame writes it on the first resume. Until
  // then the tutorial replaces the start menu, and both special-weapon buttons and the lose-video
  // button are hidden.
  if (platform::PlayerPrefs::HasKey(PrefsKeys::T02)) {
    OpenPusMenu(true);
  } else {
    Show(missileBtn, false);
    Show(rocketBtn, false);
    Show(LoseVideoBtn, false);
    Show(T02, true);
    if (GameObject* tutorial = T02.Get())
      tutorial->transform().SetAsLastSibling();
  }
  Invoke(
      "SetCurrency", [this] { SetCurrency(); }, 0.1f);
  // An effect assigned in the scene wins; the lookup by name is only a fallback for an empty
  // field.
  if (glitchFeature.Get() == nullptr)
    glitchFeature = platform::ScreenEffect::Find("Glitch");
  if (platform::ScreenEffect* glitch = glitchFeature.Get())
    glitch->SetOn(true);
  platform::AudioOutput::SetVolume(
      platform::PlayerPrefs::GetFloat(PrefsKeys::MasterVolume, PrefsKeys::kDefaultMasterVolume));
}

// Serves both the menu before the fight (start true) and the pause during it (start false). Both
// pause the level and swap the fight view for the menu panel, but only the pause goes on to
// schedule a time freeze.
void GameMenuHandler::OpenPusMenu(bool start) {
  if (LevelHandler* level = LevelHandler::instance())
    level->PauseLevel();
  Show(panelStartPause, true);
  Show(Currency, true);
  Show(MainGame, false);
  Show(imgCenterCross, false);
  if (start) {
    Show(startMenu, true);
    Show(pusMenu, false);
    return;
  }
  // A countdown left from an earlier pause is stopped first, so at most one freeze is pending and
  // ContinueGame can cancel it through the one stored handle.
  StopRoutine(timeScaleRoutine_);
  timeScaleRoutine_ = StartRoutine(TimeScaleRoutine());
  Show(startMenu, false);
  Show(pusMenu, true);
  if (platform::ScreenEffect* glitch = glitchFeature.Get())
    glitch->SetOn(true);
}

// Lets the pause view run for 1.8 seconds before time stops. gameStarted is read after the wait,
// not before, so a level that is running by then is left unfrozen.
platform::Routine GameMenuHandler::TimeScaleRoutine() {
  Show(gameView, true);
  co_await platform::WaitForSeconds{1.8f};
  LevelHandler* level = LevelHandler::instance();
  if (level == nullptr || !level->gameStarted)
    Time::SetTimeScale(0.0f);
}

void GameMenuHandler::ContinueGame() {
  // The missing key means this is the first resume. Writing it here makes the tutorial events go
  // out once and sends later starts to the regular start menu.
  if (!platform::PlayerPrefs::HasKey(PrefsKeys::T02)) {
    platform::PlayerPrefs::SetInt(PrefsKeys::T02, 1);
    Show(T02, false);
    if (AnalyticsService* analytics = GameServices::Current().analytics)
      analytics->NewDesignEvent("Toutrial:T02");
    if (AttributionService* attribution = GameServices::Current().attribution)
      attribution->TrackEvent("ttwoo");
  }
  // A resume before the pause's freeze came due must not freeze the running fight.
  StopRoutine(timeScaleRoutine_);
  timeScaleRoutine_ = {};
  if (LevelHandler* level = LevelHandler::instance())
    level->StartLevel();
  // Undoes the zero scale TimeScaleRoutine may have set. It follows the StopRoutine above, so no
  // pending freeze can override it.
  Time::SetTimeScale(1.0f);
  Show(panelStartPause, false);
  Show(Currency, false);
  Show(MainGame, true);
  Show(imgCenterCross, true);
  if (platform::ScreenEffect* glitch = glitchFeature.Get())
    glitch->SetOn(false);
}

void GameMenuHandler::SetVolume(float value) {
  platform::AudioOutput::SetVolume(value);
}

// Shared by the victory and defeat panels. The "coming soon" notice appears only when no
// rewarded-video service is registered; otherwise the placement is requested and the method
// returns.
void GameMenuHandler::VideoBtn() {
  if (RewardedVideos* videos = GameServices::Current().rewardedVideos) {
    videos->ShowPlacement("extraReward");
    return;
  }
  platform::LogInfo("Rewarded video \"extraReward\" is not available");
  Show(videoComingSoon, true);
}

void GameMenuHandler::MissileShoot() {
  if (DroneWeaponsController* weapons = DroneWeaponsController::instance())
    weapons->MissileShoot();
}

void GameMenuHandler::HellFireShoot() {
  if (DroneWeaponsController* weapons = DroneWeaponsController::instance())
    weapons->HellFireShoot();
}

void GameMenuHandler::ZoomInBtn() {
  if (CameraController* camera = platform::FindObjectOfType<CameraController>())
    camera->ZoomIn();
}

void GameMenuHandler::ZoomOutBtn() {
  if (CameraController* camera = platform::FindObjectOfType<CameraController>())
    camera->ZoomOut();
}

void GameMenuHandler::ExitBtn() {
  if (LevelHandler* level = LevelHandler::instance())
    level->ExitMenu();
}

void GameMenuHandler::SetCurrency() {
  if (Infos* infos = Infos::Instance()) {
    SetNumber(cashText, infos->cash);
    SetNumber(goldText, infos->gold);
    SetText(energyText, EnergyText(infos->energy));
  }
  // Progress is offered for saving only when a backend is registered, and the saver itself decides
  // whether it is ready.
  if (GameServices::Current().backend != nullptr) {
    if (ProgressSaver* saver = GameServices::Current().saver)
      saver->SaveProgressIfReady();
  }
  setLevleInfos();
}

void GameMenuHandler::setLevleInfos() {
  const LevelDetaile* record = CurrentLevelRecord();
  // Without a matching record the level texts keep whatever they showed before.
  if (record == nullptr)
    return;
  const std::string number = LevelNumberText(record->level);
  SetText(txtLevelNumStart, number);
  SetText(txtLevelNumComplete, number);
  SetText(txtLevelNumFailed, number);
  SetText(txtLevelNameStart, record->levelName);
  SetText(txtLevelNameComplete, record->levelName);
  SetText(txtLevelNameFailed, record->levelName);
  SetText(txtLevelNameStartEn, record->levelNameEn);
  SetText(txtLevelNameCompleteEn, record->levelNameEn);
  SetText(txtLevelNameFailedEn, record->levelNameEn);
}

// Rebuilds the enemy icons of the start menu. Old entries are destroyed first so repeated calls do
// not pile up, and with no template the list stays empty.
void GameMenuHandler::EnemyIconStartLst(const std::vector<std::string>& icons) {
  GameObject* list = startEnemyIconList.Get();
  if (list == nullptr)
    return;
  for (platform::Transform* child : list->transform().children())
    platform::Destroy(&child->gameObject());
  if (startEnemyIconTemplate.empty())
    return;
  for (const std::string& icon : icons) {
    GameObject* entry = platform::Instantiate(startEnemyIconTemplate.name, glm::vec3(0.0f),
                                              glm::quat(1, 0, 0, 0), &list->transform());
    // The icon belongs on the entry's first child, so an entry without children is skipped before
    // GetChild(0) is reached.
    if (entry == nullptr || entry->transform().childCount() == 0)
      continue;
    if (Image* image = entry->transform().GetChild(0)->gameObject().GetComponent<Image>())
      image->sprite = icon;
  }
}

// Takes a fraction, not a percentage: 0.45 fills the bar to 0.45 and writes 45 as the percent
// text.
void GameMenuHandler::SetFirendlyHpBar(float fill) {
  SetFill(friendlyHpBar, fill);
  SetText(friendlyHpPercent, FriendlyPercentText(fill));
}

void GameMenuHandler::CheckProgressPercent(float percent) {
  const std::string text = ProgressPercentText(percent);
  SetText(txtNumPercent, text);
  SetText(txtNumPercentMissionComplete, text);
  SetText(txtNumPercentMissionFailed, text);
  // Kept unrounded for AnimateStars. For 37.6 the texts read "38" while the star calculation still
  // receives 37.6.
  successPercentage = percent;
}

void GameMenuHandler::SetAmmoText() {
  LevelHandler* level = LevelHandler::instance();
  if (level == nullptr)
    return;
  SetNumber(smallGun, level->smallGun);
  SetNumber(mediumGun, level->mediumGun);
  SetNumber(largeGun, level->largeGun);
  // Only the small gun's bar is hidden here. The other two bars are hidden by their own timers,
  // when a reload is requested with no rounds left.
  if (level->smallGun <= 0) {
    if (Image* bar = smallGunBar.Get())
      bar->gameObject().SetActive(false);
  }
  level->StartCheckAmmo();
}

// Starts the reload bar, which Update then fills. A call during a running reload is ignored so the
// bar does not jump back to empty. With no mediumGun rounds left the bar is hidden and no reload
// starts; without a level the timer still runs.
void GameMenuHandler::StartMissileTimer() {
  if (isMissileTimerRunning)
    return;
  LevelHandler* level = LevelHandler::instance();
  if (level != nullptr && level->mediumGun <= 0) {
    if (Image* bar = missileBar.Get())
      bar->gameObject().SetActive(false);
    return;
  }
  currentMissileTime = 0.0f;
  SetFill(missileBar, 0.0f);
  isMissileTimerRunning = true;
}

// Same rules as StartMissileTimer, but for the hellfire bar and the largeGun count. The two timers
// are independent and can run together.
void GameMenuHandler::StartHellFireTimer() {
  if (isHellFireTimerRunning)
    return;
  LevelHandler* level = LevelHandler::instance();
  if (level != nullptr && level->largeGun <= 0) {
    if (Image* bar = hellFireBar.Get())
      bar->gameObject().SetActive(false);
    return;
  }
  currentHellFireTime = 0.0f;
  SetFill(hellFireBar, 0.0f);
  isHellFireTimerRunning = true;
}

void GameMenuHandler::Update() {
  frameCounter += 1;
  // Unscaled time keeps the frame rate reading alive while the pause holds the time scale at zero.
  timeCounter += Time::unscaledDeltaTime();
  if (timeCounter >= refreshTime) {
    // The average covers the time really elapsed, not refreshTime: 30 frames over 0.5 seconds give
    // 60. Both counters then restart together.
    lastFramerate = static_cast<float>(frameCounter) / timeCounter;
    SetText(FrameRate, FrameRateText(lastFramerate));
    frameCounter = 0;
    timeCounter = 0.0f;
  }
  // The reloads use scaled time, so they stand still while the game is frozen and go on from the
  // same point afterwards.
  const float dt = Time::deltaTime();
  if (isMissileTimerRunning) {
    currentMissileTime += dt;
    SetFill(missileBar, currentMissileTime / maxMissileTime);
    if (currentMissileTime >= maxMissileTime) {
      // The last step usually overshoots, so time and fill are set to their exact end values
      // before the timer stops.
      currentMissileTime = maxMissileTime;
      SetFill(missileBar, 1.0f);
      isMissileTimerRunning = false;
    }
  }
  if (isHellFireTimerRunning) {
    currentHellFireTime += dt;
    SetFill(hellFireBar, currentHellFireTime / maxHellFireTime);
    if (currentHellFireTime >= maxHellFireTime) {
      currentHellFireTime = maxHellFireTime;
      SetFill(hellFireBar, 1.0f);
      isHellFireTimerRunning = false;
    }
  }
}

platform::Slider* GameMenuHandler::ZoomSlider() const {
  GameObject* go = zoomSlider.Get();
  return go != nullptr ? go->GetComponent<platform::Slider>() : nullptr;
}

void GameMenuHandler::SetZoomText(std::string_view text) {
  SetText(zoomText, text);
}

// ---- End of the fight --------------------------------------------------------------------

void GameMenuHandler::ShowOutcome(bool victory, bool Die, const KillSummary& summary) {
  // Records the result and hides the fight view at once, while the end panel itself follows from
  // the routine. Die only counts on a defeat: with victory true, die_ is false whatever was
  // passed.
  outcomeShown_ = true;
  victory_ = victory;
  die_ = !victory && Die;
  Show(Currency, true);
  Show(MainGame, false);
  Show(imgCenterCross, false);
  // Exactly one reason is shown for a defeat: the friendly unit was killed, or the ammo ran out.
  if (!victory) {
    Show(friendlyKilled, Die);
    Show(noAmmo, !Die);
  }
  FillEndPanels(summary);
  StartRoutine(ShowFailedOrVictoryPanel(victory));
}

void GameMenuHandler::FillEndPanels(const KillSummary& s) {
  // Both end panels get the full list of kills, so the contents do not depend on which panel is
  // shown later.
  for (const platform::Handle<GameObject>* listHandle : {&endEnemyIconList, &winEnemyIconList}) {
    GameObject* list = listHandle->Get();
    if (list == nullptr)
      continue;
    // Entries from an earlier fill are removed first, otherwise a second call would list the kills
    // twice.
    for (platform::Transform* child : list->transform().children())
      platform::Destroy(&child->gameObject());
    if (dieEnemyIconTemplate.empty())
      continue;
    for (const KillSummaryEntry& e : s.entries) {
      GameObject* entry = platform::Instantiate(dieEnemyIconTemplate.name, glm::vec3(0.0f),
                                                glm::quat(1, 0, 0, 0), &list->transform());
      if (entry == nullptr)
        continue;
      if (Image* image = entry->GetComponentInChildren<Image>())
        image->sprite = e.icon;
      // "Count" and "Reward" are looked up by name in the template. Renaming either child leaves
      // its text at the template's default without an error.
      if (platform::Transform* count = entry->transform().Find("Count")) {
        if (Text* t = count->gameObject().GetComponent<Text>())
          t->SetText("x" + std::to_string(e.count));
      }
      if (platform::Transform* reward = entry->transform().Find("Reward")) {
        if (Text* t = reward->gameObject().GetComponent<Text>())
          t->SetText(std::to_string(e.shownReward));
      }
    }
  }
  // Each figure goes to the victory and the defeat panel alike, so a new figure needs a text on
  // both.
  SetNumber(txtRewardMissionComplete, s.reward);
  SetNumber(txtRewardMissionFailed, s.reward);
  SetNumber(txtVideoRewardMissionComplete, s.videoReward);
  SetNumber(txtVideoRewardMissionFailed, s.videoReward);
  SetNumber(txtMainRewardMissionComplete, s.mainReward);
  SetNumber(txtMainRewardMissionFailed, s.mainReward);
  SetNumber(txtMainVideoRewardMissionComplete, s.baseVideoReward);
  SetNumber(txtMainVideoRewardMissionFailed, s.baseVideoReward);
  SetText(txtNewLevelScoreComplete, s.newLevelScoreText);
  SetText(txtNewLevelScoreFailed, s.newLevelScoreText);
  SetNumber(txtSoldierNumComplete, s.soldierCount);
  SetNumber(txtSoldierNumFailed, s.soldierCount);
  SetNumber(txtSoldierScoreComplete, s.soldierPoints);
  SetNumber(txtSoldierScoreFailed, s.soldierPoints);
  SetNumber(txtOtherNumComplete, s.otherCount);
  SetNumber(txtOtherNumFailed, s.otherCount);
  SetNumber(txtOtherScoreComplete, s.otherPoints);
  SetNumber(txtOtherScoreFailed, s.otherPoints);
  SetNumber(txtCompleteScore, s.score);
  SetNumber(txtFailedScore, s.score);
  Show(subBadgeComplete, true);
  Show(subBadgeFailed, true);
  // The score boards follow sendScore, so they are switched off again when this summary sends
  // none.
  Show(scoreBoardcomplete, s.sendScore);
  Show(scoreBoardfail, s.sendScore);
}

// The panel appears one second after ShowOutcome and the stars half a second after that.
// endPanelShown_ turns true with the panel, not when the outcome is decided.
platform::Routine GameMenuHandler::ShowFailedOrVictoryPanel(bool victory) {
  co_await platform::WaitForSeconds{1.0f};
  Show(panelMissionComplete, victory);
  Show(panelMissionFailed, !victory);
  endPanelShown_ = true;
  co_await platform::WaitForSeconds{0.5f};
  if (victory)
    AnimateStars(victoryStars, grayVictoryStars);
  else
    AnimateStars(failedStars, grayFailedStars);
}

void GameMenuHandler::AnimateStars(const std::vector<H<GO>>& stars,
                                   const std::vector<H<GO>>& gray) {
  const StarPlan plan = StarsFor(successPercentage, static_cast<int>(stars.size()));
  shownStars_ = plan.count;
  // Without a tween manager nothing would move the stars to their final look, so the loop then
  // sets alpha and scale directly.
  const bool tweens = platform::TweenManager::Current() != nullptr;
  for (int i = 0; i < plan.count; ++i) {
    GameObject* star = stars[static_cast<size_t>(i)].Get();
    if (star == nullptr)
      continue;
    star->SetActive(true);
    Image* image = star->GetComponent<Image>();
    // The grey list may be shorter than the star list; a star without a counterpart is animated
    // alone.
    GameObject* grey =
        i < static_cast<int>(gray.size()) ? gray[static_cast<size_t>(i)].Get() : nullptr;
    Image* greyImage = grey != nullptr ? grey->GetComponent<Image>() : nullptr;
    if (!tweens) {
      if (image != nullptr)
        image->SetAlpha(1.0f);
      star->transform().SetLocalScale(glm::vec3(1.0f));
      if (greyImage != nullptr)
        greyImage->SetAlpha(0.0f);
      continue;
    }
    // The tween outlives this call, so its callbacks hold a handle instead of a raw pointer. If
    // the image is destroyed meanwhile, the setter does nothing and the getter returns the end
    // value.
    const platform::Handle<Image> starImage(image);
    if (image != nullptr) {
      platform::FadeTo(
          image->id(), [starImage] { return starImage ? starImage->color.a : 1.0f; },
          [starImage](float a) {
            if (Image* img = starImage.Get())
              img->SetAlpha(a);
          },
          1.0f, 0.6f)
          .SetEase(platform::Ease::OutBack);
    }
    platform::ScaleTo(star->transform(), 1.0f, 0.3f)
        .SetEase(platform::Ease::OutBack)
        .SetDelay(plan.delayed ? i * 0.3f : 0.0f);
    if (greyImage != nullptr) {
      const platform::Handle<Image> greyHandle(greyImage);
      platform::FadeTo(
          greyImage->id(), [greyHandle] { return greyHandle ? greyHandle->color.a : 0.0f; },
          [greyHandle](float a) {
            if (Image* img = greyHandle.Get())
              img->SetAlpha(a);
          },
          0.0f, 0.3f)
          .SetEase(platform::Ease::InBack);
    }
  }
}

void GameMenuHandler::DoPlayCashNo() {
  GameObject* cash = cashTxtRT.Get();
  if (cash == nullptr || platform::TweenManager::Current() == nullptr)
    return;
  // The sequence plays the steps one after the other: up to 1.15 in 0.1 seconds, then back to 1.0
  // in another 0.1.
  platform::TweenHandle seq = platform::NewSequence();
  seq.Append(platform::ScaleTo(cash->transform(), 1.15f, 0.1f).SetEase(platform::Ease::OutSine));
  seq.Append(platform::ScaleTo(cash->transform(), 1.0f, 0.1f).SetEase(platform::Ease::InSine));
}

}  // namespace kestrel

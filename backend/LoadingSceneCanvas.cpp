/*
 * Fills the loading bar over time and decides when to leave for the main menu. Awake claims the
 * single instance and registers it for the backend, Start connects the buttons, and Update moves
 * the bar. The backend reaches the screen through setbarvalue and SetPanelActive, while the
 * buttons call back into NetHandler or open a web page. The bar shows elapsed time only, so
 * reported progress does not move it.
 */
#include "backend/LoadingSceneCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "backend/BackendScreens.h"
#include "backend/BackendSettings.h"
#include "backend/NetHandler.h"
#include "backend/PageOpener.h"
#include "combat/GameScenes.h"
#include "persistence/OfflineSaveSystem.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using platform::PlayerPrefs;
using platform::SingleInstance;

namespace {

std::string_view PanelName(LoadingPanel panel) {
  switch (panel) {
    case LoadingPanel::forceUpdatePanel:
      return "forceUpdatePanel";
    case LoadingPanel::maintenance:
      return "maintenance";
    case LoadingPanel::banPanel:
      return "banPanel";
    case LoadingPanel::networkPanel:
      return "networkPanel";
    case LoadingPanel::newUpdatePanel:
      return "newUpdatePanel";
  }
  return "panel";
}

void SetActive(const platform::Handle<platform::GameObject>& h, bool active) {
  if (platform::GameObject* go = h.Get())
    go->SetActive(active);
}

void OnClick(const platform::Handle<platform::Button>& h, const platform::Object* owner,
             std::function<void()> call) {
  if (platform::Button* button = h.Get())
    button->onClick.AddListener(owner, std::move(call));
}

}  // namespace

std::string LoadingPercentText(float fill) {
  // 0.07 gives "07" and 1 gives "100". An exact half goes to the even number: 0.125 is 12.5
  // percent and gives "12".
  const float clamped = std::clamp(fill, 0.0f, 1.0f);
  const int percent = static_cast<int>(std::nearbyint(clamped * 100.0f));
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", percent);
  return buffer;
}

LoadingSceneCanvas* LoadingSceneCanvas::instance() {
  return SingleInstance<LoadingSceneCanvas>::Get();
}

void LoadingSceneCanvas::Awake() {
  // A second copy leaves before it registers, so it cannot take the first one's place in
  // BackendScreens.
  if (!SingleInstance<LoadingSceneCanvas>::Claim(*this))
    return;
  registration_ =
      std::make_unique<ScopedService<LoadingScreen>>(&BackendScreens::Current().loading, this);
  SetActive(networkPanel, false);
}

void LoadingSceneCanvas::Start() {
  // Keeps a copy that lost the claim from sending the events and connecting the buttons again.
  if (instance() != this)
    return;
  if (AnalyticsService* analytics = GameServices::Current().analytics)
    analytics->Start();
  if (platform::Text* tag = tagText.Get())
    tag->SetText(PlayerPrefs::GetString(PrefsKeys::Tag));
  timer = 0.0f;
  SetBar(0.0f);
  isFilling = true;
  if (AttributionService* attribution = GameServices::Current().attribution;
      attribution != nullptr && !loadingEventToken.empty())
    attribution->TrackEvent(loadingEventToken);
  // Reminders need the permission; asked once a run, on the loading screen, as phones do.
  if (platform::NotificationPermission* permission = GameServices::Current().notificationPermission;
      permission != nullptr && !permission->IsGranted())
    permission->Request();

  OnClick(updateBtn, this, [this] { OpenUpdatePage(); });
  OnClick(forceUpdateBtn, this, [this] { OpenUpdatePage(); });
  OnClick(Okbtn, this, [this] { ContinueWithoutUpdate(); });
  OnClick(support, this, [this] { OpenSupport(); });
  OnClick(retryBtn, this, [this] { RetryConnection(); });
}

void LoadingSceneCanvas::OnDestroy() {
  registration_.reset();
  SingleInstance<LoadingSceneCanvas>::Release(*this);
}

void LoadingSceneCanvas::Update() {
  if (!isFilling)
    return;
  timer += platform::Time::deltaTime();
  // A duration of 0 or less passes the test in the first frame, so the division below is not
  // reached with it.
  if (!(timer >= duration)) {
    SetBar(timer / duration);
    return;
  }
  SetBar(1.0f);
  // With the bar full, the checks from here on repeat every frame until start-up reports
  // completion or a valid save exists.
  if (sceneLoadStarted)
    return;
  // A returning player with a valid file never waits for the backend.
  if (!initializationReady && !OfflineSaveSystem::HasValidSave())
    return;
  // Both flags are set before the load is requested, so the next Update returns at once and
  // SetPanelActive stops opening panels.
  isFilling = false;
  sceneLoadStarted = true;
  platform::Engine::Current().LoadScene(kMainMenuScene);
}

void LoadingSceneCanvas::SetBar(float fill) {
  if (platform::Image* image = fillImage.Get())
    image->SetFillAmount(std::clamp(fill, 0.0f, 1.0f));
  if (platform::Text* text = filltext.Get()) {
    std::string percent = LoadingPercentText(fill);
    // Many frames share one percent value, so the text is set only when it differs.
    if (text->text() != percent)
      text->SetText(std::move(percent));
  }
}

void LoadingSceneCanvas::setbarvalue(float value) {
  // This only ever sets the flag; a smaller value reported later does not take completion back.
  if (value >= 1.0f)
    initializationReady = true;
}

platform::Handle<platform::GameObject> LoadingSceneCanvas::PanelObject(LoadingPanel panel) const {
  switch (panel) {
    case LoadingPanel::forceUpdatePanel:
      return forceUpdatePanel;
    case LoadingPanel::maintenance:
      return maintenance;
    case LoadingPanel::banPanel:
      return banPanel;
    case LoadingPanel::networkPanel:
      return networkPanel;
    case LoadingPanel::newUpdatePanel:
      return newUpdatePanel;
  }
  return {};
}

void LoadingSceneCanvas::SetPanelActive(LoadingPanel panel, bool active) {
  if (sceneLoadStarted) {
    if (active)
      platform::LogInfo("Loading screen: \"Main Menu\" is already on its way; " +
                        std::string(PanelName(panel)) + " is not shown");
    return;
  }
  SetActive(PanelObject(panel), active);
}

void LoadingSceneCanvas::OpenUpdatePage() {
  // NetHandler stores this address from the configuration answer. Until one is stored, the button
  // does nothing.
  if (!PlayerPrefs::HasKey(PrefsKeys::updateUrl))
    return;
  OpenWebPage(PlayerPrefs::GetString(PrefsKeys::updateUrl), "update page");
}

void LoadingSceneCanvas::ContinueWithoutUpdate() {
  SetActive(newUpdatePanel, false);
  // Hiding the panel alone would leave start-up waiting, because NetHandler holds back the
  // configuration request until the offer is answered.
  if (NetHandler* net = NetHandler::instance())
    net->ContinueAfterUpdateOffer();
}

void LoadingSceneCanvas::OpenSupport() {
  OpenWebPage(BackendSettings::Current().supportChatUrl, "support chat");
}

void LoadingSceneCanvas::RetryConnection() {
  SetActive(networkPanel, false);
  if (NetHandler* net = NetHandler::instance())
    net->RetryConnection();
}

}  // namespace kestrel

#pragma once

#include <memory>
#include <string>

#include "backend/LoadingScreen.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "state/GameServices.h"

namespace kestrel::platform {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

// The loading scene's screen: the bar that fills for `duration` seconds, the player's tag, and
// the five panels the start-up answers open. It leaves for "Main Menu" once the bar is full and
// either start-up has reported completion or a valid save file exists, so a returning player
// never waits for the backend. One per scene; a second copy destroys its own object. While it
// lives it is the loading screen of BackendScreens; once its scene load has started, panel
// calls are ignored (the screen is on its way out) and start-up goes on without it.
class LoadingSceneCanvas : public platform::Component, public LoadingScreen {
 public:
  template <class T>
  using H = platform::Handle<T>;
  using GO = platform::GameObject;

  static LoadingSceneCanvas* instance();

  H<GO> forceUpdatePanel, maintenance, banPanel, networkPanel, newUpdatePanel;
  H<platform::Text> tagText, filltext;
  H<platform::Image> fillImage;
  // Update on the new-update panel, and the same on the forced-update panel.
  H<platform::Button> updateBtn, forceUpdateBtn;
  H<platform::Button> Okbtn, support;
  // On the network panel: runs the connection again.
  H<platform::Button> retryBtn;
  // The attribution event sent when the screen first shows (configuration of that account).
  std::string loadingEventToken;

  float duration = 2.0f;  // seconds; at or below 0 the bar is full at once
  float timer = 0.0f;
  bool isFilling = false;
  bool initializationReady = false;
  bool sceneLoadStarted = false;

  // Start-up progress: 1 or more marks start-up complete; smaller values change nothing.
  void setbarvalue(float value) override;
  void SetPanelActive(LoadingPanel panel, bool active) override;

  // Button actions.
  void OpenUpdatePage();
  void ContinueWithoutUpdate();  // OK on the new-update panel
  void OpenSupport();
  void RetryConnection();

  // The bar at `fill` (clamped to 0..1) and its percent text.
  void SetBar(float fill);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  H<GO> PanelObject(LoadingPanel panel) const;

  std::unique_ptr<ScopedService<LoadingScreen>> registration_;
};

// The percent text of a bar fill: fill × 100 rounded half to even, at least two digits ("00").
std::string LoadingPercentText(float fill);

}  // namespace kestrel

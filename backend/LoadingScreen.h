#pragma once

namespace kestrel {

// The panels of the loading screen that the start-up answers open and close.
enum class LoadingPanel { forceUpdatePanel, maintenance, banPanel, networkPanel, newUpdatePanel };

// The loading scene's screen (LoadingSceneCanvas) as the backend client drives it. The screen
// registers itself in BackendScreens while it exists.
class LoadingScreen {
 public:
  virtual ~LoadingScreen();
  // Start-up progress; 1 or more means start-up is complete.
  virtual void setbarvalue(float value) = 0;
  virtual void SetPanelActive(LoadingPanel panel, bool active) = 0;
};

}  // namespace kestrel

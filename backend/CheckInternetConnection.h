#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class GameObject;
}

namespace kestrel {

// The connectivity watcher of the menu and level scenes. It hides the scene's network panel
// while the network is reachable and, when the network comes back after a loss, re-reads the
// server time once. Idle in test mode (GameManager.test).
//
// The panel is `networkPanel` when authored; otherwise the current scene's own: in "Main Menu"
// the object named "NetworkPanel", elsewhere the combat screen's `networkPanel`.
class CheckInternetConnection : public platform::Component {
 public:
  platform::Handle<platform::GameObject> networkPanel;
  bool connected = true;
  bool reconnectDue = false;

  // Shows the scene's network panel, unless a valid save file lets the player go on offline.
  void ShowPanel();
  platform::GameObject* CurrentNetworkPanel();

  void Start() override;
  void LateUpdate() override;

 private:
  // A panel found by looking, kept while it lives; the search is not repeated every frame.
  platform::Handle<platform::GameObject> found_;
  double nextSearch_ = 0.0;
};

}  // namespace kestrel

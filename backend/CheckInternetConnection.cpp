/*
 * Follows network reachability frame by frame and finds the panel that goes with it. LateUpdate
 * notes a loss once, and the first reachable frame afterwards hides the panel and asks the backend
 * for the time. ShowPanel and LateUpdate both get the panel from CurrentNetworkPanel, which
 * remembers one it had to search for.
 */
#include "backend/CheckInternetConnection.h"

#include "combat/GameScenes.h"
#include "hud/GameMenuHandler.h"
#include "persistence/OfflineSaveSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/net/NetworkReachability.h"
#include "state/GameManager.h"
#include "state/GameServices.h"

namespace kestrel {

namespace {

bool TestMode() {
  const GameManager* game = GameManager::instance();
  return game != nullptr && game->test;
}

bool Reachable() {
  return platform::CurrentNetworkReachability() != platform::NetworkReachability::NotReachable;
}

}  // namespace

platform::GameObject* CheckInternetConnection::CurrentNetworkPanel() {
  if (platform::GameObject* authored = networkPanel.Get())
    return authored;
  platform::Engine& engine = platform::Engine::Current();
  if (engine.activeSceneName() != kMainMenuScene) {
    GameMenuHandler* hud = GameMenuHandler::instance();
    return hud != nullptr ? hud->networkPanel.Get() : nullptr;
  }
  if (platform::GameObject* found = found_.Get())
    return found;
  // The walk over all objects runs at most once a second; in between, a panel not found counts as
  // absent.
  if (engine.unscaledTime() < nextSearch_)
    return nullptr;
  nextSearch_ = engine.unscaledTime() + 1.0;
  // The panel is usually hidden, and hidden objects are not found by name: walk them all.
  platform::GameObject* found = nullptr;
  engine.ForEachObject([&](platform::GameObject& go) {
    if (found == nullptr && go.name() == "NetworkPanel")
      found = &go;
  });
  found_ = platform::Handle<platform::GameObject>(found);
  return found;
}

void CheckInternetConnection::ShowPanel() {
  if (OfflineSaveSystem::HasValidSave())
    return;
  // Drops the one-second wait, so a panel created since the last search is found now.
  nextSearch_ = 0.0;
  if (platform::GameObject* panel = CurrentNetworkPanel())
    panel->SetActive(true);
}

void CheckInternetConnection::Start() {
  if (TestMode())
    return;
  // Starting offline counts as a loss, so the first connection also reads the server time.
  if (!Reachable()) {
    connected = false;
    reconnectDue = true;
  }
}

void CheckInternetConnection::LateUpdate() {
  if (TestMode())
    return;
  if (!Reachable()) {
    if (connected)
      reconnectDue = true;
    connected = false;
    return;
  }
  if (platform::GameObject* panel = CurrentNetworkPanel(); panel != nullptr && panel->activeSelf())
    panel->SetActive(false);
  connected = true;
  if (reconnectDue) {
    reconnectDue = false;
    if (BackendClient* backend = GameServices::Current().backend)
      backend->CheckTime(nullptr);
  }
}

}  // namespace kestrel

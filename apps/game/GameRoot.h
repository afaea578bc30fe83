#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "persistence/OfflineProgressSaver.h"
#include "platform/base/Result.h"
#include "platform/core/ContentError.h"
#include "state/GameServices.h"
#include "state/RecordingServices.h"

namespace kestrel::platform {
class Engine;
class HttpTransport;
class ScopedHttpTransport;
}  // namespace kestrel::platform

namespace kestrel {

class NetHandler;

struct GameRootOptions {
  std::filesystem::path contentFolder;
  // Empty: the player's own data folder (KESTREL_DATA_DIR, else $XDG_DATA_HOME/kestrel).
  std::filesystem::path dataFolder;
  // Empty: KESTREL_BACKEND_URL when set, else the build setting.
  std::string backendUrl;
  // The transport the backend client sends on; nullptr: a libcurl transport owned by the root
  // (configured from the environment).
  platform::HttpTransport* transport = nullptr;
  // Seconds the loading bar takes to fill; negative keeps the authored duration.
  float loadingBarSeconds = -1.0f;
  // Whether reminders may be posted, and the request for it; nullptr: the root's own recording
  // permission (not granted until the loading screen asks, then granted).
  platform::NotificationPermission* notificationPermission = nullptr;
  // Above 0: skip the loading screen and the menu and open this level's fight (development).
  int32_t level = 0;
  // The saver progress goes through; nullptr: the offline save file. Not owned.
  ProgressSaver* saver = nullptr;
};

// Everything one run of the game needs, put together once, in one place: the data folder, the
// preferences, the offline save system behind GameServices::saver, the owned-cards manager, the
// backend client on its HTTP transport, the stand-in services (analytics, attribution,
// notifications), every component type, all content and the three scenes. The desktop program
// and the headless runner both start the game through here.
//
// Main thread only. Construct, Start on an engine that has its event system and tween manager,
// step frames, Shutdown (or destroy) to save and quit.
class GameRoot {
 public:
  explicit GameRoot(GameRootOptions options);
  ~GameRoot();
  GameRoot(const GameRoot&) = delete;
  GameRoot& operator=(const GameRoot&) = delete;

  // Every component type content may name: the fight's, the backend's and the menus'.
  static void RegisterComponents();
  // All content of the game, in dependency order: templates, gun table, levels, weapons, HUD,
  // cards, then the menu and loading screens. Every problem found, one per entry.
  static platform::ContentErrors LoadContent(const std::filesystem::path& contentFolder);
  // The backend base address this run would use (ends in "/"), or why it is refused: anything
  // but http(s), and plain http to a host that is not this machine, which the transport would
  // refuse request by request.
  static platform::Result<std::string> ResolveBackendAddress(std::string_view explicitAddress);

  // Checks the backend address, loads content, installs the services, registers the scenes and
  // opens "Loading" (or the fight of `level`). On content problems nothing is started and
  // contentErrors() lists them.
  platform::Status Start(platform::Engine& engine);
  bool started() const { return engine_ != nullptr; }
  const platform::ContentErrors& contentErrors() const { return contentErrors_; }
  const std::string& backendAddress() const { return backendAddress_; }

  // Esc: back one panel in the menu.
  void Back();

  // Writes the preferences and, once a valid save file exists, the progress.
  void SaveAll();
  // SaveAll, then the engine's quit (every component's quit callback, objects destroyed); the
  // progress is written once. Called by the destructor when not called before.
  void Shutdown();

  NetHandler* net() const;
  RecordingServices& recording() { return recording_; }

 private:
  void InstallServices();
  void CreatePersistentObjects();
  void AdoptNetHandler();
  void ApplyLoadingBarDuration();
  platform::Status StartFight(int32_t level);
  ProgressSaver& saver() { return options_.saver != nullptr ? *options_.saver : saver_; }

  GameRootOptions options_;
  platform::Engine* engine_ = nullptr;
  bool shutDown_ = false;
  std::string backendAddress_;
  platform::ContentErrors contentErrors_;

  std::unique_ptr<platform::HttpTransport> ownTransport_;
  std::unique_ptr<platform::ScopedHttpTransport> transportScope_;
  OfflineProgressSaver saver_;
  RecordingServices recording_;
  std::unique_ptr<ScopedService<ProgressSaver>> saverScope_;
  std::unique_ptr<ScopedService<AnalyticsService>> analyticsScope_;
  std::unique_ptr<ScopedService<AttributionService>> attributionScope_;
  std::unique_ptr<ScopedService<NotificationScheduler>> notificationsScope_;
  platform::RecordingNotificationPermission ownPermission_;
  std::unique_ptr<ScopedService<platform::NotificationPermission>> permissionScope_;
};

}  // namespace kestrel

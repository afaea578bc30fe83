#include "apps/game/GameRoot.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "ads/AdAdmin.h"
#include "ads/RewardedAdHandler.h"
#include "backend/BackendSettings.h"
#include "backend/CheckInternetConnection.h"
#include "backend/LoadingSceneCanvas.h"
#include "backend/NetHandler.h"
#include "backend/PageOpener.h"
#include "cards/PlayerCardManager.h"
#include "combat/GameContent.h"
#include "combat/GameScenes.h"
#include "combat/LevelContent.h"
#include "dialogue/DialogueComponents.h"
#include "dialogue/DialogueLibrary.h"
#include "effects/EffectsComponents.h"
#include "effects/EffectsContent.h"
#include "menus/MainMenu.h"
#include "menus/MenuComponents.h"
#include "missions/MissionStore.h"
#include "persistence/OfflineSaveSystem.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/base/TextFormat.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/HttpTransport.h"
#include "platform/ui/AdSimulator.h"
#include "sim/FightSimulation.h"
#include "state/GameManager.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"

namespace kestrel {

namespace {

using platform::ContentErrors;
using platform::Error;
using platform::PlayerPrefs;

// The stand-in services record every call; a long session must not grow without bound.
constexpr size_t kRecordedCallsKept = 512;

// The screens, each authored in a folder of its own; after the fight's content, whose templates
// they may name.
constexpr const char* kScreenFolders[] = {"menus", "loading"};

// The templates the scenes are built from by name. Without one a scene comes up empty (the
// loading screen then never leaves for the menu), so its absence is a content problem, named
// with the folder and file it ships in.
struct SceneTemplate {
  const char* name;
  const char* shippedIn;
  const char* use;
};
constexpr SceneTemplate kSceneTemplates[] = {
    {"LoadingScene", "loading/loading.json", "the loading screen"},
    {"MainMenuScene", "menus/main_menu.json", "the main menu"},
    {"LPSScene", "hud/lps_scene.json", "the fight's scene and its HUD"},
    {"GameManager", "templates/level.json", "the game manager"},
    {"LevelDialogue", "dialogue/templates/dialogue_ui.json", "the fight's opening conversation"},
    {"MenuRenderQuality", "effects/render_quality.json",
     "the main menu's render quality and its settings control"},
    {"SceneRenderQuality", "effects/render_quality.json", "the fight's render quality"},
};

}  // namespace

GameRoot::GameRoot(GameRootOptions options) : options_(std::move(options)) {
  recording_.onCall = [this](std::string_view) {
    if (recording_.calls.size() > 2 * kRecordedCallsKept)
      recording_.calls.erase(recording_.calls.begin(),
                             recording_.calls.end() - static_cast<ptrdiff_t>(kRecordedCallsKept));
  };
}

GameRoot::~GameRoot() {
  Shutdown();
}

void GameRoot::RegisterComponents() {
  RegisterGameComponents();
  RegisterBackendComponents();
  RegisterMenuComponents();
  RegisterAdsComponents();
  RegisterDialogueComponents();
  RegisterEffectsComponents();
}

ContentErrors GameRoot::LoadContent(const std::filesystem::path& contentFolder) {
  // A run's templates are exactly its content folder's: one loaded earlier in this process
  // (another folder checked, an earlier run) would otherwise hold the names first.
  auto& library = platform::TemplateLibrary::Instance();
  library.Clear();
  ContentErrors all = LoadFightContent(contentFolder);
  for (const char* folder : kScreenFolders) {
    std::error_code ec;
    if (!std::filesystem::is_directory(contentFolder / folder, ec)) {
      all.push_back({(contentFolder / folder).string(), "",
                     "missing: the game needs this folder of screen templates"});
      continue;
    }
    ContentErrors e = library.LoadFolder(contentFolder / folder);
    CheckTemplateRanges(contentFolder / folder, e);
    all.insert(all.end(), e.begin(), e.end());
  }
  // The conversations and the presentation templates, which the scenes bring in when present.
  DialogueLibrary& dialogue = DialogueLibrary::Current();
  dialogue.Clear();
  std::error_code ec;
  if (std::filesystem::is_directory(contentFolder / "dialogue", ec)) {
    ContentErrors e = dialogue.Load(contentFolder);
    all.insert(all.end(), e.begin(), e.end());
  }
  ContentErrors levels = dialogue.CheckLevels(LevelContent::Current().levels(),
                                              (contentFolder / "levels" / "levels.json").string());
  all.insert(all.end(), levels.begin(), levels.end());
  if (std::filesystem::is_directory(contentFolder / "effects", ec)) {
    ContentErrors e = LoadEffectsContent(contentFolder);
    all.insert(all.end(), e.begin(), e.end());
  }
  for (const SceneTemplate& t : kSceneTemplates) {
    const std::string file = (contentFolder / t.shippedIn).string();
    // A damaged file has said what is wrong with it already.
    const bool fileReported =
        std::any_of(all.begin(), all.end(), [&](const platform::ContentError& e) {
          return e.file.find(t.shippedIn) != std::string::npos;
        });
    if (!fileReported && library.Find(t.name) == nullptr)
      all.push_back({file, "",
                     std::string("no template is named \"") + t.name + "\"; the game builds " +
                         t.use + " from it"});
  }
  // Each folder's load checks the references of the whole library again, so one dangling
  // reference would otherwise be listed once per folder, placed in one and not in another.
  return TidyContentErrors(std::move(all));
}

platform::Result<std::string> GameRoot::ResolveBackendAddress(std::string_view explicitAddress) {
  std::string chosen(explicitAddress);
  std::string source = "backend address";
  if (chosen.empty()) {
    const std::string variable(BackendSettings::kServerAddressVariable);
    if (const char* env = std::getenv(variable.c_str()); env != nullptr && *env != '\0') {
      chosen = env;
      source = variable;
    } else {
      // The build setting, already normalized when it was valid.
      chosen = BackendSettings::Current().ServerAddress;
      source = "built-in backend address";
    }
  }
  platform::Result<std::string> address = BackendSettings::NormalizeServerAddress(chosen);
  if (!address)
    return Error{source + " refused: " + address.error().message};
  const std::string lower = platform::ToLowerAscii(*address);
  if (lower.rfind("http://", 0) == 0 && !platform::IsLoopbackUrl(*address))
    return Error{source + " \"" + *address +
                 "\" refused: plain http is only allowed to this machine (localhost, 127.0.0.0/8, "
                 "::1); use https"};
  return address;
}

platform::Status GameRoot::Start(platform::Engine& engine) {
  if (engine_ != nullptr)
    return Error{"the game is already running"};
  platform::Result<std::string> address = ResolveBackendAddress(options_.backendUrl);
  if (!address)
    return address.error();
  backendAddress_ = *address;
  if (!options_.dataFolder.empty())
    platform::SetDataFolder(options_.dataFolder);

  RegisterComponents();
  contentErrors_ = LoadContent(options_.contentFolder);
  if (!contentErrors_.empty()) {
    return Error{std::to_string(contentErrors_.size()) + " problem" +
                 (contentErrors_.size() == 1 ? "" : "s") + " in the content of " +
                 options_.contentFolder.string()};
  }
  if (LevelContent::Current().levels().empty())
    return Error{"no levels in " + options_.contentFolder.string()};
  if (const int32_t level = options_.level; level > 0) {
    const int32_t count = static_cast<int32_t>(LevelContent::Current().levels().size());
    if (level > count)
      return Error{"no level " + std::to_string(level) + " (there are " + std::to_string(count) +
                   ")"};
    if (std::string refusal = LevelContent::Current().RefusalOf(level); !refusal.empty())
      return Error{"level " + std::to_string(level) + " was refused:\n" + refusal};
  }

  engine_ = &engine;
  shutDown_ = false;
  InstallServices();
  RegisterGameScenes(engine);
  if (options_.level > 0)
    return StartFight(options_.level);

  // Outside a frame the scene is built at once, so the backend client and the loading screen
  // can be adjusted before their first frame runs.
  engine.LoadScene(kLoadingScene);
  CreatePersistentObjects();
  AdoptNetHandler();
  ApplyLoadingBarDuration();
  return {};
}

void GameRoot::InstallServices() {
  platform::HttpTransport* transport = options_.transport;
  if (transport == nullptr) {
    ownTransport_ = std::make_unique<platform::CurlHttpTransport>(
        platform::CurlHttpTransportOptions::FromEnvironment());
    transport = ownTransport_.get();
  }
  transportScope_ = std::make_unique<platform::ScopedHttpTransport>(*transport);
  GameServices& services = GameServices::Current();
  saverScope_ = std::make_unique<ScopedService<ProgressSaver>>(&services.saver, &saver());
  analyticsScope_ =
      std::make_unique<ScopedService<AnalyticsService>>(&services.analytics, &recording_);
  attributionScope_ =
      std::make_unique<ScopedService<AttributionService>>(&services.attribution, &recording_);
  notificationsScope_ =
      std::make_unique<ScopedService<NotificationScheduler>>(&services.notifications, &recording_);
  permissionScope_ = std::make_unique<ScopedService<platform::NotificationPermission>>(
      &services.notificationPermission, options_.notificationPermission != nullptr
                                            ? options_.notificationPermission
                                            : &ownPermission_);
  // The menus' support page and the way pages leave the game (through the front-end's opener,
  // http(s) only; without one the address is logged).
  MainMenu::Defaults() = {BackendSettings::Current().supportChatUrl,
                          [](std::string_view address) { OpenWebPage(address, "support page"); }};
  // A new process: no trusted time, no catalogue from an earlier run in this process.
  OfflineSaveSystem::ResetProcessState();
}

void GameRoot::CreatePersistentObjects() {
  if (PlayerCardManager::Instance() == nullptr)
    platform::CreateObject("PlayerCardManager")->AddComponent<PlayerCardManager>();
  // One connectivity watcher for the whole run: it looks for the current scene's network panel
  // itself (the menu's, or the combat screen's), so menus and fights share it.
  if (platform::Find("Connectivity") == nullptr) {
    platform::GameObject* watcher = platform::CreateObject("Connectivity");
    watcher->AddComponent<CheckInternetConnection>();
    platform::DontDestroyOnLoad(watcher);
  }
  // Rewarded videos: the router with its handler over the simulated mediation (no advertising
  // network in this build); the router keeps its object across scene loads.
  if (AdAdmin::instance() == nullptr) {
    platform::GameObject* ads = platform::CreateObject("Ads");
    ads->AddComponent<platform::AdSimulator>();
    ads->AddComponent<AdAdmin>();
    ads->AddComponent<RewardedAdHandler>();
  }
}

void GameRoot::AdoptNetHandler() {
  // The loading scene's template brings the client; without one it is made here.
  NetHandler* net = NetHandler::instance();
  if (net == nullptr)
    net = platform::CreateObject("NetHandler")->AddComponent<NetHandler>();
  net->ServerAddress = backendAddress_;
}

void GameRoot::ApplyLoadingBarDuration() {
  if (options_.loadingBarSeconds < 0.0f)
    return;
  if (LoadingSceneCanvas* loading = LoadingSceneCanvas::instance())
    loading->duration = options_.loadingBarSeconds;
  else
    platform::LogWarning("the loading scene has no loading screen whose bar could be set");
}

platform::Status GameRoot::StartFight(int32_t level) {
  // The process-wide state the loading scene would have made.
  if (GameManager::instance() == nullptr) {
    if (const platform::ObjectTemplate* t =
            platform::TemplateLibrary::Instance().Find("GameManager"))
      platform::Instantiate(*t);
  }
  GameManager* gm = GameManager::instance();
  if (gm == nullptr)
    return Error{"the content has no \"GameManager\" template"};
  if (gm->levels.empty())
    LevelContent::Current().ApplyTo(*gm);
  CreatePersistentObjects();
  // The backend client without its start-up sequence (that belongs to the loading scene): a
  // signed-in player's fight is still sent.
  AdoptNetHandler();
  // The player's own progress, so that what this fight earns is added to it; a first run gets
  // the new player's file.
  if (!OfflineSaveSystem::TryLoadIntoRuntime(nullptr) &&
      !OfflineSaveSystem::CreateNewPlayerSave(nullptr))
    platform::LogWarning("no save file could be read or created; this fight is not kept");
  if (Infos* infos = Infos::Instance(); infos != nullptr && infos->energy <= 0)
    platform::LogInfo("a development fight is played without energy");
  gm->currentlevel = level;
  if (LevelDetaile* record = gm->CurrentLevelDetaile()) {
    LoadStoredMissions(level, record->LevelMissions);
    ChooseActiveMissions(record->LevelMissions);
  }
  engine_->LoadScene(kCombatScene);
  return {};
}

void GameRoot::Back() {
  if (MainMenu* menu = MainMenu::instance())
    menu->Back();
}

void GameRoot::SaveAll() {
  if (engine_ == nullptr)
    return;
  if (OfflineSaveSystem::HasValidSave() && !saver().SaveProgressIfReady())
    platform::LogWarning("progress could not be saved");
  if (platform::Status s = PlayerPrefs::Save(); !s)
    platform::LogWarning("preferences not saved: " + s.error().message);
}

void GameRoot::Shutdown() {
  if (engine_ == nullptr || shutDown_)
    return;
  shutDown_ = true;
  SaveAll();
  // The progress is on disk now, from live objects; the game manager's quit callback would
  // write the same file again, so it finds no saver.
  saverScope_.reset();
  engine_->Quit();
  // What the quit callbacks wrote.
  if (platform::Status s = PlayerPrefs::Save(); !s)
    platform::LogWarning("preferences not saved: " + s.error().message);
  MainMenu::Defaults() = {};
  notificationsScope_.reset();
  permissionScope_.reset();
  attributionScope_.reset();
  analyticsScope_.reset();
  saverScope_.reset();
  transportScope_.reset();
  ownTransport_.reset();
  engine_ = nullptr;
}

NetHandler* GameRoot::net() const {
  return NetHandler::instance();
}

}  // namespace kestrel

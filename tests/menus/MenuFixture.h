#pragma once

// The menu scene built from its template over the game's real content, with the persistent
// state made in code, a manual device clock and the recording stand-ins for the services.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "backend/NetHandler.h"
#include "cards/CardsManager.h"
#include "cards/PlayerCardManager.h"
#include "combat/LevelContent.h"
#include "combat/LevelRecords.h"
#include "effects/EffectsComponents.h"
#include "menus/HomeItems.h"
#include "menus/MainMenu.h"
#include "menus/MenuComponents.h"
#include "platform/base/Clock.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "sim/FightSimulation.h"
#include "state/GameManager.h"
#include "state/GameServices.h"
#include "state/Infos.h"
#include "state/RecordingServices.h"

namespace kestrel::testing {

inline std::string MenuContentDir() {
  return std::string(KESTREL_SOURCE_DIR) + "/content";
}

// Captures warnings and errors while it lives.
class LogCapture {
 public:
  LogCapture() {
    platform::SetLogSink([this](platform::LogLevel level, std::string_view line) {
      if (level != platform::LogLevel::Info)
        lines.emplace_back(line);
    });
  }
  ~LogCapture() { platform::SetLogSink(nullptr); }
  bool Has(std::string_view part) const {
    for (const std::string& l : lines) {
      if (l.find(part) != std::string::npos)
        return true;
    }
    return false;
  }
  std::vector<std::string> lines;
};

class MenuFixture : public ::testing::Test {
 protected:
  MenuFixture() {
    platform::SetLogEcho(false);
    platform::PlayerPrefs::DeleteAll();
    RegisterGameComponents();
    RegisterCardsComponents();
    RegisterMenuComponents();
    // The menu's content also carries the backend's waiting countdown and the animation presets.
    RegisterBackendComponents();
    RegisterEffectsComponents();
    auto& library = platform::TemplateLibrary::Instance();
    library.Clear();
    EXPECT_TRUE(LoadFightContent(MenuContentDir()).empty());
    EXPECT_TRUE(library.LoadFolder(MenuContentDir() + "/menus").empty());
    // Skips the first-start migration, and the tutorial, unless a test asks for them.
    platform::PlayerPrefs::SetInt("ChangeForamtDone", 1);
    for (const char* step : {"T01", "T02", "T03", "T04", "T05"})
      platform::PlayerPrefs::SetInt(step, 1);
  }
  ~MenuFixture() override {
    runtime.engine().Quit();
    platform::SetLogEcho(true);
  }

  platform::DateTime Now() const { return platform::DateTime::Now(); }

  // Makes the persistent state, runs `before`, opens the menu and runs its first frames.
  void Open(const std::function<void()>& before = {}) {
    platform::GameObject* state = platform::CreateObject("GameManager");
    infos = state->AddComponent<Infos>();
    manager = state->AddComponent<GameManager>();
    cards = state->AddComponent<PlayerCardManager>();
    LevelContent::Current().ApplyTo(*manager);
    manager->currentlevel = 1;
    infos->energy = 10;
    infos->lastgame = Now();
    if (before)
      before();
    menuObject = platform::Instantiate("MainMenuScene", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    runtime.RunFrame();  // Start of the menu and the level select
    runtime.RunFrame();  // the strip's scroll routine
    menu = MainMenu::instance();
    home = HomeItems::instance();
  }

  // Leaves the menu scene and opens it again, as coming back from a fight does (or as the
  // run's first visit, which lands on the level select).
  void Reopen(bool firstVisit = false) {
    if (firstVisit)
      manager->mainMenuHome = false;
    platform::Destroy(menuObject);
    runtime.RunFrame();
    menuObject = platform::Instantiate("MainMenuScene", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    runtime.RunFrame();
    runtime.RunFrame();
    menu = MainMenu::instance();
    home = HomeItems::instance();
  }

  // The mission list of a level (1-based) as the menu sees it.
  std::vector<LevelMission>& Missions(int level) {
    return manager->levels[static_cast<size_t>(level - 1)]->LevelMissions;
  }

  static std::string TextOf(const platform::Handle<platform::Text>& t) {
    return t.Get() != nullptr ? t.Get()->text() : "<missing>";
  }
  static bool Shown(const platform::Handle<platform::GameObject>& h) {
    return h.Get() != nullptr && h.Get()->activeInHierarchy();
  }

  platform::ScopedTempDataFolder folder;
  platform::ScopedDeviceClock clock{
      platform::DateTime(2026, 5, 1, 12, 0, 0, platform::DateTimeKind::Utc)};
  RecordingServices services;
  ScopedGameServices scope{services.AsServices()};
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::EventSystem events{runtime.engine()};
  platform::TweenManager tweens{runtime.engine()};

  Infos* infos = nullptr;
  GameManager* manager = nullptr;
  PlayerCardManager* cards = nullptr;
  platform::GameObject* menuObject = nullptr;
  MainMenu* menu = nullptr;
  HomeItems* home = nullptr;
};

}  // namespace kestrel::testing

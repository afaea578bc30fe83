#pragma once

// A small fight built in code for the unit tests: the persistent state, a level controller
// whose waves the test fills, a friendly unit at the origin (a solid body tagged "Friendly",
// optionally with its trigger zone), the marker canvas, and the unit templates from content.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/CombatComponents.h"
#include "combat/FriendlyCollider.h"
#include "combat/LevelHandler.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyComponents.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/present/PresentComponents.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiComponents.h"
#include "state/GameManager.h"
#include "state/GameServices.h"
#include "state/GunTable.h"
#include "state/Infos.h"
#include "state/RecordingServices.h"

namespace kestrel::testing {

inline std::string ContentDir() {
  return std::string(KESTREL_SOURCE_DIR) + "/content";
}

inline const std::vector<std::string>& EnemyTemplateFiles() {
  static const std::vector<std::string> files = {"enemy_units.json", "enemy_shots.json",
                                                 "enemy_wrecks.json"};
  return files;
}

// Loads the unit, shot and wreck templates; returns every problem found, one per line.
inline std::string LoadEnemyTemplates() {
  auto& library = platform::TemplateLibrary::Instance();
  std::string problems;
  for (const std::string& f : EnemyTemplateFiles()) {
    for (const auto& e : library.LoadFile(ContentDir() + "/templates/" + f))
      problems += e.ToString() + "\n";
  }
  for (const auto& e : library.CheckReferences()) problems += e.ToString() + "\n";
  return problems;
}

class EnemyFixture : public ::testing::Test {
 protected:
  EnemyFixture() {
    platform::SetLogEcho(false);
    platform::RegisterUiComponents();
    platform::RegisterPresentComponents();
    platform::RegisterPhysicsComponents();
    platform::RegisterCameraComponents();
    RegisterStateComponents();
    RegisterCombatComponents();
    RegisterEnemyComponents();
    auto& library = platform::TemplateLibrary::Instance();
    library.Clear();
    EXPECT_EQ(LoadEnemyTemplates(), "");
    EXPECT_TRUE(GunTable::LoadCurrent(ContentDir()).ok());
    RegisterMarkerTemplates();
  }
  ~EnemyFixture() override { platform::SetLogEcho(true); }

  // The scene; the level's Start runs on the first frame, after the test filled its waves.
  void Build(int32_t currentlevel = 5, bool friendlyZone = false) {
    platform::GameObject* state = platform::CreateObject("GameManager");
    state->SetTag("GameManager");
    infos = state->AddComponent<Infos>();
    manager = state->AddComponent<GameManager>();
    manager->currentlevel = currentlevel;

    friendly = platform::CreateObject("Friendly");
    friendly->SetTag("Friendly");
    friendly->AddComponent<platform::BoxCollider>()->SetSize(glm::vec3(4.0f, 3.0f, 4.0f));
    friendly->GetComponent<platform::BoxCollider>()->SetCenter(glm::vec3(0.0f, 1.5f, 0.0f));
    if (friendlyZone) {
      zone = platform::CreateObject("Zone", &friendly->transform());
      zone->SetTag("Friendly");
      auto* sphere = zone->AddComponent<platform::SphereCollider>();
      sphere->SetRadius(6.0f);
      sphere->SetIsTrigger(true);
      zone->AddComponent<FriendlyCollider>();
    }
    canvas = platform::CreateObject("HPBarCanvas");
    levelObject = platform::CreateObject("Level");
    level = levelObject->AddComponent<LevelHandler>();
    level->hpBarTemplate = {"TestHpBar"};
    level->enemyArrow = {"TestArrow"};
  }

  // A path of points (children of one object), as level files make them.
  platform::GameObject* Path(const std::string& name, const std::vector<glm::vec3>& points) {
    platform::GameObject* path = platform::CreateObject(name);
    for (size_t i = 0; i < points.size(); ++i) {
      platform::GameObject* p = platform::CreateObject(std::to_string(i), &path->transform());
      p->transform().SetPosition(points[i]);
    }
    return path;
  }

  EnemyItem Item(const std::string& unit, platform::GameObject* path, int shootingIndex,
                 float startTime = 0.0f) {
    EnemyItem item;
    item.Obj = {unit};
    item.StartTime = startTime;
    item.Path = path;
    item.StartShootingPostion = &path->transform().GetChild(shootingIndex)->gameObject();
    return item;
  }

  // Adds a wave holding `items` (call before the first frame).
  EnemyWave& AddWave(int32_t id, std::vector<EnemyItem> items) {
    EnemyWave w;
    w.id = id;
    w.enemyItems = std::move(items);
    level->enemyWaves.push_back(std::move(w));
    return level->enemyWaves.back();
  }

  EnemyWave* Wave(int32_t id) {
    for (EnemyWave& w : level->enemyWaves) {
      if (w.id == id)
        return &w;
    }
    return nullptr;
  }

  // Creates the wave's own unit `index` at once, as the wave runner would.
  Enemy* Spawn(int32_t waveId, size_t index) {
    platform::GameObject* go = level->SpawnEnemy(Wave(waveId)->enemyItems[index], true, waveId);
    return go != nullptr ? go->GetComponent<Enemy>() : nullptr;
  }

  static std::vector<Enemy*> Units() { return platform::FindObjectsOfType<Enemy>(); }

  int CountNamed(const std::string& name) const {
    int n = 0;
    for (platform::GameObject* go : platform::Engine::Current().AllObjects()) {
      if (go->name() == name && !go->IsDestroyed())
        ++n;
    }
    return n;
  }

  void RunSeconds(float seconds) { runtime.RunSeconds(seconds); }
  bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
    return runtime.RunUntil(done, static_cast<int>(maxSeconds / runtime.frameTime()) + 1);
  }

  platform::ScopedTempDataFolder folder;
  RecordingServices services;
  ScopedGameServices scope{services.AsServices()};
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::TweenManager tweens{runtime.engine()};

  Infos* infos = nullptr;
  GameManager* manager = nullptr;
  platform::GameObject* friendly = nullptr;
  platform::GameObject* zone = nullptr;
  platform::GameObject* canvas = nullptr;
  platform::GameObject* levelObject = nullptr;
  LevelHandler* level = nullptr;

 private:
  // Stand-ins for the level's health bar and off-screen arrow templates.
  static void RegisterMarkerTemplates() {
    auto& library = platform::TemplateLibrary::Instance();
    platform::ObjectRecipe bar;
    bar.name = "TestHpBar";
    bar.components.push_back(platform::ComponentRecipe{"HpBar", platform::Json::object(), {}});
    platform::ObjectRecipe fill;
    fill.name = "Fill";
    fill.components.push_back(platform::ComponentRecipe{"Image", platform::Json::object(), {}});
    bar.children.push_back(fill);
    library.Register(platform::ObjectTemplate("TestHpBar", bar));
    platform::ObjectRecipe arrow;
    arrow.name = "TestArrow";
    arrow.components.push_back(
        platform::ComponentRecipe{"OffScreenArrow", platform::Json::object(), {}});
    library.Register(platform::ObjectTemplate("TestArrow", arrow));
  }
};

}  // namespace kestrel::testing

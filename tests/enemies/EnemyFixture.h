#pragma once

// A small fight built in code for the unit tests, from the shipped templates: the persistent
// state, the friendly unit at the origin, the marker canvas and a level controller whose waves
// the test fills.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "combat/LevelHandler.h"
#include "enemies/Enemy.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenManager.h"
#include "state/GameManager.h"
#include "state/GameServices.h"
#include "state/RecordingServices.h"
#include "tests/enemies/FightSupport.h"

namespace kestrel::testing {

class EnemyFixture : public ::testing::Test {
 protected:
  // The shipped content (templates, gun table, levels), before any test's engine exists.
  static void SetUpTestSuite() {
    platform::SetLogEcho(false);
    test::RegisterEverything();
    platform::HeadlessRuntime loader;
    const platform::ContentErrors errors = LoadGameContent(test::ContentDir());
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
  }
  static void TearDownTestSuite() { platform::SetLogEcho(true); }

  // The scene: the game manager, the maps' flat ground for the driven units' wheels, the
  // friendly unit (its body and its trigger zone) at the origin, the marker canvas and a level
  // controller whose waves the test fills before the first frame
  // (its Start runs then).
  void Build(int32_t currentlevel = 5) {
    platform::Instantiate("GameManager", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    manager = GameManager::instance();
    manager->currentlevel = currentlevel;
    ground = platform::Instantiate("Ground", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    friendly = platform::Instantiate("Friendly", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    canvas = platform::CreateObject("HPBarCanvas");
    levelObject = platform::CreateObject("Level");
    level = levelObject->AddComponent<LevelHandler>();
    level->hpBarTemplate = {"EnemyHpBar"};
    level->enemyArrow = {"EnemyArrow"};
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
    platform::Engine::Current().ForEachObject([&](platform::GameObject& go) {
      if (go.name() == name && !go.IsDestroyed())
        ++n;
    });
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

  GameManager* manager = nullptr;
  platform::GameObject* ground = nullptr;
  platform::GameObject* friendly = nullptr;
  platform::GameObject* canvas = nullptr;
  platform::GameObject* levelObject = nullptr;
  LevelHandler* level = nullptr;
};

}  // namespace kestrel::testing

#pragma once

// A small combat scene built in code for the weapon, HUD and mission tests: the persistent
// state, a level controller with no waves, a friendly unit, the object pool, the mission
// counters, the drone camera with its weapons, and units placed by hand.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "combat/LevelHandler.h"
#include "combat/PoolManager.h"
#include "enemies/Enemy.h"
#include "sim/FightSimulation.h"
#include "missions/MissionHandler.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/camera/Camera.h"
#include "platform/camera/Screen.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/Vibration.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/EventSystem.h"
#include "state/GameManager.h"
#include "state/GameServices.h"
#include "state/GunTable.h"
#include "state/Infos.h"
#include "state/RecordingServices.h"
#include "weapons/CameraController.h"
#include "weapons/DroneWeaponsController.h"

namespace kestrel::testing {

inline std::string ContentDir() {
  return std::string(KESTREL_SOURCE_DIR) + "/content";
}

class CombatFixture : public ::testing::Test {
 protected:
  CombatFixture() {
    platform::SetLogEcho(false);
    platform::Screen::Reset();
    platform::Vibration::Reset();
    RegisterGameComponents();
    auto& library = platform::TemplateLibrary::Instance();
    library.Clear();
    // The HUD names marker templates (the enemy pointer) that the game's templates bring.
    EXPECT_TRUE(library.LoadFolder(ContentDir() + "/templates").empty());
    EXPECT_TRUE(library.LoadFolder(ContentDir() + "/weapons").empty());
    EXPECT_TRUE(library.LoadFolder(ContentDir() + "/hud").empty());
    EXPECT_TRUE(GunTable::LoadCurrent(ContentDir()).ok());
  }
  ~CombatFixture() override { platform::SetLogEcho(true); }

  // Builds the scene; `withHud` adds the combat HUD from its template.
  void Build(bool withHud = false, const std::function<void()>& beforeFirstFrame = {}) {
    platform::GameObject* state = platform::CreateObject("GameManager");
    state->SetTag("GameManager");
    infos = state->AddComponent<Infos>();
    manager = state->AddComponent<GameManager>();
    infos->energy = 10;
    manager->currentlevel = 5;  // past the levels that put pointers over units

    friendly = platform::CreateObject("Friendly");
    friendly->SetTag("Friendly");
    friendly->transform().SetPosition({0, 0, 0});

    platform::CreateObject("PoolManager")->AddComponent<PoolManager>();
    missionObject = platform::CreateObject("MissionHandler");
    missions = missionObject->AddComponent<MissionHandler>();
    if (withHud)
      hudObject = platform::Instantiate("CombatHud", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    camera = platform::Instantiate("DroneCamera", glm::vec3(0, 10, -60), glm::quat(1, 0, 0, 0));
    levelObject = platform::CreateObject("Level");
    level = levelObject->AddComponent<LevelHandler>();
    if (beforeFirstFrame)
      beforeFirstFrame();
    runtime.RunFrame();  // Start
    weapons = DroneWeaponsController::instance();
    cameraController = camera->GetComponent<CameraController>();
  }

  // Aims the camera straight at a world point (its centre line then passes through it).
  void AimAt(const glm::vec3& point) { camera->transform().LookAt(point); }

  platform::GameObject* Box(const std::string& name, const glm::vec3& position,
                            const glm::vec3& size, const std::string& tag = "Untagged") {
    platform::GameObject* go = platform::CreateObject(name);
    go->SetTag(tag);
    go->transform().SetPosition(position);
    go->AddComponent<platform::BoxCollider>()->SetSize(size);
    return go;
  }

  Enemy* AddEnemy(EnemyType type, const glm::vec3& position, float hp, bool body = false) {
    platform::GameObject* go = Box("Unit", position, glm::vec3(1.0f), "Enemy");
    if (body) {
      auto* rb = go->AddComponent<platform::Rigidbody>();
      rb->SetUseGravity(false);
    }
    Enemy* e = go->AddComponent<Enemy>();
    e->enemyType = type;
    e->hp = hp;
    e->maxHp = hp;
    return e;
  }

  void RunSeconds(float seconds) { runtime.RunSeconds(seconds); }

  platform::ScopedTempDataFolder folder;
  RecordingServices services;
  ScopedGameServices scope{services.AsServices()};
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::EventSystem events{runtime.engine()};
  platform::TweenManager tweens{runtime.engine()};

  Infos* infos = nullptr;
  GameManager* manager = nullptr;
  platform::GameObject* friendly = nullptr;
  platform::GameObject* missionObject = nullptr;
  MissionHandler* missions = nullptr;
  platform::GameObject* hudObject = nullptr;
  platform::GameObject* camera = nullptr;
  platform::GameObject* levelObject = nullptr;
  LevelHandler* level = nullptr;
  DroneWeaponsController* weapons = nullptr;
  CameraController* cameraController = nullptr;
};

}  // namespace kestrel::testing

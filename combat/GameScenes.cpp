#include "combat/GameScenes.h"

#include <string>

#include "combat/GameSceneHandler.h"
#include "combat/LevelContent.h"
#include "combat/PoolManager.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/ui/Canvas.h"
#include "state/GameManager.h"

namespace kestrel {

namespace {

// A name with no registered template is skipped silently, since the scene templates are optional.
void InstantiateIfRegistered(std::string_view name) {
  if (const platform::ObjectTemplate* t = platform::TemplateLibrary::Instance().Find(name))
    platform::Instantiate(*t);
}

// The process-wide game manager, made from its template when there is none yet, with the
// level list.
void EnsureGameManager() {
  if (GameManager::instance() == nullptr)
    InstantiateIfRegistered("GameManager");
  // Asked again, because the template may be absent and leave no manager. A level list that is
  // already filled is kept.
  if (GameManager* gm = GameManager::instance()) {
    if (gm->levels.empty())
      LevelContent::Current().ApplyTo(*gm);
  }
}

// The template's loading screen decides when to leave for the menu; without the template (no
// content loaded) the scene holds only the game manager and stays.
void BuildLoading() {
  InstantiateIfRegistered("LoadingScene");
  EnsureGameManager();
}

void BuildMainMenu() {
  InstantiateIfRegistered("MainMenuScene");
  EnsureGameManager();
}

// Does not call EnsureGameManager: without a manager, GameSceneHandler builds its standaloneLevel.
void BuildCombat() {
  InstantiateIfRegistered("LPSScene");
  if (platform::Camera::main() == nullptr) {
    platform::GameObject* cam = platform::CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<platform::Camera>();
  }
  if (platform::Find("HPBarCanvas") == nullptr)
    platform::CreateObject("HPBarCanvas")->AddComponent<platform::Canvas>();
  if (PoolManager::Instance() == nullptr)
    platform::CreateObject("PoolManager")->AddComponent<PoolManager>();
  // Comes last, so that the camera, canvas and pool exist before the handler's Awake builds the
  // level.
  platform::CreateObject("GameSceneHandler")->AddComponent<GameSceneHandler>();
}

}  // namespace

void RegisterGameScenes(platform::Engine& engine) {
  engine.RegisterScene(std::string(kLoadingScene), BuildLoading);
  engine.RegisterScene(std::string(kMainMenuScene), BuildMainMenu);
  engine.RegisterScene(std::string(kCombatScene), BuildCombat);
}

}  // namespace kestrel

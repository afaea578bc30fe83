#include "combat/GameSceneHandler.h"

#include <string>

#include "combat/LevelContent.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "state/GameManager.h"

namespace kestrel {

void GameSceneHandler::Awake() {
  if (Levels.empty())
    Levels = LevelContent::Current().table();
  GameManager* gm = GameManager::instance();
  BuildLevel(gm != nullptr ? gm->currentlevel : standaloneLevel);
}

bool GameSceneHandler::BuildLevel(int32_t levelNumber) {
  // currentlevel passes the last level once it has been completed: look it up with care.
  if (levelNumber < 1 || static_cast<size_t>(levelNumber) > Levels.size()) {
    platform::LogError("No level " + std::to_string(levelNumber) + " in the level table (" +
                       std::to_string(Levels.size()) + " levels).");
    return false;
  }
  const LevelDetalis& entry = Levels[static_cast<size_t>(levelNumber - 1)];
  auto& library = platform::TemplateLibrary::Instance();
  const platform::ObjectTemplate* map = library.Find(entry.LevelMap.name);
  const platform::ObjectTemplate* controller = library.Find(entry.LevelHandler_.name);
  if (map == nullptr || controller == nullptr) {
    std::string why = LevelContent::Current().RefusalOf(levelNumber);
    if (why.empty())
      why = "Level " + std::to_string(levelNumber) + " has no map or controller template.";
    platform::LogError(why);
    return false;
  }
  platform::Instantiate(*map);
  platform::Instantiate(*controller);
  builtLevel = levelNumber;
  // Started on its own, the controller made the game manager: give it the level list and
  // make the built level the current one.
  if (GameManager* gm = GameManager::instance()) {
    if (gm->levels.empty())
      LevelContent::Current().ApplyTo(*gm);
    if (gm->currentlevel < 1)
      gm->currentlevel = levelNumber;
  }
  return true;
}

}  // namespace kestrel

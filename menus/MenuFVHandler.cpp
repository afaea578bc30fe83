/*
 * Compares the active scene's name on waking; an empty `scene` keeps the object.
 */
#include "menus/MenuFVHandler.h"

#include "platform/core/Engine.h"

namespace kestrel {

void MenuFVHandler::Awake() {
  if (!scene.empty() && platform::Engine::Current().activeSceneName() == scene)
    platform::Destroy(&gameObject());
}

}  // namespace kestrel

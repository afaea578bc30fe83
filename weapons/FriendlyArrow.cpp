/*
 * Finds the arrow template by the name the level holds, instantiates it and hands the missile to
 * its OffScreenArrow; a failed step ends in nullptr, so callers must test the result.
 */
#include "weapons/FriendlyArrow.h"

#include "combat/LevelHandler.h"
#include "combat/OffScreenArrow.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"

namespace kestrel {

using platform::GameObject;

GameObject* CreateFriendlyArrow(GameObject& missile) {
  LevelHandler* level = LevelHandler::instance();
  if (level == nullptr || level->friendlyArrow.empty())
    return nullptr;
  const platform::ObjectTemplate* t =
      platform::TemplateLibrary::Instance().Find(level->friendlyArrow.name);
  if (t == nullptr)
    return nullptr;
  GameObject* canvas = level->hpCanvas.Get();
  // Without a canvas the arrow is still created, only with no parent.
  GameObject* arrow = platform::Instantiate(*t, canvas != nullptr ? &canvas->transform() : nullptr);
  if (arrow == nullptr)
    return nullptr;
  if (OffScreenArrow* a = arrow->GetComponentInChildren<OffScreenArrow>(true))
    a->target = platform::Handle<GameObject>(&missile);
  return arrow;
}

}  // namespace kestrel

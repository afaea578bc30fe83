/*
 * Shared setup for the fight tests: it finds the content folder and registers the component types
 * that must be known before game content is loaded.
 */
#pragma once

#include <cstdlib>
#include <filesystem>

#include "combat/CombatComponents.h"
#include "combat/GameContent.h"
#include "enemies/EnemyComponents.h"
#include "platform/camera/Camera.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/present/PresentComponents.h"
#include "platform/ui/UiComponents.h"
#include "state/GameManager.h"

namespace kestrel::test {

inline std::filesystem::path ContentDir() {
  if (const char* dir = std::getenv("KESTREL_CONTENT_DIR"))
    return dir;
  return std::filesystem::path(KESTREL_SOURCE_DIR) / "content";
}

inline void RegisterEverything() {
  platform::RegisterPhysicsComponents();
  platform::RegisterCameraComponents();
  platform::RegisterUiComponents();
  platform::RegisterPresentComponents();
  // Skipped when GameManager is already registered, so a caller that registered the state
  // components earlier does not get them a second time.
  if (platform::ComponentRegistry::Instance().Find("GameManager") == nullptr)
    RegisterStateComponents();
  RegisterCombatComponents();
  RegisterEnemyComponents();
}

}  // namespace kestrel::test

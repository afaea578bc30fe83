/*
 * Switches two lists of objects on when the component is enabled and off on request or on return
 * to the pool, logging each change with the object's name.
 */
#include "weapons/MissileManager.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "platform/base/Log.h"

namespace kestrel {

namespace {
void ShowAll(std::span<const platform::Handle<platform::GameObject>> list, bool show) {
  for (const auto& h : list) {
    if (platform::GameObject* go = h.Get())
      go->SetActive(show);
  }
}
// Projectiles and effects switch their parts on every shot; the line is built on the stack.
void LogWithName(const char* prefix, const std::string& name) {
  char line[160];
  // snprintf returns the full length even when it cuts the text, so a 200 character line is logged
  // as its first 159.
  const int n = std::snprintf(line, sizeof line, "%s%s", prefix, name.c_str());
  platform::LogDebug(
      std::string_view(line, static_cast<size_t>(std::min<int>(n, sizeof line - 1))));
}
}  // namespace

void MissileManager::OnEnable() {
  ShowAll(subParticles, true);
  ShowAll(otherEquipments, true);
  LogWithName("Enable: ", gameObject().name());
}

void MissileManager::DontShowSubParticles() {
  ShowAll(subParticles, false);
  ShowAll(otherEquipments, false);
  LogWithName("DontShowSubParticles: ", gameObject().name());
}

}  // namespace kestrel

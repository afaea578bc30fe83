#pragma once

#include <string>
#include <string_view>

#include "cards/CardAbilityDispatch.h"
#include "platform/base/Log.h"

namespace kestrel {

// The three projectile ability components answer an unknown card id the same way.
template <class T, class Table>
void InvokeProjectileAbility(T& self, const Table& table, std::string_view methodName) {
  if (DispatchAbility(self, table, methodName) == AbilityLookup::NotFound)
    platform::LogWarning("method '" + std::string(methodName) + "'not Found!");
}

enum class LevelGun { Small, Medium };
// One more round for a gun of the running level, redrawn at once so that a pending
// out-of-ammunition check sees it.
void AddRound(LevelGun gun);

}  // namespace kestrel

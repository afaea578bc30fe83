#pragma once
// The Bullet world the engine steps: its own (DynamicsWorld) when built against the Bullet
// release that world was proven on, else Bullet's stock one. CMake decides and says which.

#ifndef KESTREL_PROVEN_BULLET_WORLD
#error "KESTREL_PROVEN_BULLET_WORLD comes from platform/physics/CMakeLists.txt"
#endif

#if KESTREL_PROVEN_BULLET_WORLD
#include "platform/physics/detail/DynamicsWorld.h"
#else
#include "platform/physics/detail/StockDynamicsWorld.h"
#endif

namespace kestrel::platform::detail {

#if KESTREL_PROVEN_BULLET_WORLD
using SimulationWorld = DynamicsWorld;
inline constexpr bool kProvenSimulationWorld = true;
#else
using SimulationWorld = StockDynamicsWorld;
inline constexpr bool kProvenSimulationWorld = false;
#endif

}  // namespace kestrel::platform::detail

#pragma once

namespace kestrel {

// Registers the combat components and their authored fields (LevelHandler with its waves, the
// scene handler, markers, pool, friendly unit, movers and effects), so templates can name them.
void RegisterCombatComponents();

}  // namespace kestrel

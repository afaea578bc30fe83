#pragma once

namespace kestrel {

// Registers the unit component (Enemy) and the other unit-side components (enemy bullet,
// seeking missile, launch flash, wreck, tank turret, roll lock, support helicopter bullet) with
// their authored fields.
void RegisterEnemyComponents();

}  // namespace kestrel

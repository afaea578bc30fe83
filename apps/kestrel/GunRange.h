#pragma once

namespace kestrel::app {

// A small test range for the first-person gun kit, built in code into the running engine: a
// walking camera with the rifle (key 1) and the launcher (key 2), five targets with health
// bars, and a scenery soldier spawner.
void BuildGunRange();
// Per frame: the weapon switch keys.
void UpdateGunRange();

}  // namespace kestrel::app

#pragma once

#include <cstdint>

#include "combat/LevelRecords.h"
#include "combat/EnemyType.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel {

// What the wave runner and the friendly unit's trigger need of an enemy unit. The unit
// component (Enemy) derives from it, so the level code does not depend on the unit code,
// which itself reads the running level.
class WaveUnit : public platform::Component {
 public:
  // Called by the wave runner right after the unit was created, before its first frame: the
  // wave it belongs to, whether it is the wave's own unit, its path, shooting point and
  // follow-ups (an empty list keeps the template's), and its off-screen arrow.
  virtual void JoinWave(const EnemyItem& item, bool orginal, int32_t waveid,
                        platform::Handle<platform::GameObject> arrow) = 0;
  // The unit leaves the fight without dying: it is taken off its wave (no reward, no kill-list
  // icon) and its markers go. Does nothing once the unit died or left.
  virtual void LeaveWithoutDying() = 0;
  virtual EnemyType unitType() const = 0;
};

}  // namespace kestrel

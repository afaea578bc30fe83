#pragma once

#include <cstdint>
#include <string_view>

namespace kestrel {

// The mission counters of the running fight as the level outcome writes them (MissionHandler
// implements it and installs itself while it lives).
class MissionCounters {
 public:
  virtual ~MissionCounters();

  static MissionCounters* Current();
  static void Install(MissionCounters* counters);
  static void Uninstall(MissionCounters* counters);

  // M01 from the level's progress percent.
  virtual void SetM01() = 0;
  virtual void Set(std::string_view missionId, int32_t value) = 0;
  // Stores (and sends) the level's active mission values, at most once per fight.
  virtual void UpdateActiveMissionValues() = 0;
};

}  // namespace kestrel

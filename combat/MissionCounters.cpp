/*
 * Holds one process-wide, non-owning pointer to the current counters, null when none is installed.
 */
#include "combat/MissionCounters.h"

namespace kestrel {

namespace {
MissionCounters* g_counters = nullptr;
}  // namespace

MissionCounters::~MissionCounters() {
  Uninstall(this);
}
MissionCounters* MissionCounters::Current() {
  return g_counters;
}
void MissionCounters::Install(MissionCounters* counters) {
  g_counters = counters;
}
void MissionCounters::Uninstall(MissionCounters* counters) {
  // An older object destroyed late must not clear its successor's registration.
  if (g_counters == counters)
    g_counters = nullptr;
}

}  // namespace kestrel

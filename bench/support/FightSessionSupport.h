#pragma once

// The autopilot's fight as the benches play it: the same options on every level, and the way
// to the steady stretch of combat they measure.

#include "sim/FightSimulation.h"

namespace kestrel::bench {

// Level `level` from the repository's content, seed 1, the benches' guns, a 900 s cap.
FightOptions BenchFightOptions(int level);

// Steps `session` until the level clock reaches `seconds`; false when the fight ended first.
bool StepUntilLevelTime(FightSession& session, float seconds);

// Steps `session` until the fight is over; the wall-clock seconds it took.
double PlayToEnd(FightSession& session);

// Thread CPU time in microseconds: the machine running a bench may be busy with other work.
double ThreadMicros();

}  // namespace kestrel::bench

#pragma once

#include <string>
#include <vector>

namespace kestrel::app {

using Args = std::vector<std::string>;

// Each subcommand of the kestrel program; returns the process exit status.
int RunDemo(const Args& args);
int RunCheckContent(const Args& args);
// Plays a level headless with the autopilot and prints the summary.
int RunSim(const Args& args);
// Plays every level with several gun sets and seeds and prints the balance tables.
int RunBalance(const Args& args);
// Plays a recorded fight headless and checks its final state.
int RunReplay(const Args& args);
// Opens the desktop game (a fight played with the mouse).
int RunPlay(const Args& args);

}  // namespace kestrel::app

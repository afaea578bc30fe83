#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/ContentError.h"

namespace kestrel::app {

using Args = std::vector<std::string>;

// Each subcommand of the kestrel program; returns the process exit status.
int RunDemo(const Args& args);
int RunCheckContent(const Args& args);
// Lays content files out the house way; --check only reports.
int RunFormatContent(const Args& args);
// Plays a level headless with the autopilot and prints the summary.
int RunSim(const Args& args);
// Plays every level with several gun sets and seeds and prints the balance tables.
int RunBalance(const Args& args);
// Plays a recorded fight headless and checks its final state.
int RunReplay(const Args& args);
// Opens the desktop game: the loading screen, the menus and the fights.
int RunPlay(const Args& args);

// What check-content prints for content with problems: one "file: JSON path: what is wrong" line
// each on stdout, then the count on stderr.
void PrintContentProblems(const platform::ContentErrors& errors,
                          const std::filesystem::path& folder);
// Loads all of the game's content as the game does; prints the problems and returns false
// when there are any.
bool ContentIsSound(const std::filesystem::path& folder, bool printWarnings = false);

}  // namespace kestrel::app

/*
 * Picks a command function by the first command-line word and returns that function's result as
 * the process exit code. The words for version and help are tested before the table is searched,
 * so a table row with one of those names would not be reached. A missing or unknown command prints
 * the usage text and ends with exit code 2.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/kestrel/Commands.h"

namespace {

struct Command {
  const char* name;
  const char* summary;
  int (*run)(const kestrel::app::Args&);
};

// Rows print in this order in the usage text, and main runs the first row whose name matches.
const Command kCommands[] = {
    {"demo", "run a small scene headless and print what happened", kestrel::app::RunDemo},
    {"check-content", "check every template, gun and level file; exit 1 on problems",
     kestrel::app::RunCheckContent},
    {"format-content", "lay content files out the house way; --check only reports",
     kestrel::app::RunFormatContent},
    {"sim", "play a level headless with the autopilot and print the summary", kestrel::app::RunSim},
    {"balance", "play every level with several gun sets and seeds; print win rates and more",
     kestrel::app::RunBalance},
    {"replay", "play a recorded fight headless and check its final state", kestrel::app::RunReplay},
    {"play", "play the game on the desktop (menu and fights)", kestrel::app::RunPlay},
};

void PrintUsage() {
  std::printf("kestrel %s\n\nusage: kestrel <command> [options]\n\ncommands:\n", KESTREL_VERSION);
  for (const Command& c : kCommands) std::printf("  %-14s %s\n", c.name, c.summary);
  std::printf("  %-14s %s\n", "version", "print the version");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage();
    return 2;
  }
  const std::string name = argv[1];
  if (name == "version" || name == "--version") {
    std::printf("kestrel %s\n", KESTREL_VERSION);
    return 0;
  }
  if (name == "help" || name == "--help" || name == "-h") {
    PrintUsage();
    return 0;
  }
  // For "kestrel sim a b" this holds a and b; with no options it is empty.
  kestrel::app::Args args(argv + 2, argv + argc);
  for (const Command& c : kCommands) {
    if (name == c.name)
      return c.run(args);
  }
  std::fprintf(stderr, "kestrel: unknown command \"%s\"\n\n", name.c_str());
  PrintUsage();
  return 2;
}

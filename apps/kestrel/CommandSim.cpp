/*
 * Runs one fight headless from command-line options and prints its summary as text or JSON. The
 * options are parsed into one structure whose fight part goes straight to the session. Content is
 * checked before the session begins, and the session must begin successfully before it runs. When
 * a recording is wanted, the session is given a tape that must outlive it, and the tape is packed
 * into a replay file once the fight is over. Bad options exit with 2 and later failures with 1;
 * the fight's own outcome does not affect the status.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "apps/kestrel/Commands.h"
#include "platform/base/ContentFile.h"
#include "platform/base/Log.h"
#include "platform/base/OutputFile.h"
#include "platform/base/TextFormat.h"
#include "sim/FightSimulation.h"
#include "sim/FightSummary.h"

namespace kestrel::app {

namespace {

// The stream is a parameter because --help prints this as a normal answer on stdout, while a
// mistake prints it on stderr.
void SimUsage(FILE* out) {
  std::fprintf(out,
               "usage: kestrel sim --level N [--seed S] [--guns S,M,L] [--json]\n"
               "                   [--frame-time SECONDS] [--max-seconds SECONDS]\n"
               "                   [--cards ID,ID...] [--content DIR] [--verbose]\n\n"
               "Plays level N headless with the autopilot and prints what happened.\n"
               "  --guns S,M,L   gun levels (small 1..100, medium and large 0..100);\n"
               "                 default: a fresh player's (1,0,0)\n"
               "  --seed S       random seed (default 1); the same seed gives the same fight\n");
  std::fprintf(out,
               "  --record FILE  also writes a replay of the fight (kestrel replay checks it)\n"
               "  --cards IDS    equips these cards (comma-separated ids, as in RE05,RE07);\n"
               "                 the autopilot presses their buttons during the fight\n"
               "  --verbose      prints the game's information and per-shot debug lines too\n"
               "                 (without it only warnings and errors)\n");
}

// Two capital letters and two digits; whether the catalogue holds it is for the fight to say.
bool CardIdLooksRight(const std::string& id) {
  // The length is tested first, so the four indexes are valid. The casts matter because the
  // character functions are undefined for negative values, which a plain char can hold. "RE05"
  // passes; "re05" and "RE5" do not.
  return id.size() == 4 && std::isupper(static_cast<unsigned char>(id[0])) &&
         std::isupper(static_cast<unsigned char>(id[1])) &&
         std::isdigit(static_cast<unsigned char>(id[2])) &&
         std::isdigit(static_cast<unsigned char>(id[3]));
}

// Always returns false, so a parser can report a problem and give up in one return statement.
bool Fail(const std::string& message) {
  std::fprintf(stderr, "kestrel sim: %s\n", message.c_str());
  return false;
}

// What the command line asks for. `fight` is handed to the session as it is, and an empty `record`
// means that no replay is written.
struct SimArgs {
  FightOptions fight;
  bool json = false;
  bool verbose = false;
  std::string record;
};

// Reads exactly three levels in the order small, medium, large. `out` may be partly filled when
// this fails, so the caller passes a local array and copies it only on success.
bool ParseGuns(std::string_view text, std::array<int32_t, 3>& out) {
  const std::vector<std::string> parts = platform::Split(text, ',');
  if (parts.size() != 3)
    return Fail("--guns needs three levels separated by commas, as in 3,2,1 (got \"" +
                std::string(text) + "\")");
  for (size_t i = 0; i < 3; ++i) {
    std::optional<int32_t> v = platform::ParseInt32(parts[i]);
    // The small gun cannot be absent, so its lowest level is 1: "1,0,0" is accepted and "0,1,1" is
    // refused.
    const int32_t low = i == 0 ? 1 : 0;
    if (!v || *v < low || *v > 100)
      return Fail("--guns: level " + std::to_string(i + 1) + " must be a whole number from " +
                  std::to_string(low) + " to 100 (got \"" + parts[i] + "\")");
    out[i] = *v;
  }
  return true;
}

// Works from left to right and stops at the first mistake. Options already read stay in `out`, so
// it is only fit for use when this returns true. A repeated option replaces its earlier value.
bool ParseArgs(const Args& args, SimArgs& out) {
  bool haveLevel = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Captures `i` by reference and moves it on, so the loop does not read the value again as an
    // option. The next argument is taken whatever it looks like: in "--seed --json" the seed is
    // "--json", which then fails as a number.
    auto value = [&](const char* name) -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        Fail(std::string(name) + " needs a value");
        return std::nullopt;
      }
      return args[++i];
    };
    if (a == "--json") {
      out.json = true;
    } else if (a == "--verbose") {
      out.verbose = true;
    } else if (a == "--level") {
      auto v = value("--level");
      if (!v)
        return false;
      std::optional<int32_t> n = platform::ParseInt32(*v);
      // Only the lower bound is checked here; the level has no upper limit at this point.
      if (!n || *n < 1)
        return Fail("--level must be a level number from 1 (got \"" + *v + "\")");
      out.fight.level = *n;
      haveLevel = true;
    } else if (a == "--seed") {
      auto v = value("--seed");
      if (!v)
        return false;
      std::optional<int64_t> n = platform::ParseInt64(*v);
      // Parsed as signed so that a negative seed can be refused, which leaves 0 to the largest
      // int64 as the accepted range.
      if (!n || *n < 0)
        return Fail("--seed must be a whole number from 0 (got \"" + *v + "\")");
      out.fight.seed = static_cast<uint64_t>(*n);
    } else if (a == "--guns") {
      auto v = value("--guns");
      if (!v)
        return false;
      std::array<int32_t, 3> guns{};
      if (!ParseGuns(*v, guns))
        return false;
      out.fight.guns = guns;
    } else if (a == "--frame-time") {
      auto v = value("--frame-time");
      if (!v)
        return false;
      std::optional<float> t = platform::ParseFloat(*v);
      // Written as a negated range so that NaN, for which every comparison is false, is refused as
      // well.
      if (!t || !(*t >= 0.001f && *t <= 0.1f))
        return Fail("--frame-time must be between 0.001 and 0.1 seconds (got \"" + *v + "\")");
      out.fight.frameTime = *t;
    } else if (a == "--max-seconds") {
      auto v = value("--max-seconds");
      if (!v)
        return false;
      std::optional<float> t = platform::ParseFloat(*v);
      if (!t || !(*t > 0.0f && *t <= 86400.0f))
        return Fail("--max-seconds must be above 0 and at most 86400 (got \"" + *v + "\")");
      out.fight.maxSeconds = *t;
    } else if (a == "--record") {
      auto v = value("--record");
      if (!v)
        return false;
      out.record = *v;
    } else if (a == "--cards") {
      auto v = value("--cards");
      if (!v)
        return false;
      // Cleared first, so a second --cards replaces the earlier list instead of adding to it.
      out.fight.cards.clear();
      size_t start = 0;
      // The `<=` lets an empty last piece be seen and refused. For "RE05,RE07" (9 characters) the
      // pieces start at 0 and 5, then `start` becomes 10 and the loop ends. For "RE05," the second
      // piece starts at 5, equal to the size, and is the empty id that fails the check.
      while (start <= v->size()) {
        const size_t comma = std::min(v->find(',', start), v->size());
        const std::string id = v->substr(start, comma - start);
        if (!CardIdLooksRight(id))
          return Fail("--cards: \"" + id +
                      "\" is not a card id (two capital letters and two digits, as in RE05)");
        out.fight.cards.push_back(id);
        start = comma + 1;
      }
    } else if (a == "--content") {
      auto v = value("--content");
      if (!v)
        return false;
      out.fight.contentFolder = *v;
    } else if (a == "--help" || a == "-h") {
      // Exits at once, so options after --help are not looked at, but a mistake before it is still
      // reported first.
      SimUsage(stdout);
      std::exit(0);
    } else {
      SimUsage(stderr);
      return Fail("unknown option \"" + a + "\"");
    }
  }
  if (!haveLevel) {
    SimUsage(stderr);
    return Fail("--level is required");
  }
  return true;
}

}  // namespace

int RunSim(const Args& args) {
  SimArgs sim;
  // The default folder is set before parsing so that --content can override it.
  sim.fight.contentFolder = platform::ContentFolder(KESTREL_DEFAULT_CONTENT_DIR);
  if (!ParseArgs(args, sim))
    return 2;
  // The game's information lines describe every shot; a summary wants only what went wrong.
  platform::SetLogEchoLevel(sim.verbose ? platform::LogLevel::Debug : platform::LogLevel::Warning);
  // A fight is played only on content the game would start with.
  {
    // Echo is silenced only during the check and then put back as it was, so the level chosen
    // above still governs the fight's own log lines.
    const bool echo = platform::LogEcho();
    platform::SetLogEcho(false);
    const bool sound = ContentIsSound(sim.fight.contentFolder);
    platform::SetLogEcho(echo);
    if (!sound)
      return 1;
  }
  // Declared outside the session's block because the fight options hold a pointer to it for as
  // long as the session lives.
  std::vector<ReplayInput> tape;
  if (!sim.record.empty())
    sim.fight.record = &tape;
  FightSummary summary;
  {
    FightSession session(sim.fight);
    if (platform::Status s = session.Begin(); !s) {
      std::fprintf(stderr, "kestrel sim: %s\n", s.error().message.c_str());
      return 1;
    }
    summary = session.Run();
  }
  // The session is gone by now, so the tape can be moved into the replay. A failed write returns
  // before the summary is printed.
  if (!sim.record.empty()) {
    const Replay replay = MakeReplay(sim.fight, summary, std::move(tape),
                                     FightContentDigest(sim.fight.contentFolder));
    if (platform::Status s = platform::WriteOutputFile(sim.record, EncodeReplay(replay)); !s) {
      std::fprintf(stderr, "kestrel sim: %s\n", s.error().message.c_str());
      return 1;
    }
  }
  const std::string out = sim.json ? FormatSummaryJson(summary) : FormatSummaryText(summary);
  std::fputs(out.c_str(), stdout);
  // The JSON text gets its closing newline here; the plain text is printed exactly as formatted.
  if (sim.json)
    std::fputc('\n', stdout);
  return 0;
}

}  // namespace kestrel::app

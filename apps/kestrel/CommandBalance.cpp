/*
 * Plays a grid of levels, gun sets and seeds as simulated fights in worker processes and gathers
 * the results into one report. RunBalance parses the options, refuses unsound content or levels,
 * and plans the jobs. For each index play returns text, either a fight summary as JSON or a fault
 * marked with a leading '!', and done turns that text back into a report entry. The table is
 * printed even when fights failed. The exit status is 2 for bad options, 1 for a later failure and
 * 0 otherwise.
 */
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "apps/kestrel/Commands.h"
#include "combat/LevelContent.h"
#include "platform/base/ContentFile.h"
#include "platform/base/Log.h"
#include "platform/base/OutputFile.h"
#include "platform/base/TextFormat.h"
#include "platform/base/WorkerProcesses.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/desktop/PngWriter.h"
#include "sim/BalanceChart.h"
#include "sim/BalanceReport.h"
#include "sim/FightSimulation.h"

namespace kestrel::app {

namespace {

void BalanceUsage(FILE* out) {
  std::fprintf(
      out,
      "usage: kestrel balance [--levels 1-10] [--guns LIST] [--cards LIST] [--seeds N]\n"
      "                       [--jobs J] [--out DIR] [--max-seconds S] [--content DIR]\n\n"
      "Plays every level with every gun set and seed with the autopilot, spread over J worker\n"
      "processes (default: every core), and prints a table per level.\n"
      "  --levels 1-10     levels, as ranges and numbers: 1-3,7 (default: every level)\n"
      "  --guns LIST       gun sets separated by '/': 1,0,0/5,3,2 (default: four sets)\n"
      "  --cards LIST      equipped card ids separated by commas (recorded with the run)\n"
      "  --seeds N         seeds 1..N per combination (default 10)\n"
      "  --out DIR         also writes balance.csv, balance.json, balance.svg, balance.png\n");
}

// Returns false so that a parser can print its message and give up in one return statement;
// RunBalance calls it for the printing alone.
bool Fail(const std::string& message) {
  std::fprintf(stderr, "kestrel balance: %s\n", message.c_str());
  return false;
}

struct BalanceArgs {
  // Unset means every level the content has, a number known only once CheckLevels has loaded it.
  std::optional<std::vector<int32_t>> levels;
  std::vector<GunSet> gunSets{{1, 0, 0}, {5, 3, 2}, {10, 8, 6}, {15, 15, 10}};
  std::vector<std::string> cards;
  int32_t seeds = 10;
  // 0 stands for one worker per available core. The option itself accepts 1 to 1024, so 0 can only
  // mean that --jobs was not given.
  int32_t jobs = 0;
  std::string out;
  float maxSeconds = 900.0f;
  std::filesystem::path content;
};

// Appends the levels in the order typed, each once: "1-3,7" gives 1, 2, 3, 7 and "2,1-3" gives 2,
// 1, 3. The cap of 1000 bounds the range loop while the content is still unread; CheckLevels later
// compares with the real count.
bool ParseLevels(const std::string& text, std::vector<int32_t>& out) {
  for (const std::string& part : platform::Split(text, ',')) {
    const size_t dash = part.find('-');
    const std::optional<int32_t> first = platform::ParseInt32(part.substr(0, dash));
    // Without a dash the substr above took the whole part, so "7" becomes the range 7 to 7.
    const std::optional<int32_t> last =
        dash == std::string::npos ? first : platform::ParseInt32(part.substr(dash + 1));
    if (!first || !last || *first < 1 || *last < *first || *last > 1000)
      return Fail("--levels: \"" + part + "\" is not a level or a range such as 1-10");
    for (int32_t l = *first; l <= *last; ++l)
      if (std::find(out.begin(), out.end(), l) == out.end())
        out.push_back(l);
  }
  return true;
}

bool ParseGunSets(const std::string& text, std::vector<GunSet>& out) {
  // The default sets are dropped first, so --guns replaces them instead of adding to them.
  out.clear();
  for (const std::string& set : platform::Split(text, '/')) {
    const std::vector<std::string> parts = platform::Split(set, ',');
    if (parts.size() != 3)
      return Fail("--guns: \"" + set + "\" is not three gun levels such as 5,3,2");
    GunSet g{};
    for (size_t i = 0; i < 3; ++i) {
      const std::optional<int32_t> v = platform::ParseInt32(parts[i]);
      // The first gun must be at least level 1 while the other two may be 0, so "1,0,0" passes and
      // "0,3,2" is refused.
      if (!v || *v < (i == 0 ? 1 : 0) || *v > 100)
        return Fail("--guns: \"" + parts[i] + "\" in \"" + set + "\" is not a gun level");
      g[i] = *v;
    }
    out.push_back(g);
  }
  return true;
}

bool ParseArgs(const Args& args, BalanceArgs& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Steps i onto the value, so the loop's own increment goes on to the next option. The
    // reference a was bound before that step and still names the option in messages.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) {
        Fail(a + " needs a value");
        return std::nullopt;
      }
      return args[++i];
    };
    // The target is written only after the range check, so a refused number leaves the default as
    // it was.
    auto count = [&](int32_t low, int32_t high, int32_t& target) {
      const auto v = value();
      if (!v)
        return false;
      const std::optional<int32_t> n = platform::ParseInt32(*v);
      if (!n || *n < low || *n > high)
        return Fail(a + " must be a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high) + " (got \"" + *v + "\")");
      target = *n;
      return true;
    };
    if (a == "--levels") {
      const auto v = value();
      std::vector<int32_t> levels;
      if (!v || !ParseLevels(*v, levels))
        return false;
      out.levels = levels;
    } else if (a == "--guns") {
      const auto v = value();
      if (!v || !ParseGunSets(*v, out.gunSets))
        return false;
    } else if (a == "--cards") {
      const auto v = value();
      if (!v)
        return false;
      out.cards.clear();
      for (const std::string& card : platform::Split(*v, ','))
        if (!card.empty())
          out.cards.push_back(card);
    } else if (a == "--seeds") {
      if (!count(1, 10000, out.seeds))
        return false;
    } else if (a == "--jobs") {
      if (!count(1, 1024, out.jobs))
        return false;
    } else if (a == "--max-seconds") {
      const auto v = value();
      if (!v)
        return false;
      const std::optional<float> t = platform::ParseFloat(*v);
      // Written as a negated range so that a NaN, which fails such comparisons, is refused too.
      if (!t || !(*t > 0.0f && *t <= 86400.0f))
        return Fail("--max-seconds must be above 0 and at most 86400 (got \"" + *v + "\")");
      out.maxSeconds = *t;
    } else if (a == "--out") {
      const auto v = value();
      if (!v)
        return false;
      out.out = *v;
    } else if (a == "--content") {
      const auto v = value();
      if (!v)
        return false;
      out.content = *v;
    } else if (a == "--help" || a == "-h") {
      BalanceUsage(stdout);
      std::exit(0);
    } else {
      BalanceUsage(stderr);
      return Fail("unknown option \"" + a + "\"");
    }
  }
  return true;
}

// The levels the content has, and whether each asked for is among them.
bool CheckLevels(const BalanceArgs& args, std::vector<int32_t>& levels) {
  platform::HeadlessRuntime runtime;
  RegisterGameComponents();
  const platform::ContentErrors errors = LoadFightContent(args.content);
  const LevelContent& content = LevelContent::Current();
  const int32_t count = static_cast<int32_t>(content.levels().size());
  // Load errors are printed here only when there is no level at all. Otherwise the levels to play
  // are judged one by one below, and RunBalance has already stopped on content with problems.
  if (count == 0) {
    for (const platform::ContentError& e : errors)
      std::fprintf(stderr, "%s\n", e.ToString().c_str());
    return Fail("no levels could be loaded from " + args.content.string());
  }
  if (!args.levels) {
    for (int32_t l = 1; l <= count; ++l) levels.push_back(l);
  } else {
    levels = *args.levels;
  }
  for (int32_t l : levels) {
    // Levels are numbered from 1 to count, so this bound is tested before RefusalOf is asked about
    // the level.
    if (l > count)
      return Fail("there is no level " + std::to_string(l) + " (the content has " +
                  std::to_string(count) + ")");
    if (std::string refusal = content.RefusalOf(l); !refusal.empty())
      return Fail("level " + std::to_string(l) + " was refused: " + refusal);
  }
  return true;
}

// Counts finished fights on standard error, which keeps the table on standard output free of it.
// On a terminal one line is redrawn in place; elsewhere separate lines are printed sparingly.
class Progress {
 public:
  explicit Progress(int total) : total_(total), terminal_(platform::IsTerminal(stderr)) {}
  void Step() {
    ++done_;
    if (terminal_) {
      const int width = 40;
      // Integer division rounds down: 150 of 400 fights give 150 * 40 / 400 = 15 marks and 25
      // dots, and the bar is full only with the last fight.
      const int filled = total_ > 0 ? done_ * width / total_ : width;
      std::fprintf(stderr, "\r[%s%s] %d/%d fights", std::string(filled, '#').c_str(),
                   std::string(width - filled, '.').c_str(), done_, total_);
      if (done_ == total_)
        std::fputc('\n', stderr);
      std::fflush(stderr);
      return;
    }
    // A plain line now and then, for logs.
    const int every = std::max(1, total_ / 10);
    // With 400 fights a line comes after every 40th, ten in all; below 20 fights the step is 1 and
    // each fight gets its line.
    if (done_ % every == 0 || done_ == total_)
      std::fprintf(stderr, "balance: %d of %d fights done\n", done_, total_);
  }

 private:
  int total_;
  int done_ = 0;
  bool terminal_;
};

}  // namespace

int RunBalance(const Args& args) {
  BalanceArgs balance;
  balance.content = platform::ContentFolder(KESTREL_DEFAULT_CONTENT_DIR);
  if (!ParseArgs(args, balance))
    return 2;
  platform::SetLogEcho(false);
  platform::SetLogSink([](platform::LogLevel level, std::string_view text) {
    // A string_view need not end in a null character, so its length is passed along.
    if (level == platform::LogLevel::Error)
      std::fprintf(stderr, "[error] %.*s\n", static_cast<int>(text.size()), text.data());
  });
  // Fights are played only on content the game would start with.
  if (!ContentIsSound(balance.content))
    return 1;
  std::vector<int32_t> levels;
  if (!CheckLevels(balance, levels))
    return 1;
  const std::vector<BalanceJob> jobs = PlanBalance(levels, balance.gunSets, balance.seeds);
  const int workers = balance.jobs > 0 ? balance.jobs : platform::AvailableCores();
  BalanceReport report(levels, balance.gunSets);
  Progress progress(static_cast<int>(jobs.size()));
  std::string firstFault;
  const auto start = std::chrono::steady_clock::now();
  double simulated = 0.0;

  // The later levels' fights are the long ones: handed out first, they do not keep one worker
  // busy after the others are done.
  auto jobAt = [&](int index) -> const BalanceJob& { return jobs[jobs.size() - 1 - index]; };
  // Finds its job through jobAt, as done does: with different mappings a result would be booked
  // under another job. With 400 jobs, index 0 is jobs[399]. The '!' can mark a fault because no
  // JSON text begins with it.
  auto play = [&](int index) -> std::string {
    const BalanceJob& job = jobAt(index);
    FightOptions o;
    o.level = job.level;
    o.seed = job.seed;
    o.guns = balance.gunSets[static_cast<size_t>(job.gunSet)];
    o.cards = balance.cards;
    o.maxSeconds = balance.maxSeconds;
    o.contentFolder = balance.content;
    FightSession session(o);
    if (platform::Status s = session.Begin(); !s)
      return "!" + s.error().message;
    return FormatSummaryJson(session.Run());
  };
  // The progress advances for a failed fight too. Such a fight adds nothing to the report or the
  // simulated time, and only the first fault is kept for the final message.
  auto done = [&](int index, std::string_view text) {
    progress.Step();
    if (!text.empty() && text[0] == '!') {
      if (firstFault.empty())
        firstFault = std::string(text.substr(1));
      return;
    }
    platform::Result<FightSummary> s = ParseSummaryJson(text);
    if (!s) {
      if (firstFault.empty())
        firstFault = s.error().message;
      return;
    }
    simulated += s.value().simulatedSeconds;
    report.Add(jobAt(index), s.value());
  };
  const platform::Status ran =
      platform::RunInWorkerProcesses(static_cast<int>(jobs.size()), workers, play, done);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  platform::SetLogSink({});

  std::fputs(report.FormatText().c_str(), stdout);
  std::printf("%zu fights on %d worker%s in %.1f s wall time (%.0f simulated s per wall s)\n",
              jobs.size(), workers, workers == 1 ? "" : "s", wall,
              wall > 0.0 ? simulated / wall : 0.0);
  // The failures below set the status without returning, so the files are still written from the
  // fights that could be played.
  int status = 0;
  if (!ran.ok()) {
    Fail(ran.error().message);
    status = 1;
  }
  if (!firstFault.empty()) {
    Fail("a fight could not be played: " + firstFault);
    status = 1;
  }
  if (!balance.out.empty()) {
    const std::filesystem::path dir = balance.out;
    const ChartImage chart = BalanceChartImage(report);
    const std::pair<const char*, std::string> files[] = {
        {"balance.csv", report.FormatCsv()},
        {"balance.json", report.FormatJson()},
        {"balance.svg", BalanceChartSvg(report)},
        {"balance.png", platform::EncodePng(chart.rgb.data(), chart.width, chart.height, 3)}};
    for (const auto& [name, bytes] : files) {
      // A failed write does not end the loop; the remaining files are still tried.
      if (platform::Status s = platform::WriteOutputFile(dir / name, bytes); !s) {
        Fail(s.error().message);
        status = 1;
      }
    }
    // Withheld after an earlier failure of a fight as well as after a failed write.
    if (status == 0)
      std::printf("wrote balance.csv, balance.json, balance.svg and balance.png to %s\n",
                  dir.string().c_str());
  }
  return status;
}

}  // namespace kestrel::app

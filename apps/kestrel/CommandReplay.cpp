#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/kestrel/Commands.h"
#include "platform/base/ContentFile.h"
#include "platform/base/Log.h"
#include "sim/FightSimulation.h"
#include "sim/Replay.h"

namespace kestrel::app {

// kestrel replay FILE [--content DIR]: plays a recorded fight headless and checks that it ends
// on the recorded final state.
int RunReplay(const Args& args) {
  std::filesystem::path content = platform::ContentFolder(KESTREL_DEFAULT_CONTENT_DIR);
  std::string file;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--content" && i + 1 < args.size()) {
      content = args[++i];
    } else if (file.empty() && !args[i].empty() && args[i][0] != '-') {
      file = args[i];
    } else {
      std::fprintf(stderr, "usage: kestrel replay FILE [--content DIR]\n");
      return 2;
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: kestrel replay FILE [--content DIR]\n");
    return 2;
  }
  platform::Result<std::string> text = platform::ReadContentFile(file);
  if (!text) {
    std::fprintf(stderr, "kestrel replay: %s\n", text.error().message.c_str());
    return 1;
  }
  platform::Result<Replay> replay = DecodeReplay(text.value(), file);
  if (!replay) {
    std::fprintf(stderr, "kestrel replay: %s\n", replay.error().message.c_str());
    return 1;
  }
  const Replay& r = replay.value();
  if (std::string refusal = ReplayRefusal(r, file, FightContentDigest(content)); !refusal.empty()) {
    std::fprintf(stderr, "kestrel replay: %s\n", refusal.c_str());
    return 1;
  }
  platform::SetLogEcho(false);
  if (!ContentIsSound(content))
    return 1;
  FightSummary summary;
  {
    FightSession session(ReplayOptions(r, content));
    if (platform::Status s = session.Begin(); !s) {
      std::fprintf(stderr, "kestrel replay: %s\n", s.error().message.c_str());
      return 1;
    }
    summary = session.Run();
  }
  if (summary.stateHash != r.stateHash || summary.frames != r.frames) {
    std::printf(
        "replay %s: the final state differs: recorded %s after %lld frames, played %s after "
        "%lld frames\n",
        file.c_str(), r.stateHash.c_str(), static_cast<long long>(r.frames),
        summary.stateHash.c_str(), static_cast<long long>(summary.frames));
    return 1;
  }
  std::printf(
      "replay %s: level %d, seed %llu, guns %d,%d,%d: %s, same final state after %lld "
      "frames (%s)\n",
      file.c_str(), r.level, static_cast<unsigned long long>(r.seed), r.guns[0], r.guns[1],
      r.guns[2], std::string(OutcomeName(summary.outcome)).c_str(),
      static_cast<long long>(summary.frames), summary.stateHash.c_str());
  return 0;
}

}  // namespace kestrel::app

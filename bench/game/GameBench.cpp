// The whole game started headless through its composition root.
//
// StartToMenu: from the root's construction to the main menu's first frame for a returning
// player (a valid save file), with the loading bar set to fill at once; the backend address is a
// closed loopback port, so start-up takes the offline road. Goal: at most 300 ms on one core.
//
// LongestFrameSilentServer: the longest single frame while the backend is a socket that accepts
// connections and never answers, over several seconds of real time in which the start-up
// requests time out and are retried. Any blocking network call on the main thread shows here.
//
// Run pinned: taskset -c 5 bench_game --benchmark_repetitions=5

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "apps/game/HeadlessGame.h"
#include "combat/GameScenes.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/Engine.h"
#include "platform/net/CurlHttpTransport.h"

namespace {

using namespace kestrel;
using Clock = std::chrono::steady_clock;

GameRootOptions Options(std::string backend) {
  GameRootOptions o;
  o.contentFolder = std::filesystem::path(KESTREL_SOURCE_DIR) / "content";
  o.backendUrl = std::move(backend);
  o.loadingBarSeconds = 0.0f;
  return o;
}

bool ReachMenu(HeadlessGame& game) {
  return game.RunUntil([&] { return game.engine().activeSceneName() == kMainMenuScene; }, 60 * 30);
}

// A listening loopback socket whose accepted connections are held open and never read.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 64);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        const int c = ::accept(fd_, nullptr, nullptr);
        if (c >= 0)
          held_.push_back(c);
      }
    });
  }
  ~SilentServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
    for (int c : held_) ::close(c);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::vector<int> held_;
  std::thread thread_;
};

void BM_StartToMenu(benchmark::State& state) {
  platform::SetLogEcho(false);
  platform::ScopedTempDataFolder data;
  platform::PlayerPrefs::DeleteAll();
  {
    // A first run makes the valid save file the measured runs start from.
    HeadlessGame first(Options("http://127.0.0.1:1/"));
    if (!first.Start().ok() || !ReachMenu(first)) {
      state.SkipWithError("the game did not reach the menu");
      return;
    }
  }
  for (auto _ : state) {
    platform::PlayerPrefs::Reload();  // as a new process reads the store
    const auto start = Clock::now();
    auto game = std::make_unique<HeadlessGame>(Options("http://127.0.0.1:1/"));
    if (!game->Start().ok() || !ReachMenu(*game)) {
      state.SkipWithError("the game did not reach the menu");
      break;
    }
    game->RunFrame();  // the menu's first frame
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    state.counters["frames"] = static_cast<double>(game->engine().frameCount());
    game.reset();
  }
}
BENCHMARK(BM_StartToMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LongestFrameSilentServer(benchmark::State& state) {
  platform::SetLogEcho(false);
  SilentServer server;
  for (auto _ : state) {
    platform::ScopedTempDataFolder data;
    platform::PlayerPrefs::DeleteAll();
    {
      HeadlessGame first(Options(server.url()));
      if (!first.Start().ok() || !ReachMenu(first)) {
        state.SkipWithError("the game did not reach the menu");
        return;
      }
    }
    // The second start is a returning player's: it contacts the backend in the background.
    platform::PlayerPrefs::Reload();
    HeadlessGame game(Options(server.url()));
    double longest = 0.0;
    double longestInMenu = 0.0;  // after the start-up frames that read and write the save file
    int64_t frames = 0, longestAt = 0;
    if (!game.Start().ok()) {
      state.SkipWithError("the game did not start");
      return;
    }
    auto frameStart = Clock::now();
    const auto until = frameStart + std::chrono::seconds(6);
    while (Clock::now() < until) {
      game.RunFrame();
      const auto now = Clock::now();
      const double took = std::chrono::duration<double>(now - frameStart).count();
      if (took > longest) {
        longest = took;
        longestAt = frames;
      }
      if (game.engine().activeSceneName() == kMainMenuScene && frames > 200)
        longestInMenu = std::max(longestInMenu, took);
      frameStart = now;
      ++frames;
    }
    state.SetIterationTime(longest);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["longestAtFrame"] = static_cast<double>(longestAt);
    state.counters["longestInMenuMs"] = longestInMenu * 1000.0;
    state.counters["menu"] = game.engine().activeSceneName() == kMainMenuScene ? 1 : 0;
  }
}
BENCHMARK(BM_LongestFrameSilentServer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

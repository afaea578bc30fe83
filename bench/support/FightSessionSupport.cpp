/*
 * Gives the benches one fixed fight setup, ways to step a session to a level time or to its end,
 * and a reading of the thread's CPU clock.
 */
#include "bench/support/FightSessionSupport.h"

#include <chrono>
#include <ctime>
#include <string>

#include "combat/LevelHandler.h"

namespace kestrel::bench {

FightOptions BenchFightOptions(int level) {
  FightOptions o;
  o.level = level;
  o.seed = 1;
  o.guns = std::array<int32_t, 3>{15, 15, 10};
  o.contentFolder = std::string(KESTREL_SOURCE_DIR) + "/content";
  o.maxSeconds = 900.0f;
  return o;
}

bool StepUntilLevelTime(FightSession& session, float seconds) {
  while (session.Step()) {
    LevelHandler* l = LevelHandler::instance();
    // The time is checked only after a step that kept the fight running, so a fight ending on the
    // very step that reaches `seconds` still gives false.
    if (l != nullptr && l->timer >= seconds)
      return true;
  }
  return false;
}

double PlayToEnd(FightSession& session) {
  const auto start = std::chrono::steady_clock::now();
  while (session.Step()) {
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double ThreadMicros() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

}  // namespace kestrel::bench

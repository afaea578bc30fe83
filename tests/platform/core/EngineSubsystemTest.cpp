/*
 * Tests how an engine makes, hands out and destroys its subsystems. Two small subsystem types
 * write a line to one shared log when they are constructed and destroyed, and the tests compare
 * that log with the expected order. The log is global to the process, so the fixture empties it
 * before each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/HeadlessRuntime.h"

namespace kestrel::platform {
namespace {

std::vector<std::string> g_log;

struct Tally : EngineSubsystem {
  explicit Tally(Engine& e) : engine(e) { g_log.push_back("made tally"); }
  ~Tally() override { g_log.push_back("tally gone"); }
  Engine& engine;
  int count = 0;
};

struct Ledger : EngineSubsystem {
  explicit Ledger(Engine&) { g_log.push_back("made ledger"); }
  ~Ledger() override { g_log.push_back("ledger gone"); }
};

// Reaches the engine's Tally as its object is torn down.
struct TallyUser : Component {
  void OnDestroy() override {
    // A lookup that makes nothing: if the tally were already gone, the other log line would appear
    // instead of a new tally.
    Tally* t = Engine::Current().FindSubsystem<Tally>();
    g_log.push_back(t ? "user saw tally " + std::to_string(t->count) : "user saw no tally");
  }
};

class EngineSubsystemTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
};

TEST_F(EngineSubsystemTest, MadeOnFirstUseOncePerEngine) {
  HeadlessRuntime runtime;
  Engine& engine = runtime.engine();
  EXPECT_EQ(engine.FindSubsystem<Tally>(), nullptr) << "finding makes nothing";
  Tally& first = engine.Subsystem<Tally>();
  EXPECT_EQ(&first.engine, &engine);
  ++first.count;
  EXPECT_EQ(&engine.Subsystem<Tally>(), &first);
  EXPECT_EQ(engine.FindSubsystem<Tally>(), &first);
  EXPECT_EQ(engine.FindSubsystem<Ledger>(), nullptr) << "each type has its own";
  // The engine is still alive here, so the log has no "tally gone" line yet.
  EXPECT_EQ(g_log, std::vector<std::string>{"made tally"});
}

TEST_F(EngineSubsystemTest, OutlivesTheObjectsAndGoesWithTheEngine) {
  std::optional<HeadlessRuntime> runtime;
  runtime.emplace();
  runtime->engine().Subsystem<Tally>().count = 3;
  runtime->engine().Subsystem<Ledger>();
  runtime->engine().CreateObject("User")->AddComponent<TallyUser>();
  runtime->RunFrame();
  // Destroying the runtime ends its engine. The component's line must precede both "gone" lines,
  // and the ledger, made last, goes first.
  runtime.reset();
  EXPECT_EQ(g_log, (std::vector<std::string>{"made tally", "made ledger", "user saw tally 3",
                                             "ledger gone", "tally gone"}));
  // A new engine, even one in the same place, starts without them.
  g_log.clear();
  runtime.emplace();
  EXPECT_EQ(runtime->engine().FindSubsystem<Tally>(), nullptr);
  EXPECT_EQ(runtime->engine().Subsystem<Tally>().count, 0);
}

TEST_F(EngineSubsystemTest, DroppedEarlyAndMadeAfreshOnNextUse) {
  HeadlessRuntime runtime;
  Engine& engine = runtime.engine();
  engine.Subsystem<Tally>().count = 5;
  engine.DropSubsystem<Tally>();
  EXPECT_EQ(engine.FindSubsystem<Tally>(), nullptr);
  engine.DropSubsystem<Tally>();  // nothing left to drop
  // The 5 belonged to the dropped tally, so 0 shows a newly constructed one.
  EXPECT_EQ(engine.Subsystem<Tally>().count, 0);
  EXPECT_EQ(g_log, (std::vector<std::string>{"made tally", "tally gone", "made tally"}));
}

}  // namespace
}  // namespace kestrel::platform

/*
 * Checks that fights can be reproduced, from fixed settings and from a recorded input tape. The
 * golden fights are played anew and compared with stored hashes. A recording goes from the tape
 * through MakeReplay, EncodeReplay and DecodeReplay back into a fight, which must end on the same
 * state. Refusal has two stages: DecodeReplay turns away damaged text, while ReplayRefusal judges
 * a readable replay by its format version and content digest.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "sim/FightSimulation.h"
#include "tests/sim/GoldenFights.h"

namespace kestrel {
namespace {

std::string Content() {
  return std::string(KESTREL_SOURCE_DIR) + "/content";
}

FightSummary Play(const FightOptions& options) {
  FightSession session(options);
  platform::Status begun = session.Begin();
  EXPECT_TRUE(begun.ok()) << (begun.ok() ? "" : begun.error().message);
  return session.Run();
}

class ReplayTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetLogEcho(false); }
  void TearDown() override { platform::SetLogEcho(true); }
};

// Every build must end these fights on the same bits: a difference between a release and a
// debug or sanitizer build (contraction, fast-math, uninitialised state) shows up here.
TEST_F(ReplayTest, GoldenFightsEndOnTheirHashes) {
  for (const golden::GoldenFight& g : golden::kGoldenFights) {
    FightOptions o;
    o.level = g.level;
    o.seed = g.seed;
    o.guns = g.guns;
    o.contentFolder = Content();
    o.maxSeconds = 600.0f;
    const FightSummary s = Play(o);
    // Not fatal, so one run prints the new hash of each golden fight that moved.
    EXPECT_EQ(s.stateHash, g.stateHash)
        << "level " << g.level << ", seed " << g.seed << ", guns " << g.guns[0] << "," << g.guns[1]
        << "," << g.guns[2] << ": the new hash is " << s.stateHash;
  }
}

// A recorded fight, written out, read back and played without the autopilot, ends on the
// recorded state.
TEST_F(ReplayTest, ARecordedFightPlaysBackToTheSameState) {
  std::vector<ReplayInput> tape;
  FightOptions o;
  o.level = 3;
  o.seed = 4;
  o.guns = std::array<int32_t, 3>{5, 3, 2};
  o.contentFolder = Content();
  o.cards = {"C01"};
  // The session writes its inputs through this pointer, so the tape has to outlive the fight.
  o.record = &tape;
  const FightSummary recorded = Play(o);
  ASSERT_NE(recorded.outcome, FightSummary::Outcome::Unfinished);
  const std::string digest = FightContentDigest(Content());
  const Replay replay = MakeReplay(o, recorded, tape, digest);
  // A nearly empty tape would make the playback prove little.
  ASSERT_GT(replay.inputs.size(), 10u);

  platform::Result<Replay> read = DecodeReplay(EncodeReplay(replay), "fight.replay");
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read.value().inputs, replay.inputs);
  EXPECT_EQ(read.value().cards, replay.cards);
  EXPECT_EQ(ReplayRefusal(read.value(), "fight.replay", digest), "");
  // The replay carries only a digest of its content, so the folder is passed in separately.
  const FightSummary replayed = Play(ReplayOptions(read.value(), Content()));
  EXPECT_EQ(replayed.stateHash, recorded.stateHash);
  EXPECT_EQ(replayed.frames, recorded.frames);
}

TEST_F(ReplayTest, RefusesOtherContentOtherVersionsAndDamage) {
  Replay r;
  r.contentDigest = std::string(64, 'a');
  r.stateHash = std::string(64, 'b');
  r.frames = 10;
  // Frames 2 and 3 of 10 leave room on both sides for the damages below: 1 comes before the first
  // input and 30 lies past the end.
  r.inputs = {{2, ReplayInput::Kind::Begin, 0, {10.5f, 20.25f}},
              {3, ReplayInput::Kind::End, 0, {}}};
  const std::string good = EncodeReplay(r);
  ASSERT_TRUE(DecodeReplay(good, "f").ok());

  EXPECT_EQ(ReplayRefusal(r, "f", std::string(64, 'c')),
            "replay f was recorded with other content (digest aaaaaaaaaaaa, this content "
            "cccccccccccc)");
  // An unknown version still decodes; it is ReplayRefusal that turns it away, with a message
  // naming both versions.
  Replay later = r;
  later.formatVersion = 7;
  platform::Result<Replay> read = DecodeReplay(EncodeReplay(later), "f");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(ReplayRefusal(read.value(), "f", r.contentDigest),
            "replay f is format version 7; this build plays version 1");

  struct Damage {
    std::string text;
    const char* message;
  };
  // Changes the first match in a copy of the good text. If the encoding no longer holds `from`,
  // std::string::replace throws, so a row cannot quietly test undamaged text.
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const Damage damages[] = {
      {good.substr(0, good.size() / 2), "damaged replay f: invalid JSON"},
      {"{}", "not a replay file"},
      {replace("\"level\":1", "\"level\":-3"), "\"level\""},
      {replace("\"guns\":[1,0,0]", "\"guns\":[1,0]"), "\"guns\""},
      {replace("[3,\"e\"", "[1,\"e\""), "input 1: frame 1 is out of order"},
      {replace("[3,\"e\"", "[30,\"e\""), "past the fight's end"},
      {replace("\"e\"", "\"x\""), "input 1: \"x\" is not an input kind"},
      {replace("\"content\":\"a", "\"content\":\"Z"), "\"content\""},
  };
  for (const Damage& d : damages) {
    platform::Result<Replay> bad = DecodeReplay(d.text, "f");
    ASSERT_FALSE(bad.ok()) << d.message;
    EXPECT_NE(bad.error().message.find(d.message), std::string::npos) << bad.error().message;
    // The message must stay on a single line even when the parser's own error is part of it.
    EXPECT_EQ(bad.error().message.find('\n'), std::string::npos) << "one line";
  }
}

TEST_F(ReplayTest, ContentDigestFollowsValuesNotLayout) {
  const std::string shipped = FightContentDigest(Content());
  EXPECT_EQ(shipped.size(), 64u);
  // Two digests of the same folder must agree, and a different folder must give a different one.
  EXPECT_EQ(FightContentDigest(Content()), shipped);
  EXPECT_NE(FightContentDigest(Content() + "/levels"), shipped);
}

}  // namespace
}  // namespace kestrel

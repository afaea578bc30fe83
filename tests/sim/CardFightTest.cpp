/*
 * Plays real fights under the autopilot to check that equipped cards take effect. One test
 * compares the start of two fights that differ only in their cards, reading the expected gains
 * from the card database so that changed card values need no edit here. The other plays a whole
 * fight and watches for objects that the called-in support creates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cards/CardDatabase.h"
#include "combat/LevelHandler.h"
#include "enemies/HelicopterBullet.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "sim/FightSimulation.h"
#include "weapons/AirCraftController.h"
#include "weapons/DroneWeaponsController.h"

namespace kestrel {
namespace {

// Rounds fired are added back so that the totals don't depend on how much the autopilot has shot:
// 40 left and 10 fired count as 50.
struct Snapshot {
  int32_t smallRounds = 0;  // left plus fired
  int32_t mediumRounds = 0;
  float smallDamage = 0;
  float largeDamage = 0;
};

// Plays the first three seconds of a fight (the drone cards act 0.7 s in).
Snapshot PlayStart(const std::vector<std::string>& cards) {
  FightOptions o;
  o.level = 2;
  o.seed = 7;
  o.guns = std::array<int32_t, 3>{15, 15, 10};
  o.contentFolder = std::string(KESTREL_SOURCE_DIR) + "/content";
  o.cards = cards;
  FightSession session(o);
  platform::Status begun = session.Begin();
  EXPECT_TRUE(begun.ok()) << (begun.ok() ? "" : begun.error().message);
  // At 0.02 s a step, 150 steps make the three seconds, and the cards act at about step 35. An
  // earlier end of the fight stops the loop.
  for (int i = 0; i < 150 && session.Step(); ++i) {
  }
  Snapshot s;
  LevelHandler* level = LevelHandler::instance();
  DroneWeaponsController* weapons = DroneWeaponsController::instance();
  // The session must still be alive here, as these objects belong to its fight. ADD_FAILURE is
  // used because ASSERT macros can't return from a function that has a result.
  if (level == nullptr || weapons == nullptr) {
    ADD_FAILURE() << "no fight";
    return s;
  }
  s.smallRounds = level->smallGun + weapons->shots[0];
  s.mediumRounds = level->mediumGun + weapons->shots[1];
  s.smallDamage = level->smallGunDamage;
  s.largeDamage = level->largeGunDamage;
  return s;
}

// NaN equals no number, so a missing card makes the damage comparisons fail instead of passing as
// a gain of zero.
float FirstValue(const char* id) {
  std::shared_ptr<Card> card = CardDatabase::Shared()->FindById(id);
  return card && !card->Value1Number.empty() ? card->Value1Number[0] : NAN;
}

TEST(CardFightTest, EquippedCardsChangeTheAutopilotsFightAsTheySay) {
  platform::SetLogEcho(false);
  const Snapshot without = PlayStart({});
  const Snapshot with = PlayStart({"DR01", "DR03", "DR07", "DR13", "SH03", "RO06"});
  EXPECT_EQ(with.smallRounds - without.smallRounds, static_cast<int32_t>(FirstValue("DR07")));
  EXPECT_EQ(with.mediumRounds - without.mediumRounds, static_cast<int32_t>(FirstValue("DR03")));
  // Damage gains are whole numbers: a card value of 2.5 would add 2.
  EXPECT_FLOAT_EQ(with.smallDamage - without.smallDamage, std::trunc(FirstValue("DR01")));
  EXPECT_FLOAT_EQ(with.largeDamage - without.largeDamage, std::trunc(FirstValue("DR13")));
  platform::SetLogEcho(true);
}

TEST(CardFightTest, TheAutopilotCallsTheAirStrikeAndTheHelicopterAndWins) {
  platform::SetLogEcho(false);
  FightOptions o;
  o.level = 2;
  o.seed = 3;
  o.guns = std::array<int32_t, 3>{15, 15, 10};
  o.contentFolder = std::string(KESTREL_SOURCE_DIR) + "/content";
  o.cards = {"RE05", "RE07"};
  o.maxSeconds = 600.0f;
  FightSession session(o);
  platform::Status begun = session.Begin();
  ASSERT_TRUE(begun.ok()) << begun.error().message;
  bool aircraftFlew = false;
  bool helicopterFired = false;
  while (session.Step()) {
    // Looked for after every step, since these objects may be gone by the end. Once a flag is set,
    // the search is skipped.
    aircraftFlew = aircraftFlew || !platform::FindObjectsOfType<AirCraftController>().empty();
    helicopterFired = helicopterFired || !platform::FindObjectsOfType<HelicopterBullet>().empty();
  }
  const FightSummary summary = session.Summary();
  EXPECT_TRUE(aircraftFlew);
  EXPECT_TRUE(helicopterFired);
  EXPECT_EQ(summary.outcome, FightSummary::Outcome::Victory);
  platform::SetLogEcho(true);
}

}  // namespace
}  // namespace kestrel

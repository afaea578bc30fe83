#include <string>
#include <vector>

#include "combat/CombatHud.h"
#include "combat/HpBar.h"
#include "enemies/DestroyedObj.h"
#include "enemies/Enemy.h"
#include "platform/core/Time.h"
#include "platform/present/Animator.h"
#include "platform/ui/Image.h"
#include "tests/enemies/EnemyFixture.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;
using platform::Handle;

// A carrier releases its follow-ups on real time: a paused game (time scale 0) still sees them
// come out.
TEST_F(EnemyFixture, CarrierReleasesItsUnitsOnRealTime) {
  Build();
  GameObject* air = Path("Air", {{0, 6, 40}, {0, 6, 30}});
  GameObject* rope = Path("Rope", {{0, 6, 31}, {0, 0, 33}});
  EnemyItem carrier = Item("HelicopterCarryer", air, 1);
  carrier.Secend = {Item("Soldier", rope, 1, 0.5f), Item("Soldier", rope, 1, 0.5f),
                    Item("Soldier", rope, 1, 0.5f)};
  AddWave(1, {carrier});
  runtime.RunFrame();
  Spawn(1, 0);
  ASSERT_TRUE(RunUntil(
      [&] {
        for (Enemy* e : Units()) {
          if (e->hasStartedShooting)
            return true;
        }
        return false;
      },
      10.0f));
  platform::Time::SetTimeScale(0.0f);
  EXPECT_TRUE(RunUntil([&] { return Units().size() == 4; }, 5.0f));
  platform::Time::SetTimeScale(1.0f);
}

// A unit that walks into the friendly unit's trigger zone is destroyed there without dying: its
// wave counts it as removed, so the level can still be won, with no icon and no reward for it.
TEST_F(EnemyFixture, UnitRemovedByTheFriendlyTriggerLeavesItsWave) {
  Build();
  // A soldier path that runs through the friendly unit; the shooting point is beyond it.
  GameObject* through = Path("Through", {{0, 0, 20}, {0, 0, -20}});
  GameObject* road = Path("Road", {{30, 0, 30}, {30, 0, 25}});
  AddWave(1, {Item("Soldier", through, 1)});
  AddWave(2, {Item("Tank01", road, 1)});
  runtime.RunFrame();
  Enemy* walker = Spawn(1, 0);
  Enemy* tank = Spawn(2, 0);
  runtime.RunFrame();
  walker->SetHP(1.0f, true);
  const Handle<GameObject> arrow = walker->arrow;
  const Handle<Enemy> handle(walker);
  ASSERT_TRUE(RunUntil([&] { return handle.Get() == nullptr; }, 15.0f));
  runtime.RunFrame();

  EXPECT_TRUE(Wave(1)->finish);
  EXPECT_EQ(Wave(1)->killCount, 0);
  EXPECT_EQ(Wave(1)->removedCount, 1);
  EXPECT_TRUE(level->enemyDieIcon.empty());
  EXPECT_EQ(arrow.Get(), nullptr);
  EXPECT_EQ(CountNamed("EnemyHpBar"), 0);
  EXPECT_FALSE(level->gameFinished) << "the tank's wave still runs";

  tank->SetHP(5000.0f, true);
  runtime.RunFrame();
  EXPECT_TRUE(level->gameFinished);
  EXPECT_TRUE(services.Contains("Analytics.NewDesignEvent(Games:6:Complete)"));
  EXPECT_EQ(level->enemyDieIcon, std::vector<std::string>{"icon_tank01"});
  EXPECT_FLOAT_EQ(level->progressPercent, 50.0f);
}

// A wreck moves to layer 15, throws its pieces away from its centre and goes after its time.
TEST_F(EnemyFixture, WreckThrowsItsPiecesAndGoes) {
  Build();
  runtime.RunFrame();
  GameObject* wreck =
      platform::Instantiate("WreckTank", glm::vec3(0, 0, 20), glm::quat(1, 0, 0, 0));
  auto* parts = wreck->GetComponent<DestroyedObj>();
  ASSERT_NE(parts, nullptr);
  ASSERT_FALSE(parts->objs.empty());
  runtime.RunFrame();
  runtime.RunFrame();
  EXPECT_EQ(wreck->layer(), 15);
  for (const auto& piece : parts->objs) {
    const auto* body = piece.Get()->GetComponent<platform::Rigidbody>();
    EXPECT_GT(glm::length(body->velocity()), 0.1f) << piece.Get()->name();
  }
  const Handle<GameObject> handle(wreck);
  RunSeconds(parts->timerDestroy - 0.2f);
  EXPECT_NE(handle.Get(), nullptr);
  RunSeconds(0.4f);
  EXPECT_EQ(handle.Get(), nullptr);
}

}  // namespace
}  // namespace kestrel::testing

namespace kestrel::testing {
namespace {

// What the level asks of the HUD; here only the pointer template matters.
class PointerHud : public CombatHud {
 public:
  PointerHud() { Install(this); }
  void SetEnemyStartList(const std::vector<std::string>&) override {}
  void SetFirendlyHpBar(float) override {}
  void CheckProgressPercent(float) override {}
  void SetAmmoText() override {}
  void ShowOutcome(bool, bool, const KillSummary&) override {}
  platform::TemplateRef EnemyPointerTemplate() const override { return {"EnemyPointer"}; }
};

// In the first three levels a unit carries a pointer: made hidden at its start, bound to the
// unit with no offset at 1.15 scale, shown a second later, and removed when the unit dies.
TEST_F(EnemyFixture, UnitsOfTheFirstThreeLevelsCarryAPointer) {
  PointerHud hud;
  Build(3);
  GameObject* road = Path("Road", {{0, 0, 40}, {0, 0, 20}});
  AddWave(1, {Item("Tank01", road, 1), Item("Tank01", road, 1)});
  runtime.RunFrame();
  Enemy* tank = Spawn(1, 0);
  runtime.RunFrame();
  manager->currentlevel = 4;
  Enemy* later = Spawn(1, 1);
  runtime.RunFrame();
  EXPECT_EQ(later->currentPointer.Get(), nullptr) << "level 4 has none";

  GameObject* pointer = tank->currentPointer.Get();
  ASSERT_NE(pointer, nullptr);
  EXPECT_EQ(CountNamed("EnemyPointer"), 1);
  EXPECT_FALSE(pointer->activeSelf());
  EXPECT_EQ(&pointer->transform().parent()->gameObject(), canvas);
  const HpBar* bar = pointer->GetComponentInChildren<HpBar>(true);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->target.Get(), &tank->gameObject());
  EXPECT_EQ(glm::vec3(bar->offset_x, bar->offset_y, bar->offset_z), glm::vec3(0.0f));
  EXPECT_EQ(bar->transform().localScale(), glm::vec3(1.15f));
  RunSeconds(1.1f);
  EXPECT_TRUE(pointer->activeSelf());
  const Handle<GameObject> handle(pointer);
  tank->SetHP(5000.0f, true);
  runtime.RunFrame();
  EXPECT_EQ(handle.Get(), nullptr);
}

}  // namespace
}  // namespace kestrel::testing

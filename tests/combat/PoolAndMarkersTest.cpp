/*
 * Runs the object pool, the level's trigger and mover, and the on-screen markers in a headless
 * engine, where time passes only when a test calls RunFrame, RunFrames or RunSeconds. The pool
 * tests follow instances from Get through Return or ReturnAfter and back again, checking identity,
 * order and wake-up. The field tests build a LevelHandler, then set finish flags or call the
 * trigger's callback directly instead of playing a fight. The marker tests have no fixture, so
 * they build their own runtime and switch the log echo back on by hand.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "combat/FriendlyCollider.h"
#include "combat/OffScreenArrow.h"
#include "combat/PlayerMovement.h"
#include "combat/PoolManager.h"
#include "combat/WorldSpaceToCanvas.h"
#include "platform/camera/Camera.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/combat/CombatTestSupport.h"

namespace kestrel {
namespace {

using platform::GameObject;

class PoolTest : public ::testing::Test {
 protected:
  PoolTest() {
    platform::SetLogEcho(false);
    test::RegisterTestUnit();
    platform::ObjectRecipe shot;
    shot.name = "Shot";
    platform::TemplateLibrary::Instance().Register(platform::ObjectTemplate("Shot", shot));
    // The first pool made becomes PoolManager::Instance(); SecondPoolDestroysItself relies on this
    // one being it.
    pool = engine.CreateObject("Pool")->AddComponent<PoolManager>();
  }
  ~PoolTest() override { platform::SetLogEcho(true); }

  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::Engine& engine = runtime.engine();
  PoolManager* pool = nullptr;
  const platform::TemplateRef shot{"Shot"};
};

TEST_F(PoolTest, ReturnedInstancesAreReused) {
  GameObject* a = pool->Get(shot, {1, 2, 3}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(a, nullptr);
  pool->Return(a);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pool->IdleCount(shot), 1u);
  // Queued twice, the object would later be handed to two callers at once.
  pool->Return(a);  // already idle: left alone
  EXPECT_EQ(pool->IdleCount(shot), 1u);
  GameObject* b = pool->Get(shot, {4, 5, 6}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(a, b);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_EQ(b->transform().position(), glm::vec3(4, 5, 6));
  EXPECT_EQ(b->transform().parent(), nullptr);
  EXPECT_EQ(pool->Get(platform::TemplateRef{}, {}, glm::quat(1, 0, 0, 0)), nullptr);
}

// Which idle instance comes back next decides which object a shot is, so the queue must stay
// first in, first out while it wraps around its buffer and while it grows.
TEST_F(PoolTest, IdleInstancesComeBackOldestFirstThroughWrapAndGrowth) {
  const glm::quat none(1, 0, 0, 0);
  std::vector<GameObject*> made;
  for (int i = 0; i < 6; ++i) made.push_back(pool->Get(shot, {}, none));
  std::vector<GameObject*> expected;
  // Return and take back in a sliding window so the head walks round the buffer.
  for (GameObject* g : made) {
    pool->Return(g);
    expected.push_back(g);
  }
  // Each round moves the oldest to the back, so the six rotate one place per round; after 20
  // rounds, 20 mod 6 = 2, the order is 2, 3, 4, 5, 0, 1.
  for (int round = 0; round < 20; ++round) {
    GameObject* g = pool->Get(shot, {}, none);
    ASSERT_EQ(g, expected.front()) << "round " << round;
    expected.erase(expected.begin());
    pool->Return(g);
    expected.push_back(g);
  }
  // The buffer grows while the six wait wrapped round it: they still come first.
  pool->Prewarm(shot, 10);
  std::vector<GameObject*> taken;
  for (int i = 0; i < 16; ++i) taken.push_back(pool->Get(shot, {}, none));
  EXPECT_EQ(std::vector<GameObject*>(taken.begin(), taken.begin() + 6), expected);
  // All back in a new order, and out again in that order.
  std::reverse(taken.begin(), taken.end());
  for (GameObject* g : taken) pool->Return(g);
  EXPECT_EQ(pool->IdleCount(shot), taken.size());
  for (GameObject* g : taken) EXPECT_EQ(pool->Get(shot, {}, none), g);
}

// Records when and where it woke, the way a projectile reads its pose and draws its random
// phases when it wakes.
class WakeProbe : public platform::Component {
 public:
  int awakes = 0;
  int enables = 0;
  glm::vec3 wokeAt{-1.0f};
  // Captures the position at the moment of waking, which shows whether the pose was set before
  // Awake or only after it.
  void Awake() override {
    ++awakes;
    wokeAt = transform().position();
  }
  void OnEnable() override { ++enables; }
};

// When the pool has to make an instance it builds spares for the next ones. A spare must
// behave as the new instance it stands in for: asleep until it is handed out, then woken at
// the pose asked for (its children too), and handed out only once no returned instance waits.
TEST_F(PoolTest, SparesSleepUntilHandedOutAndWakeAtTheirPose) {
  platform::ObjectRecipe probe;
  probe.name = "Probe";
  probe.components.push_back({"", {}, [](GameObject& g) { g.AddComponent<WakeProbe>(); }});
  // Copied before probe gains a child, so the child has the same component but no children of its
  // own.
  platform::ObjectRecipe child = probe;
  child.name = "ProbeChild";
  child.position = {0, 1, 0};
  probe.children.push_back(child);
  platform::TemplateLibrary::Instance().Register(platform::ObjectTemplate("Probe", probe));
  const platform::TemplateRef ref{"Probe"};
  const glm::quat none(1, 0, 0, 0);
  // Collects root probes only, as children are named "ProbeChild". The walk has to include
  // inactive objects, since waiting spares are found through it.
  auto probes = [this] {
    std::vector<WakeProbe*> all;
    engine.ForEachObject([&](GameObject& g) {
      if (g.name() == "Probe")
        all.push_back(g.GetComponent<WakeProbe>());
    });
    return all;
  };

  GameObject* first = pool->Get(ref, {1, 0, 0}, none);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pool->IdleCount(ref), 0u);
  const std::vector<WakeProbe*> built = probes();
  ASSERT_GT(built.size(), 1u) << "no spare was built";
  for (WakeProbe* p : built) {
    if (&p->gameObject() == first)
      continue;
    EXPECT_EQ(p->awakes, 0);
    EXPECT_EQ(p->enables, 0);
    EXPECT_FALSE(p->gameObject().activeInHierarchy());
    EXPECT_EQ(p->transform().parent(), nullptr);
  }

  // A returned instance comes back before any spare.
  pool->Return(first);
  EXPECT_EQ(pool->Get(ref, {2, 0, 0}, none), first);
  // Still 1: Awake runs once per object, and reuse only activates it again.
  EXPECT_EQ(first->GetComponent<WakeProbe>()->awakes, 1);

  GameObject* spare = pool->Get(ref, {3, 4, 5}, none);
  ASSERT_NE(spare, nullptr);
  ASSERT_NE(spare, first);
  const WakeProbe* p = spare->GetComponent<WakeProbe>();
  EXPECT_EQ(p->awakes, 1);
  EXPECT_EQ(p->enables, 1);
  EXPECT_EQ(p->wokeAt, glm::vec3(3, 4, 5));
  const WakeProbe* c = spare->transform().GetChild(0)->gameObject().GetComponent<WakeProbe>();
  EXPECT_EQ(c->awakes, 1);
  // The parent's pose plus the child's offset: (3, 4, 5) + (0, 1, 0). A child woken before the
  // move would have recorded another place.
  EXPECT_EQ(c->wokeAt, glm::vec3(3, 5, 5));
  EXPECT_TRUE(spare->activeInHierarchy());
  EXPECT_EQ(spare->transform().parent(), nullptr);

  // A spare destroyed while it waits is passed over.
  const std::vector<WakeProbe*> now = probes();
  // awakes is 0 for objects not yet handed out, so this destroys the waiting spares and leaves
  // first and spare alone.
  for (WakeProbe* q : now) {
    if (q->awakes == 0)
      engine.Destroy(&q->gameObject());
  }
  runtime.RunFrame();
  GameObject* fresh = pool->Get(ref, {6, 0, 0}, none);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetComponent<WakeProbe>()->wokeAt, glm::vec3(6, 0, 0));
  pool->Return(fresh);
  EXPECT_EQ(pool->IdleCount(ref), 1u);
}

TEST_F(PoolTest, AnInstanceDestroyedWhileIdleIsReplacedByAFreshOne) {
  GameObject* a = pool->Get(shot, {}, glm::quat(1, 0, 0, 0));
  pool->Return(a);
  // A handle stays usable after the object is gone, and a raw pointer does not. Ids are compared
  // below because a new object could get the old address.
  const platform::Handle<GameObject> old = a;
  engine.Destroy(a);
  runtime.RunFrame();
  GameObject* b = pool->Get(shot, {}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(old.IsGone());
  EXPECT_NE(b->id(), old.id());
}

TEST_F(PoolTest, ReturnAfterTwiceKeepsOnlyTheSecondTimer) {
  GameObject* a = pool->Get(shot, {}, glm::quat(1, 0, 0, 0));
  pool->ReturnAfter(a, 0.5f);
  // The second call replaces the first. At 1.0 s the dropped 0.5 s timer would already have fired;
  // at 2.1 s the 2.0 s one has.
  pool->ReturnAfter(a, 2.0f);
  runtime.RunSeconds(1.0f);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_TRUE(pool->HasPendingReturn(a));
  runtime.RunSeconds(1.1f);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(pool->HasPendingReturn(a));
}

// Every shot passes through the pool; its trips belong in the debug detail, not a player's console.
TEST_F(PoolTest, ATripThroughThePoolLogsOnlyDebugLines) {
  platform::LogCapture log;
  GameObject* a = pool->Get(shot, {}, glm::quat(1, 0, 0, 0));
  pool->ReturnAfter(a, 0.1f);
  runtime.RunSeconds(0.5f);
  ASSERT_FALSE(a->activeSelf());
  EXPECT_EQ(log.Count(platform::LogLevel::Debug), static_cast<int>(log.lines().size()));
  EXPECT_FALSE(log.Contains("here"));
}

TEST_F(PoolTest, GetCancelsAPendingReturn) {
  GameObject* a = pool->Get(shot, {}, glm::quat(1, 0, 0, 0));
  pool->ReturnAfter(a, 0.1f);
  // Returned early, the object goes out again with the 0.1 s timer still to come. Had that
  // survived, it would take the object from its new holder.
  pool->Return(a);
  GameObject* b = pool->Get(shot, {}, glm::quat(1, 0, 0, 0));
  ASSERT_EQ(a, b);
  runtime.RunSeconds(0.5f);
  EXPECT_TRUE(b->activeSelf());
}

TEST_F(PoolTest, ReturningAStrangerDestroysItAndPrewarmQueues) {
  GameObject* stranger = engine.CreateObject("Stranger");
  const platform::Handle<GameObject> h = stranger;
  // The pool did not make this object, so it destroys it instead of queueing it. Afterwards only
  // the handle may be used.
  pool->Return(stranger);
  EXPECT_TRUE(h.IsGone());
  pool->Prewarm(shot, 3);
  EXPECT_EQ(pool->IdleCount(shot), 3u);
}

TEST_F(PoolTest, SecondPoolDestroysItself) {
  GameObject* other = engine.CreateObject("Pool2");
  other->AddComponent<PoolManager>();
  EXPECT_EQ(PoolManager::Instance(), pool);
  EXPECT_TRUE(other->IsDestroyed());
}

// PlaceFor takes a viewport point whose z is the depth, negative behind the camera. x = 0.9 lies
// 0.4 right of the centre 0.5, which gives an arrow at +180 in front and at -180 behind. The
// result may be empty, so it is asserted before it is read.
TEST(OffScreenArrowPlacement, BehindTheCameraPointsAwayFromTheMirroredPoint) {
  // In front, right of centre: arrow on the right, pointing right (-90 degrees).
  auto front = OffScreenArrow::PlaceFor({0.9f, 0.5f, 5.0f}, 0.25f, 180.0f);
  ASSERT_TRUE(front);
  EXPECT_NEAR(front->position.x, 180.0f, 1e-3f);
  EXPECT_NEAR(front->angle, -90.0f, 1e-3f);
  // The same viewport point behind the camera is mirrored to the left.
  auto behind = OffScreenArrow::PlaceFor({0.9f, 0.5f, -5.0f}, 0.25f, 180.0f);
  ASSERT_TRUE(behind);
  EXPECT_NEAR(behind->position.x, -180.0f, 1e-3f);
  EXPECT_NEAR(behind->angle, 90.0f, 1e-3f);
  // Right behind the camera, slightly off: still an arrow, never the centre.
  auto nearCentre = OffScreenArrow::PlaceFor({0.45f, 0.5f, -1.0f}, 0.0f, 200.0f);
  ASSERT_TRUE(nearCentre);
  EXPECT_NEAR(glm::length(nearCentre->position), 200.0f, 1e-3f);
  // In front and 0.05 off centre, well under 0.25, the target is on screen and needs no arrow.
  EXPECT_FALSE(OffScreenArrow::PlaceFor({0.55f, 0.5f, 5.0f}, 0.25f, 180.0f));
}

class FieldTest : public ::testing::Test {
 protected:
  FieldTest() {
    platform::SetLogEcho(false);
    test::RegisterTestUnit();
    test::RegisterUnitTemplate("TSoldier", "soldierIcon", 10, "Soldier");
    test::RegisterUnitTemplate("TFuel", "fuelIcon", 50, "TruckFuel");
    // With ammunition, so the fight is not lost for want of it.
    GunTable::SetCurrent(test::TestGuns());
    GameObject* persistent = engine.CreateObject("Persistent");
    persistent->AddComponent<Infos>();
    persistent->AddComponent<GameManager>();
  }
  ~FieldTest() override {
    // The gun table is shared between tests and would otherwise stay set for the next one.
    GunTable::SetCurrent(std::nullopt);
    platform::SetLogEcho(true);
  }

  // Makes waves with ids 1 to n, so wave id i sits at index i - 1. Each holds one blank item to
  // give it a unit to wait for. The new component gets a frame before StartLevel is called.
  LevelHandler* MakeLevel(int waves) {
    LevelHandler* level = engine.CreateObject("LevelHandler")->AddComponent<LevelHandler>();
    for (int i = 1; i <= waves; ++i) {
      EnemyWave w;
      w.id = i;
      w.enemyItems.resize(1);
      level->enemyWaves.push_back(w);
    }
    runtime.RunFrame();
    level->StartLevel();
    return level;
  }

  // Members are destroyed in reverse order: the engine first, then the services it may call, then
  // the recorder behind them, and the data folder last. Keep this order when adding members.
  platform::ScopedTempDataFolder data;
  RecordingServices rec;
  ScopedGameServices services{rec.AsServices()};
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::Engine& engine = runtime.engine();
};

TEST_F(FieldTest, MoverWaitsUntilAllItsWavesAreFinished) {
  LevelHandler* level = MakeLevel(3);
  GameObject* point = engine.CreateObject("Waypoint");
  point->transform().SetPosition({0, 0, 5});
  PlayerMovement* mover = engine.CreateObject("Mover")->AddComponent<PlayerMovement>();
  // Waits for wave ids 2 and 3, which are enemyWaves[1] and enemyWaves[2]; finishing just one of
  // them must not let the mover go.
  mover->waypoints.push_back({point, {2, 3}});
  runtime.RunSeconds(1.0f);
  EXPECT_EQ(mover->transform().position(), glm::vec3(0.0f));
  level->enemyWaves[1].finish = true;
  runtime.RunSeconds(1.0f);
  EXPECT_EQ(mover->transform().position(), glm::vec3(0.0f));
  level->enemyWaves[2].finish = true;
  runtime.RunSeconds(0.5f);
  EXPECT_GT(mover->transform().position().z, 1.0f);
  runtime.RunSeconds(3.0f);
  // Arrival counts from within arrivalDistance, measured before the step.
  EXPECT_NEAR(mover->transform().position().z, 5.0f, mover->arrivalDistance);
  // The index ends one past the single waypoint, so the mover has to stop there rather than read
  // on.
  EXPECT_EQ(mover->currentWaypointIndex, 1);
}

TEST_F(FieldTest, FriendlyTriggerTakesUnitsOffTheirWave) {
  LevelHandler* level = MakeLevel(1);
  GameObject* zone = engine.CreateObject("Zone");
  FriendlyCollider* trigger = zone->AddComponent<FriendlyCollider>();

  GameObject* unitObject = platform::Instantiate("TSoldier", {0, 0, 0}, glm::quat(1, 0, 0, 0));
  auto* unit = unitObject->GetComponent<test::TestUnit>();
  // Instantiate bypasses the level's own spawning, so the test itself ties the unit to wave 1.
  unit->waveId = 1;
  unit->orginal = true;
  // The collider sits on a child, so the trigger has to find the unit above it and destroy that
  // whole object.
  auto* box =
      engine.CreateObject("Hull", &unitObject->transform())->AddComponent<platform::BoxCollider>();
  trigger->OnTriggerEnter(*box);
  EXPECT_TRUE(unitObject->IsDestroyed());
  // The wave had one item and the level one wave, so taking this unit off finishes the wave and
  // with it the game.
  EXPECT_TRUE(level->enemyWaves[0].finish) << "the wave no longer waits for it";
  EXPECT_TRUE(level->gameFinished);

  GameObject* fuel = platform::Instantiate("TFuel", {0, 0, 0}, glm::quat(1, 0, 0, 0));
  auto* fuelBox = fuel->AddComponent<platform::BoxCollider>();
  trigger->OnTriggerEnter(*fuelBox);
  EXPECT_FALSE(fuel->IsDestroyed());
  EXPECT_FALSE(zone->activeSelf()) << "a fuel truck switches the zone off";

  zone->SetActive(true);
  GameObject* missile = engine.CreateObject("Missile");
  // The tag alone saves the missile: the untagged object below, otherwise alike, is destroyed.
  missile->SetTag("SSMS");
  trigger->OnTriggerEnter(*missile->AddComponent<platform::BoxCollider>());
  EXPECT_FALSE(missile->IsDestroyed());
  GameObject* junk = engine.CreateObject("Junk");
  trigger->OnTriggerEnter(*junk->AddComponent<platform::BoxCollider>());
  EXPECT_TRUE(junk->IsDestroyed());
}

}  // namespace
}  // namespace kestrel

namespace kestrel {
namespace {

TEST(Markers, LabelHidesBehindTheCameraAndComesBack) {
  platform::SetLogEcho(false);
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::Engine& engine = runtime.engine();
  GameObject* cam = engine.CreateObject("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<platform::Camera>();
  GameObject* canvas = engine.CreateObject("HPBarCanvas");
  canvas->AddComponent<platform::Canvas>();
  GameObject* target = engine.CreateObject("Unit");
  // The camera stays at the origin and looks along +z, so z = 20 is in view and z = -20 is behind
  // it.
  target->transform().SetPosition({0, 0, 20});
  GameObject* label = engine.CreateObject("Label", &canvas->transform());
  label->AddComponent<platform::RectTransform>();
  platform::Image* image = label->AddComponent<platform::Image>();
  label->AddComponent<WorldSpaceToCanvas>()->targetTransform = target;
  runtime.RunFrames(2);
  EXPECT_TRUE(image->enabled());
  target->transform().SetPosition({0, 0, -20});
  runtime.RunFrame();
  // Hiding shows in the Image's enabled flag. The label's own component must keep running, or
  // nothing would turn the image on again.
  EXPECT_FALSE(image->enabled());
  target->transform().SetPosition({0, 0, 20});
  runtime.RunFrame();
  EXPECT_TRUE(image->enabled());
  platform::SetLogEcho(true);
}

TEST(Markers, LabelWithoutACanvasSwitchesItselfOff) {
  platform::SetLogEcho(false);
  platform::LogCapture log;
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  auto* label = runtime.engine().CreateObject("Label")->AddComponent<WorldSpaceToCanvas>();
  runtime.RunFrame();
  EXPECT_FALSE(label->enabled());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Canvas component not found in parent!"));
  platform::SetLogEcho(true);
}

}  // namespace
}  // namespace kestrel

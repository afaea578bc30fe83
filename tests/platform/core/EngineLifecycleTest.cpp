/*
 * Steps the engine by hand and checks when component callbacks run, when destroyed objects count
 * as gone, and how handles, lookups, scene loads, time scaling and systems behave. Recorder and
 * AppEvents append to the shared g_events list, and the order tests compare that list with the
 * expected sequence. Most tests use the EngineTest fixture, which clears the list and supplies a
 * runtime with 0.02 s frames; the plain TESTs build their own Engine so that they can watch it
 * being destroyed or replaced.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/HeadlessRuntime.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"

namespace kestrel::platform {
namespace {

std::vector<std::string> g_events;

class Recorder : public Component {
 public:
  // Read at the moment an event is recorded. A label set after AddComponent on an active object
  // therefore comes too late for Awake and OnEnable, which are logged as "r".
  std::string label = "r";
  void Awake() override { g_events.push_back(label + ".Awake"); }
  void OnEnable() override { g_events.push_back(label + ".OnEnable"); }
  void Start() override { g_events.push_back(label + ".Start"); }
  void FixedUpdate() override { g_events.push_back(label + ".FixedUpdate"); }
  void Update() override {
    g_events.push_back(label + ".Update");
    if (onUpdate)
      onUpdate(*this);
  }
  void LateUpdate() override { g_events.push_back(label + ".LateUpdate"); }
  void OnDisable() override { g_events.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_events.push_back(label + ".OnDestroy"); }
  // Optional hook, run after the Update event is recorded. It lets a test create or destroy
  // objects in the middle of the engine's Update pass.
  std::function<void(Recorder&)> onUpdate;
};

// Counts per instance instead of writing to g_events, for tests that need totals or just a plain
// component to look up.
class Counter : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events.clear(); }
  // Must stay above engine: members are initialised in declaration order, and the reference below
  // is taken from this object.
  HeadlessRuntime runtime{EngineOptions{}, 0.02f};
  Engine& engine = runtime.engine();
};

TEST_F(EngineTest, NamesOfEveryLengthReadBackAndLongOnesAreShared) {
  const std::string longName = "RL_Wheel_Container";  // past the string's own buffer
  GameObject* a = CreateObject(longName);
  GameObject* b = CreateObject(longName);
  GameObject* c = CreateObject("Wheel");
  EXPECT_EQ(a->name(), longName);
  // Compares addresses, not text: equal strings in two separate copies would fail here.
  EXPECT_EQ(&a->name(), &b->name()) << "one copy for every object of that name";
  EXPECT_EQ(c->name(), "Wheel");
  c->SetName("a much longer name than before");
  EXPECT_EQ(c->name(), "a much longer name than before");
  // Goes from the shared long name to a short one. b must keep its text, and Find must now give b,
  // the one object still holding that name.
  a->SetName("short");
  EXPECT_EQ(a->name(), "short");
  EXPECT_EQ(b->name(), longName) << "renaming one leaves the others";
  EXPECT_EQ(Find(longName), b);
}

TEST_F(EngineTest, FirstFrameRunsCallbacksInOrder) {
  GameObject* go = engine.CreateObject("a");
  go->AddComponent<Recorder>();
  // Both callbacks ran inside AddComponent, before any frame; Start waits for the first frame.
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  runtime.RunFrame();
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate",
                                                "r.Update", "r.LateUpdate"}));
}

TEST_F(EngineTest, ObjectCreatedDuringUpdateStartsNextFrame) {
  GameObject* go = engine.CreateObject("a");
  auto* r = go->AddComponent<Recorder>();
  // Limits the hook to one spawn. Without it the second frame would create another object, whose
  // Awake and OnEnable would land in the compared list.
  bool spawned = false;
  r->onUpdate = [&](Recorder&) {
    if (spawned)
      return;
    spawned = true;
    auto* child = engine.CreateObject("b")->AddComponent<Recorder>();
    child->label = "b";
  };
  runtime.RunFrame();
  // Drops the first frame, including the newcomer's Awake and OnEnable, so the list below is the
  // second frame alone.
  g_events.clear();
  runtime.RunFrame();
  // The newcomer wakes at once (its label was still "r" at Awake), then starts before any of
  // its per-frame callbacks.
  const std::vector<std::string> expected = {"b.Start",     "r.FixedUpdate", "b.FixedUpdate",
                                             "r.Update",    "b.Update",      "r.LateUpdate",
                                             "b.LateUpdate"};
  EXPECT_EQ(g_events, expected);
}

TEST_F(EngineTest, DestroyTakesEffectAtEndOfFrameAndTestsAsGoneAtOnce) {
  GameObject* a = engine.CreateObject("a");
  GameObject* b = engine.CreateObject("b");
  auto* ra = a->AddComponent<Recorder>();
  auto* rb = b->AddComponent<Recorder>();
  rb->label = "b";
  Handle<GameObject> hb(b);
  ra->onUpdate = [&](Recorder&) {
    Destroy(b);
    EXPECT_FALSE(hb);  // gone from the moment of the call
  };
  runtime.RunFrame();
  // b's Update was skipped (it came after a's in the same pass) and its teardown ran at the end.
  std::vector<std::string> tail(g_events.end() - 2, g_events.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"b.OnDisable", "b.OnDestroy"}));
  // b was created after a, so its turn in the Update pass came after the Destroy call and had to
  // be skipped.
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "b.Update"), 0);
  EXPECT_EQ(engine.Find("b"), nullptr);
}

TEST_F(EngineTest, DestroyingManyDuringIterationKeepsOthersRunning) {
  std::vector<Counter*> counters;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 50; ++i) {
    objects.push_back(engine.CreateObject("o" + std::to_string(i)));
    counters.push_back(objects.back()->AddComponent<Counter>());
  }
  auto* killer = engine.CreateObject("killer")->AddComponent<Recorder>();
  // The chosen objects are torn down at the end of the first frame, so later frames must not hand
  // the same raw pointers to Destroy again.
  bool done = false;
  killer->onUpdate = [&](Recorder&) {
    if (done)
      return;
    done = true;
    for (int i = 0; i < 50; i += 2) Destroy(objects[i]);
  };
  runtime.RunFrames(3);
  // One update per frame for each survivor: skipping a neighbour of a destroyed object would leave
  // 2, visiting one twice would give 4.
  for (int i = 1; i < 50; i += 2) EXPECT_EQ(counters[i]->updates, 3);
}

// Runs a test's code from inside teardown, the point where further destroys or a quit arrive while
// objects are already being taken down.
class OnDestroyHook : public Component {
 public:
  std::function<void()> hook;
  void OnDestroy() override {
    if (hook)
      hook();
  }
};

// Teardown runs for a whole subtree, parents before children, and what OnDestroy starts (more
// destroys, even a quit that tears everything down) finishes in the same frame.
TEST_F(EngineTest, DestroyCallbacksMayDestroyMoreAndEvenQuit) {
  GameObject* root = engine.CreateObject("root");
  auto label = [&](GameObject* go, const char* name) {
    go->AddComponent<Recorder>()->label = name;
    return go;
  };
  label(root, "root");
  GameObject* child = label(engine.CreateObject("child"), "child");
  child->transform().SetParent(&root->transform());
  GameObject* grandchild = label(engine.CreateObject("grandchild"), "grandchild");
  grandchild->transform().SetParent(&child->transform());
  GameObject* other = label(engine.CreateObject("other"), "other");
  GameObject* last = label(engine.CreateObject("last"), "last");
  // Sets up a chain: root's teardown destroys other, and other's teardown quits the engine.
  // Nothing destroys last directly, so it can only go through the quit.
  root->AddComponent<OnDestroyHook>()->hook = [&] { Destroy(other); };
  other->AddComponent<OnDestroyHook>()->hook = [&] { engine.Quit(); };
  runtime.RunFrame();
  g_events.clear();
  Destroy(root);
  runtime.RunFrame();
  std::vector<std::string> teardown;
  // Only the OnDestroy events are kept, so the OnDisable events recorded along the way don't
  // affect the comparison.
  for (const std::string& e : g_events) {
    if (e.find("OnDestroy") != std::string::npos)
      teardown.push_back(e);
  }
  EXPECT_EQ(teardown,
            (std::vector<std::string>{"root.OnDestroy", "child.OnDestroy", "grandchild.OnDestroy",
                                      "other.OnDestroy", "last.OnDestroy"}));
  for (const char* name : {"root", "child", "grandchild", "other", "last"})
    EXPECT_EQ(engine.Find(name), nullptr) << name;
  (void)last;
}

TEST_F(EngineTest, DelayedDestroyFollowsScaledTime) {
  GameObject* go = engine.CreateObject("a");
  Handle<GameObject> h(go);
  // The delay is 0.5 s of scaled time, and the object must survive until that much has passed.
  Destroy(go, 0.5f);
  runtime.RunFrames(20);  // 0.4 s
  EXPECT_TRUE(h);
  engine.SetTimeScale(0.0f);
  // These 100 frames are 2 s of unscaled time, well past the delay, but at scale 0 they add
  // nothing to it.
  runtime.RunFrames(100);
  EXPECT_TRUE(h);
  engine.SetTimeScale(1.0f);
  // Six more frames bring the scaled total to 0.4 + 0.12 = 0.52 s, just past the delay.
  runtime.RunFrames(6);
  EXPECT_FALSE(h);
}

TEST_F(EngineTest, DeactivationDisablesSubtreeAndReactivationDoesNotStartTwice) {
  GameObject* parent = engine.CreateObject("p");
  GameObject* child = engine.CreateObject("c", &parent->transform());
  auto* r = child->AddComponent<Recorder>();
  runtime.RunFrame();
  g_events.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // Switching the parent off changes the child's effective state but leaves its own flag alone,
  // which is why the parent alone can bring it back.
  EXPECT_TRUE(child->activeSelf());
  // A whole frame while inactive must add no event, so in the list below OnEnable directly follows
  // OnDisable.
  runtime.RunFrame();
  parent->SetActive(true);
  runtime.RunFrame();
  // Start is absent because it ran in the frame before the list was cleared, and enabling again
  // must not repeat it.
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.OnDisable", "r.OnEnable", "r.FixedUpdate",
                                                "r.Update", "r.LateUpdate"}));
  (void)r;
}

TEST_F(EngineTest, ComponentOnInactiveObjectWakesWhenActivated) {
  GameObject* go = engine.CreateObject("a");
  go->SetActive(false);
  // On an inactive object AddComponent holds back Awake and OnEnable; SetActive(true) then runs
  // both at once, without waiting for a frame.
  go->AddComponent<Recorder>();
  EXPECT_TRUE(g_events.empty());
  go->SetActive(true);
  EXPECT_EQ(g_events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(EngineTest, FixedStepsFollowScaledTime) {
  auto* r = engine.CreateObject("a")->AddComponent<Recorder>();
  (void)r;
  HeadlessRuntime* rt = &runtime;
  // Each frame holds two and a half 0.02 s steps, so the remainder must carry over to the next
  // one. Dropping it would give 2 steps a frame and 8 in all instead of 10.
  rt->SetFrameTime(0.05f);
  rt->RunFrames(4);  // 0.2 s of scaled time: 10 fixed steps
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "r.FixedUpdate"), 10);
  g_events.clear();
  // At scale 0 the fixed steps stop but Update still runs each frame: it sees a deltaTime of 0,
  // while the unscaled time stays at 0.05.
  engine.SetTimeScale(0.0f);
  rt->RunFrames(4);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "r.FixedUpdate"), 0);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "r.Update"), 4);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.05f);
}

TEST_F(EngineTest, FindByNameTagAndType) {
  GameObject* a = engine.CreateObject("Friendly");
  a->SetTag("Player");
  GameObject* b = engine.CreateObject("Gun", &a->transform());
  b->AddComponent<Counter>();
  // A slash in the name walks down from parent to child.
  EXPECT_EQ(engine.Find("Friendly/Gun"), b);
  EXPECT_EQ(FindWithTag("Player"), a);
  EXPECT_EQ(FindObjectOfType<Counter>(), b->GetComponent<Counter>());
  EXPECT_EQ(a->GetComponentInChildren<Counter>(), b->GetComponent<Counter>());
  // The search upwards starts at the object itself, so b finds its own component.
  EXPECT_EQ(b->GetComponentInParent<Counter>(), b->GetComponent<Counter>());
  // Hides the whole subtree from searches: a by name, and the Counter on its child by type, unless
  // the search is told to include inactive objects.
  a->SetActive(false);
  EXPECT_EQ(engine.Find("Friendly"), nullptr);
  EXPECT_EQ(FindObjectOfType<Counter>(), nullptr);
  EXPECT_NE(FindObjectOfType<Counter>(true), nullptr);
}

// Lookups by a base or by an interface that sits at an offset inside the component, asked
// more than once (the answers are remembered per type after the first).
struct Damageable {
  virtual ~Damageable() = default;
  int hitPoints = 7;
};
// Damageable comes after Counter in the base list, so a pointer to it has to be adjusted and is
// not simply the component's own address.
class Armour : public Counter, public Damageable {};
// One level further down, so that a lookup by Armour has to accept a derived type and not just an
// exact match.
class Plating : public Armour {};

TEST_F(EngineTest, ComponentLookupByBaseAndInterfaceGivesTheSameObjectEveryTime) {
  GameObject* go = engine.CreateObject("Tank");
  go->AddComponent<Recorder>();
  Plating* plating = go->AddComponent<Plating>();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(go->GetComponent<Damageable>(), static_cast<Damageable*>(plating));
    // Reading the field shows that the pointer really was adjusted; one left at the component's
    // start would not read the 7 reliably.
    EXPECT_EQ(go->GetComponent<Damageable>()->hitPoints, 7);
    EXPECT_EQ(go->GetComponent<Armour>(), plating);
    EXPECT_EQ(go->GetComponent<Counter>(), plating);
    EXPECT_EQ(go->GetComponents<Damageable>().size(), 1u);
  }
  // Repeats the lookups on a plain Counter after they succeeded on Plating: an answer remembered
  // for one component type must not be given for another.
  GameObject* bare = engine.CreateObject("Crate");
  bare->AddComponent<Counter>();
  EXPECT_EQ(bare->GetComponent<Damageable>(), nullptr);
  EXPECT_EQ(bare->GetComponent<Armour>(), nullptr);
  EXPECT_NE(bare->GetComponent<Counter>(), nullptr);
}

TEST_F(EngineTest, ObjectsKeptAcrossSceneLoad) {
  int built = 0;
  engine.RegisterScene("Main Menu", [&] {
    ++built;
    engine.CreateObject("menu");
  });
  GameObject* keep = engine.CreateObject("manager");
  GameObject* keepChild = engine.CreateObject("child", &keep->transform());
  // Called for the parent only; the child has to be carried along with it.
  engine.DontDestroyOnLoad(keep);
  Handle<GameObject> local(engine.CreateObject("local"));
  Handle<GameObject> kept(keep), keptChild(keepChild);
  // Outside a frame the load happens inside this call, so the checks below need no RunFrame.
  engine.LoadScene("Main Menu");
  EXPECT_EQ(engine.activeSceneName(), "Main Menu");
  EXPECT_EQ(built, 1);
  EXPECT_FALSE(local);
  EXPECT_TRUE(kept);
  EXPECT_TRUE(keptChild);
  EXPECT_NE(engine.Find("menu"), nullptr);

  auto op = engine.LoadSceneAsync("Main Menu");
  // Holds the load at 0.9 and keeps the scene's builder from running, however many frames pass.
  // Once the flag is set again, a single frame finishes it and built goes from 1 to 2.
  op->allowSceneActivation = false;
  runtime.RunFrames(10);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  op->allowSceneActivation = true;
  runtime.RunFrames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(built, 2);
}

// Claims its place from Awake, so the decision between first and copy falls inside AddComponent.
class Manager : public Component {
 public:
  void Awake() override { SingleInstance<Manager>::Claim(*this); }
};

TEST_F(EngineTest, SingleInstanceKeepsFirstAndDestroysCopies) {
  auto* first = engine.CreateObject("m1")->AddComponent<Manager>();
  GameObject* second = engine.CreateObject("m2");
  second->AddComponent<Manager>();
  EXPECT_EQ(SingleInstance<Manager>::Get(), first);
  // No frame has run: the copy already counts as destroyed when AddComponent returns.
  EXPECT_TRUE(second->IsDestroyed());
  Destroy(&first->gameObject());
  // Destroying the holder's object empties the slot at once, again without a frame, so a
  // replacement could claim it.
  EXPECT_EQ(SingleInstance<Manager>::Get(), nullptr);
}

TEST_F(EngineTest, HandlesDoNotResolveToReusedSlots) {
  GameObject* a = engine.CreateObject("a");
  Handle<GameObject> h(a);
  Destroy(a);
  // Lets the teardown finish, so that the objects created next may take over the freed slot. The
  // old handle must stay empty instead of pointing at a newcomer.
  runtime.RunFrame();
  for (int i = 0; i < 10; ++i) engine.CreateObject("new");
  EXPECT_FALSE(h);
}

// Handles read the engine's id table directly: it must follow the table as it grows, and every
// way of destroying must empty the slot at the moment of the call.
TEST_F(EngineTest, HandlesFollowTheIdTableAndEveryKindOfDestroy) {
  // Made before the table grows, so these are the handles that would break if one remembered where
  // the table used to be.
  std::vector<Handle<GameObject>> early;
  for (int i = 0; i < 8; ++i) early.emplace_back(engine.CreateObject("early"));
  // Enough new ids that the table moves in memory more than once.
  std::vector<Handle<GameObject>> late;
  for (int i = 0; i < 5000; ++i) late.emplace_back(engine.CreateObject("late"));
  for (const auto& h : early) EXPECT_TRUE(h);
  // ASSERT stops at the first failure instead of printing up to 5000 of them.
  for (const auto& h : late) ASSERT_TRUE(h);

  GameObject* parent = engine.CreateObject("parent");
  GameObject* child = engine.CreateObject("child", &parent->transform());
  Handle<Recorder> onParent(parent->AddComponent<Recorder>());
  Handle<Recorder> onChild(child->AddComponent<Recorder>());
  Handle<GameObject> childHandle(child);
  GameObject* other = engine.CreateObject("other");
  Handle<Recorder> alone(other->AddComponent<Recorder>());
  Handle<GameObject> otherHandle(other);

  Destroy(alone.Get());  // a component by itself: its object stays
  EXPECT_FALSE(alone);
  EXPECT_TRUE(otherHandle);
  Destroy(parent);  // an object takes its components and children, and theirs
  EXPECT_FALSE(onParent);
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(onChild);
  // Finishing the teardown must not bring an emptied handle back or touch the object that was left
  // alone.
  runtime.RunFrame();
  EXPECT_FALSE(onParent);
  EXPECT_TRUE(otherHandle);

  // A component whose object is torn down at a scene load goes with it.
  Handle<Recorder> atLoad(engine.CreateObject("loaded")->AddComponent<Recorder>());
  engine.RegisterScene("next", [] {});
  engine.LoadScene("next");
  EXPECT_FALSE(atLoad);
  EXPECT_FALSE(otherHandle);
}

// Freeing takes each object out of its scene's list; whatever the order of destroys and moves
// between scenes, exactly the destroyed ones go and the rest keep their order.
TEST_F(EngineTest, DestroysInAnyOrderFreeExactlyThoseObjects) {
  std::vector<GameObject*> all;
  for (int i = 0; i < 12; ++i) all.push_back(engine.CreateObject("o" + std::to_string(i)));
  engine.DontDestroyOnLoad(all[3]);
  engine.DontDestroyOnLoad(all[8]);
  all[5]->transform().SetParent(&all[8]->transform());  // joins the persistent scene's list
  // Deliberately out of creation order and across both lists: 10, 0 and 7 are in the active scene,
  // 5 and 3 in the persistent one.
  for (int i : {10, 0, 5, 3, 7}) Destroy(all[static_cast<size_t>(i)]);
  runtime.RunFrame();
  std::vector<std::string> left;
  engine.ForEachObject([&](GameObject& o) { left.push_back(o.name()); });
  // o8 comes last because the persistent scene is visited after the active one, although it was
  // created before o9 and o11.
  EXPECT_EQ(left, (std::vector<std::string>{"o1", "o2", "o4", "o6", "o9", "o11", "o8"}));
}

// Does without the fixture, whose own engine would still be alive when the handle is tested.
TEST(EngineHandleTest, NothingResolvesWithoutAnEngine) {
  // Declared outside the block so that it outlives the engine that issued it.
  Handle<GameObject> kept;
  {
    Engine engine;
    kept = Handle<GameObject>(engine.CreateObject("a"));
    EXPECT_TRUE(kept);
  }
  EXPECT_FALSE(kept);
}

}  // namespace
}  // namespace kestrel::platform

namespace kestrel::platform {
namespace {

// Carries no label, so events of two instances look the same and a test can check only how many
// there are and how the phases follow each other.
class AppEvents : public Component {
 public:
  void OnApplicationPause(bool paused) override { g_events.push_back(paused ? "pause" : "resume"); }
  void OnApplicationQuit() override { g_events.push_back("quit"); }
  void OnDestroy() override { g_events.push_back("destroy"); }
};

TEST_F(EngineTest, ApplicationPauseAndQuitReachEveryComponentThenObjectsGo) {
  engine.CreateObject("a")->AddComponent<AppEvents>();
  GameObject* kept = engine.CreateObject("b");
  kept->AddComponent<AppEvents>();
  engine.DontDestroyOnLoad(kept);
  engine.SetApplicationPaused(true);
  engine.SetApplicationPaused(false);
  engine.Quit();
  // Each phase reaches both components, the persistent one included, before the next begins; a
  // quit that finished one object at a time would read quit, destroy, quit, destroy.
  EXPECT_EQ(g_events, (std::vector<std::string>{"pause", "pause", "resume", "resume", "quit",
                                                "quit", "destroy", "destroy"}));
  EXPECT_EQ(engine.Find("a"), nullptr);
}

}  // namespace
}  // namespace kestrel::platform

namespace kestrel::platform {
namespace {

TEST_F(EngineTest, SceneLoadOutsideFrameWithObjectAlreadyDestroyed) {
  engine.RegisterScene("Next", [] {});
  GameObject* doomed = engine.CreateObject("doomed");
  doomed->AddComponent<Recorder>();
  // Outside a frame this only queues the teardown. The load that follows has to finish it, and
  // exactly once: not lost with the old scene, nor run a second time by it.
  Destroy(doomed);
  engine.LoadScene("Next");  // outside a frame: at once
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "r.OnDestroy"), 1);
  EXPECT_TRUE(engine.activeScene().objects().empty());
}

}  // namespace
}  // namespace kestrel::platform

namespace kestrel::platform {
namespace {

TEST(EngineTeardownTest, RemainingObjectsGetTheirTeardownCallbacks) {
  // There is no fixture here to clear the list, so events from earlier tests would be counted too.
  g_events.clear();
  {
    // Leaving this block destroys the engine without a Quit or a frame, and its destructor has to
    // tear down both the ordinary and the persistent object.
    Engine engine;
    engine.CreateObject("a")->AddComponent<Recorder>();
    GameObject* kept = engine.CreateObject("b");
    kept->AddComponent<Recorder>()->label = "b";
    engine.DontDestroyOnLoad(kept);
  }
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "r.OnDestroy"), 1);
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "b.OnDestroy"), 1);
}

}  // namespace
}  // namespace kestrel::platform

namespace kestrel::platform {
namespace {

// Systems add themselves whenever they are used: each engine must tick a system once however
// often it is added, again after a removal, and afresh in a later engine.
TEST(EngineSystemTest, SystemJoinsEachEngineOnceAndAgainAfterRemoval) {
  // Lives outside the block below, so one system and its running count pass from the first engine
  // to the second.
  struct Counting : EngineSystem {
    int frames = 0;
    void OnFrameBegin() override { ++frames; }
  } system;
  {
    Engine first;
    first.AddSystem(&system);
    // The repeat must be ignored; a system listed twice would count 2 for the single step below.
    first.AddSystem(&system);
    first.Step(0.02f);
    EXPECT_EQ(system.frames, 1);
    first.RemoveSystem(&system);
    first.Step(0.02f);
    EXPECT_EQ(system.frames, 1);
    first.AddSystem(&system);
    first.AddSystem(&system);
    first.Step(0.02f);
    EXPECT_EQ(system.frames, 2);
  }
  // The first engine ended with the system still added. That leftover membership must not stop
  // this engine from taking it.
  Engine second;
  second.AddSystem(&system);
  second.Step(0.02f);
  EXPECT_EQ(system.frames, 3);
}

}  // namespace
}  // namespace kestrel::platform

namespace kestrel::platform {
namespace {

// activeInHierarchy keeps its answer between changes; after each kind of change, read right
// after an earlier read, it must give what walking up the parents gives.
TEST_F(EngineTest, ActiveInHierarchyFollowsEveryChange) {
  GameObject* top = engine.CreateObject("top");
  GameObject* mid = engine.CreateObject("mid", &top->transform());
  GameObject* leaf = engine.CreateObject("leaf", &mid->transform());
  GameObject* other = engine.CreateObject("other");
  // The reference answer, worked out afresh by climbing the parents and keeping nothing between
  // calls. A destroyed object counts as inactive.
  auto walked = [](const GameObject* o) {
    for (const Transform* t = &o->transform(); t; t = t->parent())
      if (!t->gameObject().activeSelf())
        return false;
    return !o->IsDestroyed();
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The steps build on each other. With mid off, leaf turns active by moving to other, inactive
  // when other goes off, active at the root, inactive again under mid, and active once mid is on.
  const Step steps[] = {
      {"top off", [&] { top->SetActive(false); }},
      {"top on", [&] { top->SetActive(true); }},
      {"mid off", [&] { mid->SetActive(false); }},
      {"leaf to other", [&] { leaf->transform().SetParent(&other->transform()); }},
      {"other off", [&] { other->SetActive(false); }},
      {"leaf to root", [&] { leaf->transform().SetParent(nullptr); }},
      {"leaf under mid", [&] { leaf->transform().SetParent(&mid->transform(), false); }},
      {"mid on", [&] { mid->SetActive(true); }},
      {"new child of leaf", [&] { engine.CreateObject("new", &leaf->transform()); }},
      {"mid destroyed", [&] { Destroy(mid); }},
  };
  for (const Step& step : steps) {
    // Makes each object store its answer before the change. Without this read there would be no
    // stale answer for a missed update to expose.
    for (const GameObject* o : {top, mid, leaf, other}) (void)o->activeInHierarchy();
    step.change();
    // No frame may run between the steps: after the last one mid and leaf are destroyed but not
    // yet torn down, and they are still read here.
    for (const GameObject* o : {top, mid, leaf, other})
      EXPECT_EQ(o->activeInHierarchy(), walked(o)) << step.what << ": " << o->name();
  }
}

}  // namespace
}  // namespace kestrel::platform

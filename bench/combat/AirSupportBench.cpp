// The cost of air support in a fight at full load: the 300-unit fight of CombatBench, once
// alone (Arg 0) and once with an air strike and a support helicopter always in the air
// (Arg 1). Compare game_logic_us of the two runs.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include <benchmark/benchmark.h>

#include "combat/CombatComponents.h"
#include "combat/GameContent.h"
#include "combat/LevelContent.h"
#include "combat/LevelHandler.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyComponents.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/camera/Camera.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/present/PresentComponents.h"
#include "platform/ui/UiComponents.h"
#include "sim/FightSimulation.h"
#include "state/GameManager.h"
#include "weapons/AirCraftController.h"

namespace kestrel {
namespace {

// Thread CPU time: the machine running the benchmark may be busy with other work.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<Clock, duration>;
  static time_point now() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return time_point(duration(int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec));
  }
};

// Two systems bracketing the physics world in the engine's system order: the time between
// them is the physics step (with the contact reports it delivers).
class StepClock : public platform::EngineSystem {
 public:
  explicit StepClock(StepClock* start = nullptr) : start_(start) {}
  void OnFixedStep(float) override {
    if (start_ == nullptr)
      began = Clock::now();
    else
      spent += Clock::now() - start_->began;
  }
  Clock::time_point began{};
  Clock::duration spent{};

 private:
  StepClock* start_;
};

void LoadContentOnce() {
  static bool loaded = false;
  if (loaded)
    return;
  loaded = true;
  platform::SetLogEcho(false);
  platform::HeadlessRuntime runtime;
  RegisterGameComponents();
  const char* dir = std::getenv("KESTREL_CONTENT_DIR");
  LoadFightContent(dir != nullptr ? dir : KESTREL_SOURCE_DIR "/content");
}

// A ring path of `points` points round the origin, starting at `phase`.
platform::Json Ring(float radius, float height, float phase, int points) {
  platform::Json path = platform::Json::array();
  for (int i = 0; i < points; ++i) {
    const float a = phase + static_cast<float>(i) * 6.2831853f / static_cast<float>(points);
    path.push_back({radius * std::cos(a), height, radius * std::sin(a)});
  }
  return path;
}

void BM_AirSupportIn300UnitFight(benchmark::State& state) {
  LoadContentOnce();
  const int units = 300;
  const bool airSupport = state.range(0) != 0;
  platform::ScopedTempDataFolder data;
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 1.0f / 60.0f};
  platform::Random::Shared().SetSeed(1);
  platform::Instantiate("GameManager", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
  platform::CreateObject("HPBarCanvas");
  platform::GameObject* camera = platform::CreateObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform().SetPosition({0.0f, 40.0f, -60.0f});
  camera->AddComponent<platform::Camera>();

  const char* kinds[] = {"Soldier", "Soldier", "Tank01", "Drons", "Boat"};
  platform::Json paths = platform::Json::object();
  platform::Json items = platform::Json::array();
  for (int i = 0; i < units; ++i) {
    const std::string name = "ring" + std::to_string(i);
    const char* kind = kinds[i % 5];
    const float height = std::string(kind) == "Drons" ? 6.0f : 0.0f;
    paths[name] =
        Ring(13.0f + static_cast<float>(i % 4), height, static_cast<float>(i) * 0.37f, 48);
    items.push_back(
        {{"Obj", kind}, {"StartTime", 0}, {"Path", name}, {"StartShootingPostion", name + "/1"}});
  }
  const platform::Json doc = {{"level", 1},
                              {"map", "Ground"},
                              {"friendly", {{"template", "Friendly"}, {"position", {0, 0, 0}}}},
                              {"paths", paths},
                              {"enemyWaves", {{{"id", 1}, {"time_", 0}, {"enemyItems", items}}}}};
  platform::ObjectTemplate controller;
  const platform::ContentErrors errors = ParseLevelDocument(doc, "bench", "BenchLevel", controller);
  if (!errors.empty()) {
    state.SkipWithError(errors.front().ToString().c_str());
    return;
  }
  platform::Instantiate(*platform::TemplateLibrary::Instance().Find("Ground"));
  platform::Instantiate(controller);
  runtime.RunFrame();
  LevelHandler* level = LevelHandler::instance();
  level->StartLevel();
  // Every unit out (one per frame) and every one firing.
  runtime.RunFrames(units + 120);
  level->friendlyCurrentHp = 1e12f;  // keep the fight going

  platform::PhysicsWorld* world = platform::PhysicsWorld::Find();
  StepClock before;
  StepClock after(&before);
  runtime.engine().RemoveSystem(world);
  runtime.engine().AddSystem(&before);
  runtime.engine().AddSystem(world);
  runtime.engine().AddSystem(&after);

  platform::Handle<platform::GameObject> aircraft, heli;
  Clock::duration total{};
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Support always in the air: a new strike once one has gone, a new helicopter likewise.
    if (airSupport && (aircraft.Get() == nullptr || !aircraft->activeSelf()))
      aircraft = platform::Handle<platform::GameObject>(
          platform::Instantiate("StrikeAircraft", {-500, 0, 0}, glm::quat(1, 0, 0, 0)));
    if (airSupport && heli.Get() == nullptr)
      heli = platform::Handle<platform::GameObject>(
          platform::Instantiate("SupportHelicopter", {0, 15, 30}, glm::quat(1, 0, 0, 0)));
    state.ResumeTiming();
    const auto start = Clock::now();
    runtime.RunFrame();
    total += Clock::now() - start;
    ++frames;
  }
  runtime.engine().RemoveSystem(&before);
  runtime.engine().RemoveSystem(&after);

  const double frameUs = std::chrono::duration<double, std::micro>(total).count() / frames;
  const double physicsUs = std::chrono::duration<double, std::micro>(after.spent).count() / frames;
  state.counters["units"] = static_cast<double>(platform::FindObjectsOfType<Enemy>().size());
  state.counters["frame_us"] = frameUs;
  state.counters["physics_us"] = physicsUs;
  state.counters["game_logic_us"] = frameUs - physicsUs;
  state.counters["bodies"] = world != nullptr ? world->bodyCount() : 0;
}
BENCHMARK(BM_AirSupportIn300UnitFight)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace kestrel

/*
 * Builds a level document in memory, starts it, and runs it until the fight is at full load, all
 * inside the constructor. A caller then checks error(), calls RunTimedFrame for each measured
 * frame, and calls Report at the end. Two clocks placed round the physics world add up its share
 * of the time, and Report takes that from the frame total to get the game logic. Report divides by
 * the number of timed frames, so at least one must have run.
 */
#include "bench/support/RingFight.h"

#include <cmath>
#include <ctime>

#include "combat/LevelContent.h"
#include "combat/LevelHandler.h"
#include "enemies/Enemy.h"
#include "platform/base/Random.h"
#include "platform/camera/Camera.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/PhysicsWorld.h"

namespace kestrel::bench {
namespace {

// A ring path of `points` points round the origin, starting at `phase`.
platform::Json Ring(float radius, float height, float phase, int points) {
  platform::Json path = platform::Json::array();
  for (int i = 0; i < points; ++i) {
    // With 48 points the step is 0.131 radians, or 7.5 degrees. The last point lies one step short
    // of the first, so the start is not repeated.
    const float a = phase + static_cast<float>(i) * 6.2831853f / static_cast<float>(points);
    path.push_back({radius * std::cos(a), height, radius * std::sin(a)});
  }
  return path;
}

}  // namespace

ThreadClock::time_point ThreadClock::now() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return time_point(duration(int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec));
}

// The clock without a start only stamps the time; the other adds what has passed since that stamp.
// When a frame has several fixed steps, their times add up in `spent`.
void RingFight::StepClock::OnFixedStep(float) {
  if (start_ == nullptr)
    began = ThreadClock::now();
  else
    spent += ThreadClock::now() - start_->began;
}

RingFight::RingFight(int units) {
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
    // The radius cycles through 13 to 16 and the phase moves on by 0.37 radians, which spreads the
    // units out. Unit 5, for instance, is a Soldier at radius 14 and phase 1.85.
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
    // Returning here leaves clocksIn_ false, so the destructor does not try to remove clocks that
    // were never added.
    error_ = errors.front().ToString();
    return;
  }
  platform::Instantiate(*platform::TemplateLibrary::Instance().Find("Ground"));
  platform::Instantiate(controller);
  runtime_.RunFrame();
  LevelHandler* level = LevelHandler::instance();
  level->StartLevel();
  // Every unit out (one per frame) and every one firing.
  runtime_.RunFrames(units + 120);
  level->friendlyCurrentHp = 1e12f;  // keep the fight going

  platform::PhysicsWorld* world = platform::PhysicsWorld::Find();
  // The world is taken out and added again because the measurement relies on the order before_,
  // world, after_. This comes after the warm-up frames, so `spent` does not include them.
  runtime_.engine().RemoveSystem(world);
  runtime_.engine().AddSystem(&before_);
  runtime_.engine().AddSystem(world);
  runtime_.engine().AddSystem(&after_);
  clocksIn_ = true;
}

// The clocks are declared after runtime_ and so are destroyed before it; the engine must let go of
// its pointers to them first.
RingFight::~RingFight() {
  RemoveClocks();
}

void RingFight::RemoveClocks() {
  if (!clocksIn_)
    return;
  runtime_.engine().RemoveSystem(&before_);
  runtime_.engine().RemoveSystem(&after_);
  clocksIn_ = false;
}

void RingFight::RunTimedFrame() {
  const auto start = ThreadClock::now();
  runtime_.RunFrame();
  total_ += ThreadClock::now() - start;
  ++frames_;
}

void RingFight::Report(benchmark::State& state) {
  RemoveClocks();
  platform::PhysicsWorld* world = platform::PhysicsWorld::Find();
  const double frames = static_cast<double>(frames_);
  const double frameUs = std::chrono::duration<double, std::micro>(total_).count() / frames;
  const double physicsUs = std::chrono::duration<double, std::micro>(after_.spent).count() / frames;
  state.counters["units"] = static_cast<double>(platform::FindObjectsOfType<Enemy>().size());
  state.counters["frame_us"] = frameUs;
  state.counters["physics_us"] = physicsUs;
  // If 10 frames take 50 ms, of which physics takes 20 ms, this reports 5000 us per frame, 2000 us
  // of physics and 3000 us of game logic.
  state.counters["game_logic_us"] = frameUs - physicsUs;
  state.counters["bodies"] = world != nullptr ? world->bodyCount() : 0;
}

}  // namespace kestrel::bench

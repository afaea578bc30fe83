// Frame costs of the engine core: Update dispatch, routine resumption, template churn.
#include <benchmark/benchmark.h>

#include "platform/core/HeadlessRuntime.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/Time.h"

namespace kestrel::platform {
namespace {

class Spinner : public Component {
 public:
  float angle = 0;
  void Update() override { angle += 1.0f; }
};

// Components without per-frame callbacks cost nothing per frame.
class Idle : public Component {};

void BM_UpdateDispatch(benchmark::State& state) {
  HeadlessRuntime runtime;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    GameObject* go = CreateObject("o");
    go->AddComponent<Spinner>();
    go->AddComponent<Idle>();
  }
  // This frame runs before the timed loop, so that whatever the new objects cost on their first
  // frame stays out of the result.
  runtime.RunFrame();
  for (auto _ : state) runtime.RunFrame();
  state.SetItemsProcessed(state.iterations() * count);
  // The rate divides the calls by the elapsed time and the inversion turns that into seconds per
  // call, which the library prints with an SI suffix. With 10,000 spinners and a 200 µs frame, 5e7
  // calls a second become 2e-8 s, or 20 ns. The whole frame is shared out over the Spinner calls,
  // so its fixed overhead is included.
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations() * count),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Waiter : public Component {
 public:
  int wakes = 0;
  float period = 1.0f;
  void Start() override { StartRoutine(Loop()); }
  // The loop has no exit, so a routine goes back to waiting after each wake. It reads period again
  // on every pass, so a change takes effect at the next wait.
  Routine Loop() {
    while (true) {
      co_await WaitForSeconds{period};
      ++wakes;
    }
  }
};

// 10,000 routines each waiting on scaled seconds; periods spread so a steady share wakes per
// frame, as in a fight with many units on timers.
void BM_RoutinesWaitingOnSeconds(benchmark::State& state) {
  HeadlessRuntime runtime(EngineOptions{}, 1.0f / 60.0f);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto* w = CreateObject("w")->AddComponent<Waiter>();
    // The periods run from 0.5 s to 5.45 s in 100 steps; object 250, for example, gets 0.5 + 50 *
    // 0.05 = 3 s.
    w->period = 0.5f + static_cast<float>(i % 100) * 0.05f;
  }
  runtime.RunFrame();
  for (auto _ : state) runtime.RunFrame();
  state.counters["routines"] = count;
}
BENCHMARK(BM_RoutinesWaitingOnSeconds)->Arg(10000)->Unit(benchmark::kMicrosecond);

class Part : public Component {
 public:
  float hp = 10;
  void Update() override { hp -= 0.0f; }
};

// One root and nine children make ten objects, each with one Part. The benchmark below multiplies
// by a literal 10, so the two must change together.
ObjectTemplate TenObjectTemplate() {
  ObjectRecipe root;
  root.name = "Unit";
  root.components.push_back({"", Json::object(), [](GameObject& go) { go.AddComponent<Part>(); }});
  for (int i = 0; i < 9; ++i) {
    ObjectRecipe child;
    child.name = "Part" + std::to_string(i);
    child.position = {0, float(i), 0};
    child.components.push_back(
        {"", Json::object(), [](GameObject& go) { go.AddComponent<Part>(); }});
    root.children.push_back(std::move(child));
  }
  return ObjectTemplate("Unit", std::move(root));
}

// Instantiate a 10-object template and destroy it, including the end-of-frame teardown.
void BM_InstantiateDestroyTemplate(benchmark::State& state) {
  HeadlessRuntime runtime;
  // The template is built once, outside the loop, so the timing covers instantiation and not the
  // building of recipes.
  const ObjectTemplate unit = TenObjectTemplate();
  const int perFrame = 100;
  for (auto _ : state) {
    for (int i = 0; i < perFrame; ++i) {
      GameObject* go = Instantiate(unit, {float(i), 0, 0}, glm::quat(1, 0, 0, 0));
      Destroy(go);
    }
    // Running the frame inside the timed loop charges the teardown to the iteration that made the
    // objects, and keeps destroyed ones from piling up across iterations.
    runtime.RunFrame();
  }
  state.SetItemsProcessed(state.iterations() * perFrame * 10);
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(state.iterations() * perFrame * 10),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InstantiateDestroyTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kestrel::platform

// Speed of the physics layer. Run on one core, e.g. `taskset -c 0 bench_physics`.
//
//   BM_FixedStep: 500 dynamic bodies tumbling over 1,000 static colliders; one engine frame of
//     one fixed step per iteration (goal: at most 1 ms a step), without and with components
//     that answer contacts.
//   BM_FastShots: 60 fast bodies with continuous detection crossing the same field.
//   BM_OverlapSphere: radius-5 sphere queries among 1,000 colliders (goal: at most 2 µs a
//     query).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/base/Random.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace kestrel::platform {
namespace {

// 1,000 static colliders over a 100 x 100 field: posts, rocks and walls on a ground slab.
void BuildStaticField(Random& rng, int count) {
  GameObject* ground = CreateObject("Ground");
  ground->transform().SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({120, 1, 120});
  for (int i = 1; i < count; ++i) {
    GameObject* go = CreateObject("Static");
    const glm::vec3 p(rng.Range(-50.0f, 50.0f), 0.0f, rng.Range(-50.0f, 50.0f));
    switch (i % 3) {
      case 0:
        go->transform().SetPosition(p + glm::vec3(0, 1, 0));
        go->AddComponent<BoxCollider>()->SetSize({1, 2, 1});
        break;
      case 1:
        go->transform().SetPosition(p + glm::vec3(0, 0.5f, 0));
        go->AddComponent<SphereCollider>()->SetRadius(0.8f);
        break;
      default:
        go->transform().SetPosition(p + glm::vec3(0, 1, 0));
        go->transform().SetEulerAngles({0, rng.Range(0.0f, 180.0f), 0});
        go->AddComponent<BoxCollider>()->SetSize({4, 2, 0.3f});
        break;
    }
  }
}

// A component that answers contacts, so that the step also builds and delivers reports.
struct Listener : Component {
  int contacts = 0;
  void OnCollisionEnter(const Collision&) override { ++contacts; }
  void OnCollisionStay(const Collision&) override { ++contacts; }
};

void BM_FixedStep(benchmark::State& state) {
  const bool listening = state.range(0) != 0;
  HeadlessRuntime runtime{EngineOptions{}, 0.02f};
  Random rng(7);
  BuildStaticField(rng, 1000);
  std::vector<Rigidbody*> bodies;
  std::vector<glm::vec3> starts;
  for (int i = 0; i < 500; ++i) {
    GameObject* go = CreateObject("Dynamic");
    const glm::vec3 p(rng.Range(-45.0f, 45.0f), rng.Range(2.0f, 12.0f), rng.Range(-45.0f, 45.0f));
    go->transform().SetPosition(p);
    if (i % 2 == 0)
      go->AddComponent<SphereCollider>()->SetRadius(0.4f);
    else
      go->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
    bodies.push_back(go->AddComponent<Rigidbody>());
    if (listening)
      go->AddComponent<Listener>();
    starts.push_back(p);
  }
  runtime.RunFrame();
  int step = 0;
  for (auto _ : state) {
    // Every two seconds the bodies are thrown up again so that they stay awake and keep
    // hitting things: the busy case, not a field at rest.
    if (++step % 100 == 0) {
      state.PauseTiming();
      for (size_t i = 0; i < bodies.size(); ++i) {
        bodies[i]->SetPosition(starts[i]);
        bodies[i]->SetVelocity({rng.Range(-3.0f, 3.0f), 0.0f, rng.Range(-3.0f, 3.0f)});
        bodies[i]->SetAngularVelocity({0, 0, 0});
      }
      state.ResumeTiming();
    }
    runtime.RunFrame();
  }
  state.counters["bodies"] = 500;
  state.counters["statics"] = 1000;
  state.counters["steps"] = static_cast<double>(PhysicsWorld::Find()->stepCount());
}
// Argument 0: no component answers contacts; 1: every dynamic body has a listener.
BENCHMARK(BM_FixedStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Fast shots with continuous detection, fired low and high across the static field so that
// some hit posts and walls and most fly clear: the sweeps of a fight's bullets.
void BM_FastShots(benchmark::State& state) {
  HeadlessRuntime runtime{EngineOptions{}, 0.02f};
  Random rng(5);
  BuildStaticField(rng, 1000);
  struct Shot {
    Rigidbody* body;
    glm::vec3 start, velocity;
  };
  std::vector<Shot> shots;
  for (int i = 0; i < 60; ++i) {
    GameObject* go = CreateObject("Shot");
    const glm::vec3 p(rng.Range(-40.0f, 40.0f), rng.Range(0.5f, 4.0f), rng.Range(-40.0f, 40.0f));
    const float a = rng.Range(0.0f, 6.2831853f);
    go->transform().SetPosition(p);
    go->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.8f});
    Rigidbody* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(0.1f);
    rb->SetUseGravity(false);
    rb->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    shots.push_back({rb, p, glm::vec3(std::cos(a), 0.0f, std::sin(a)) * 60.0f});
  }
  runtime.RunFrame();
  int step = 0;
  for (auto _ : state) {
    if (step++ % 50 == 0) {  // fired again
      state.PauseTiming();
      for (const Shot& s : shots) {
        s.body->SetPosition(s.start);
        s.body->SetRotation(glm::quat(1, 0, 0, 0));
        s.body->SetVelocity(s.velocity);
        s.body->SetAngularVelocity({0, 0, 0});
      }
      state.ResumeTiming();
    }
    runtime.RunFrame();
  }
  state.counters["shots"] = static_cast<double>(shots.size());
}
BENCHMARK(BM_FastShots)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_OverlapSphere(benchmark::State& state) {
  HeadlessRuntime runtime{EngineOptions{}, 0.02f};
  Random rng(11);
  // 1,000 colliders: the static field plus a few bodies among them.
  BuildStaticField(rng, 900);
  for (int i = 0; i < 100; ++i) {
    GameObject* go = CreateObject("Unit");
    go->transform().SetPosition({rng.Range(-45.0f, 45.0f), 1.0f, rng.Range(-45.0f, 45.0f)});
    go->AddComponent<CapsuleCollider>();
    go->AddComponent<Rigidbody>()->SetIsKinematic(true);
  }
  runtime.RunFrame();
  std::vector<glm::vec3> centres;
  for (int i = 0; i < 10000; ++i)
    centres.emplace_back(rng.Range(-50.0f, 50.0f), rng.Range(0.0f, 3.0f), rng.Range(-50.0f, 50.0f));
  std::vector<Collider*> found;
  size_t hits = 0, queries = 0;
  for (auto _ : state) {
    for (const glm::vec3& c : centres) {
      hits += static_cast<size_t>(Physics::OverlapSphereNonAlloc(c, 5.0f, found));
      ++queries;
    }
    benchmark::DoNotOptimize(found.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(queries));
  state.counters["us_per_query"] =
      benchmark::Counter(static_cast<double>(queries) / 1e6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["hits_per_query"] = static_cast<double>(hits) / static_cast<double>(queries);
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OverlapSphereAllocating(benchmark::State& state) {
  HeadlessRuntime runtime{EngineOptions{}, 0.02f};
  Random rng(11);
  BuildStaticField(rng, 1000);
  runtime.RunFrame();
  std::vector<glm::vec3> centres;
  for (int i = 0; i < 10000; ++i)
    centres.emplace_back(rng.Range(-50.0f, 50.0f), rng.Range(0.0f, 3.0f), rng.Range(-50.0f, 50.0f));
  size_t queries = 0;
  for (auto _ : state) {
    for (const glm::vec3& c : centres) {
      auto found = Physics::OverlapSphere(c, 5.0f);
      benchmark::DoNotOptimize(found.data());
      ++queries;
    }
  }
  state.counters["us_per_query"] =
      benchmark::Counter(static_cast<double>(queries) / 1e6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OverlapSphereAllocating)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Raycast(benchmark::State& state) {
  HeadlessRuntime runtime{EngineOptions{}, 0.02f};
  Random rng(13);
  BuildStaticField(rng, 1000);
  runtime.RunFrame();
  std::vector<std::pair<glm::vec3, glm::vec3>> rays;
  for (int i = 0; i < 10000; ++i) {
    rays.emplace_back(glm::vec3(rng.Range(-50.0f, 50.0f), 1.0f, rng.Range(-50.0f, 50.0f)),
                      glm::vec3(rng.Range(-1.0f, 1.0f), -0.05f, rng.Range(-1.0f, 1.0f)));
  }
  size_t queries = 0;
  RaycastHit hit;
  for (auto _ : state) {
    for (const auto& [o, d] : rays) {
      benchmark::DoNotOptimize(Physics::Raycast(o, d, hit, 100.0f));
      ++queries;
    }
  }
  state.counters["us_per_query"] =
      benchmark::Counter(static_cast<double>(queries) / 1e6,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace kestrel::platform

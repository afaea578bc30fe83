// Speed of driven ground units. Run on one core, e.g. `taskset -c 0 bench_enemies`.
//
//   BM_DrivenVehicles: 50 tanks on their wheel colliders circling routes over a height field;
//     one engine frame of one 0.02 s fixed step per iteration: their AI, avoidance rays, torques,
//     anti-roll bars, wheel visuals and the physics step itself (goal: at most 0.5 ms a frame).
//   BM_SkidMark/N: one AddMark after N marks were laid (a minute of a busy fight lays a few
//     thousand); the cost must not grow with N.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "enemies/SkidmarkSystem.h"
#include "enemies/VehicleController.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/TerrainCollider.h"

namespace kestrel {
namespace {

using platform::GameObject;

void BuildGround() {
  auto field = std::make_shared<platform::HeightField>();
  field->samplesX = field->samplesZ = 129;
  field->size = glm::vec3(512, 0, 512);
  for (int j = 0; j < 129; ++j) {
    for (int i = 0; i < 129; ++i)
      field->heights.push_back(1.5f * std::sin(i * 0.2f) * std::cos(j * 0.15f));
  }
  GameObject* ground = platform::CreateObject("Ground");
  ground->transform().SetPosition({-256, 0, -256});
  ground->AddComponent<platform::TerrainCollider>()->SetHeightField(field);
}

void BuildTank(int n) {
  const float cx = (n % 10) * 45.0f - 200.0f, cz = (n / 10) * 45.0f - 100.0f;
  std::vector<platform::Handle<GameObject>> route;
  for (int k = 0; k < 8; ++k) {
    const float a = k * 0.785398f;
    GameObject* p = platform::CreateObject("Point");
    p->transform().SetPosition({cx + 15.0f * std::sin(a), 1.0f, cz + 15.0f * std::cos(a)});
    route.emplace_back(p);
  }
  GameObject* tank = platform::CreateObject("Tank");
  tank->transform().SetPosition({cx, 3.0f, cz});
  auto* box = tank->AddComponent<platform::BoxCollider>();
  box->SetSize({3, 1.2f, 5});
  box->SetCenter({0, 0.4f, 0});
  auto* car = tank->AddComponent<VehicleController>();
  car->controlMode = ControlMode::AI;
  car->loopWaypoints = true;
  const glm::vec3 spots[4] = {
      {-1.3f, -0.1f, 1.8f}, {1.3f, -0.1f, 1.8f}, {-1.3f, -0.1f, -1.8f}, {1.3f, -0.1f, -1.8f}};
  platform::Handle<GameObject>* models[4] = {&car->frontLeftMesh, &car->frontRightMesh,
                                             &car->rearLeftMesh, &car->rearRightMesh};
  for (int i = 0; i < 4; ++i) {
    GameObject* m = platform::CreateObject("Wheel", &tank->transform());
    m->transform().SetLocalPosition(spots[i]);
    *models[i] = m;
  }
  car->SetWaypoints(route);
}

void BM_DrivenVehicles(benchmark::State& state) {
  platform::SetLogEcho(false);
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  BuildGround();
  platform::CreateObject("Skids")->AddComponent<SkidmarkSystem>();
  for (int n = 0; n < 50; ++n) BuildTank(n);
  runtime.RunSeconds(3.0f);  // settled and under way
  for (auto _ : state) runtime.RunFrames(1);
  platform::SetLogEcho(true);
}
BENCHMARK(BM_DrivenVehicles)->Unit(benchmark::kMicrosecond);

void BM_SkidMark(benchmark::State& state) {
  platform::HeadlessRuntime runtime;
  auto* marks = platform::CreateObject("Skids")->AddComponent<SkidmarkSystem>();
  int32_t last = -1;
  float z = 0.0f;
  for (int64_t i = 0; i < state.range(0); ++i)
    last = marks->AddMark({0, 0, z += 0.1f}, {0, 1, 0}, 0.5f, (i % 50) == 0 ? -1 : last);
  for (auto _ : state) {
    last = marks->AddMark({0, 0, z += 0.1f}, {0, 1, 0}, 0.5f, last);
    benchmark::DoNotOptimize(last);
  }
}
BENCHMARK(BM_SkidMark)->Arg(1000)->Arg(100000)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace kestrel

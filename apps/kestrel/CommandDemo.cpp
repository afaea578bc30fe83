/*
 * Runs a small scene without a window for a given stretch of simulated time and prints how it
 * ended. RunDemo creates the runtime first, then a drone and a spawner, and RunSeconds drives both
 * components. The report combines the spawner's count with the scene's own object list.
 */
#include <chrono>
#include <cstdio>

#include "apps/kestrel/Commands.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Time.h"

namespace kestrel::app {

namespace {

using namespace kestrel::platform;

// A drone circling a point while targets appear on a timer and are shot down: enough to show
// the frame loop, routines, scheduled calls and destruction working together headless.
class Orbit : public Component {
 public:
  float radius = 30.0f;
  float speed = 0.5f;
  void Update() override {
    // Computed from total time rather than added up, so rounding errors don't build in; a lap
    // takes about 12.6 seconds.
    const float a = Time::time() * speed;
    transform().SetPosition({radius * std::cos(a), 40.0f, radius * std::sin(a)});
    transform().LookAt(glm::vec3(0.0f));
  }
};

class TargetSpawner : public Component {
 public:
  int spawned = 0;
  int destroyed = 0;
  void Start() override {
    // First call after 0.5 seconds, then one a second, so a 10 second run spawns about ten
    // targets.
    InvokeRepeating(
        "spawn", [this] { Spawn(); }, 0.5f, 1.0f);
  }
  void Spawn() {
    GameObject* t = CreateObject("Target " + std::to_string(++spawned));
    // The remainder cycles the targets through x = 4, 8, 12, 16 and 0.
    t->transform().SetPosition({float(spawned % 5) * 4.0f, 0.0f, 10.0f});
    // The removal is delayed by 2.5 seconds, so two or three targets are usually alive at once.
    Destroy(t, 2.5f);
    ++destroyed;
  }
};

}  // namespace

int RunDemo(const Args& args) {
  float seconds = 10.0f;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--seconds" && i + 1 < args.size()) {
      seconds = std::strtof(args[++i].c_str(), nullptr);
      // Text without a number parses as 0 and fails here, and the negated form also refuses NaN.
      if (!(seconds > 0.0f && seconds < 1e6f)) {
        std::fprintf(stderr, "kestrel demo: --seconds needs a positive number\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "kestrel demo: unknown option \"%s\"\n", args[i].c_str());
      return 2;
    }
  }
  HeadlessRuntime runtime;
  GameObject* drone = CreateObject("Drone");
  drone->AddComponent<Orbit>();
  auto* spawner = CreateObject("Spawner")->AddComponent<TargetSpawner>();
  const auto start = std::chrono::steady_clock::now();
  runtime.RunSeconds(seconds);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const glm::vec3 p = drone->transform().position();
  std::printf("kestrel demo: %.1f s simulated in %lld frames (%.3f s wall)\n",
              runtime.engine().unscaledTime(), static_cast<long long>(Time::frameCount()), wall);
  std::printf("  drone at (%.2f, %.2f, %.2f), heading %.1f degrees\n", p.x, p.y, p.z,
              drone->transform().eulerAngles().y);
  // The 2 stands for the drone and the spawner; it must change if more lasting objects are
  // created.
  std::printf("  targets spawned %d, still alive %zu\n", spawner->spawned,
              runtime.engine().activeScene().objects().size() - 2);
  return 0;
}

}  // namespace kestrel::app

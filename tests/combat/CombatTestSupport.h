/*
 * Supplies the fixtures that level tests share: a unit, unit templates, gun figures and a
 * call-logging mission counter. RegisterTestUnit puts the unit into the process-wide component
 * registry, and RegisterUnitTemplate then describes units that refer to it by the name "Enemy".
 * JoinWave copies the wave data into public fields for tests to read, and LeaveWithoutDying
 * reports back to the current LevelHandler, which must exist by then if the unit counts for its
 * wave.
 */
#pragma once

#include <string>
#include <vector>

#include "combat/CombatComponents.h"
#include "combat/LevelHandler.h"
#include "combat/MissionCounters.h"
#include "combat/WaveUnit.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "state/GameManager.h"
#include "state/GunTable.h"
#include "state/Infos.h"
#include "state/RecordingServices.h"

namespace kestrel::test {

// A stand-in unit for the level code's own tests: registered under the unit component's name
// so that templates describe it the same way; it records what the wave runner told it.
class TestUnit : public WaveUnit {
 public:
  std::string uiIcon;
  int32_t reward = 0;
  EnemyType enemyType = EnemyType::Soldier;
  int32_t waveId = -1;
  bool orginal = false;
  bool left = false;
  // Stays -1 until Awake runs, so a test can tell a unit that never woke from one made in frame 0.
  int64_t createdFrame = -1;
  std::vector<platform::Handle<platform::GameObject>> pathPoints;
  platform::Handle<platform::GameObject> startShooting;
  std::vector<EnemyItem> followUps;
  platform::Handle<platform::GameObject> arrow;

  void Awake() override { createdFrame = platform::Time::frameCount(); }
  void JoinWave(const EnemyItem& item, bool isOrginal, int32_t waveid,
                platform::Handle<platform::GameObject> arrowHandle) override {
    waveId = waveid;
    orginal = isOrginal;
    // An item without a path is accepted and leaves pathPoints empty; otherwise the path's
    // children are taken in child order, which is the order of the points.
    if (platform::GameObject* p = item.Path.Get()) {
      for (platform::Transform* c : p->transform().children())
        pathPoints.emplace_back(&c->gameObject());
    }
    startShooting = item.StartShootingPostion;
    followUps = item.Secend;
    arrow = arrowHandle;
  }
  void LeaveWithoutDying() override {
    // The flag makes a second call do nothing, so one unit can't be taken off its wave twice.
    // Units with orginal false set the flag too but don't touch the wave's count.
    if (left)
      return;
    left = true;
    if (orginal)
      LevelHandler::instance()->RemoveFromWave(waveId);
  }
  EnemyType unitType() const override { return enemyType; }
};

inline void RegisterTestUnit() {
  auto& registry = platform::ComponentRegistry::Instance();
  // The registry outlives a single test, so later fixtures find the name taken and skip this step.
  // RegisterCombatComponents still runs on each call.
  if (registry.Find("Enemy") == nullptr) {
    registry.Register<TestUnit>("Enemy")
        .Field("uiIcon", &TestUnit::uiIcon)
        .Field("reward", &TestUnit::reward)
        .Enum("enemyType", &TestUnit::enemyType,
              {{"Soldier", EnemyType::Soldier},
               {"Tank01", EnemyType::Tank01},
               {"TruckFuel", EnemyType::TruckFuel}});
  }
  RegisterCombatComponents();
}

inline void RegisterUnitTemplate(const std::string& name, const std::string& icon, int reward,
                                 const std::string& type) {
  platform::ObjectRecipe root;
  root.name = name;
  root.tag = "Enemy";
  platform::ComponentRecipe c;
  c.type = "Enemy";
  // The keys must match the field names given in RegisterTestUnit, and type must be one of its
  // three enum names, such as "Tank01".
  c.fields = {{"uiIcon", icon}, {"reward", reward}, {"enemyType", type}};
  root.components.push_back(c);
  platform::TemplateLibrary::Instance().Register(platform::ObjectTemplate(name, root));
}

// Guns of the worked examples: 100 rounds and 20 damage for the small gun, 10 rockets, 3 heavy.
inline GunTable TestGuns() {
  GunTable t;
  t.small = {100, 200, 10, 20, 100, 2, 15, 150};
  t.medium = {10, 1000, 60, 2, 400, 8, 15, 40};
  t.large = {3, 3000, 250, 1, 1000, 30, 10, 12};
  return t;
}

// Records what the level outcome writes into the mission counters.
class FakeMissionCounters : public MissionCounters {
 public:
  // Constructing the object is enough to route counter calls here, since it installs itself.
  FakeMissionCounters() { Install(this); }
  std::vector<std::string> calls;
  void SetM01() override { calls.push_back("SetM01"); }
  void Set(std::string_view id, int32_t value) override {
    calls.push_back(std::string(id) + "=" + std::to_string(value));
  }
  void UpdateActiveMissionValues() override { calls.push_back("UpdateActiveMissionValues"); }
  // Compares the whole recorded text, so a Set call is counted as id=value: Set("M05", 3) is found
  // by "M05=3", not by "M05".
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call ? 1 : 0;
    return n;
  }
};

}  // namespace kestrel::test

/*
 * Ties the combat components to authored JSON, so that templates can name them and set their
 * fields. Plain members are bound by pointer; the level's waves and the mover's waypoints are
 * nested lists, so each gets a binding of its own made of three functions. The check returns the
 * first problem as text, the apply fills the component from the JSON, and templateRefs lists the
 * template names the value mentions. The apply functions convert members without testing their
 * types, so they need a value that their check has accepted. Registration is guarded to happen
 * once, and a later call only sets the layer names again.
 */
#include "combat/CombatComponents.h"

#include "combat/CombatEffects.h"
#include "combat/CombatLayers.h"
#include "combat/DamageBalance.h"
#include "combat/FriendlyCollider.h"
#include "combat/FriendlyHandler.h"
#include "combat/GameSceneHandler.h"
#include "combat/HpBar.h"
#include "combat/LevelHandler.h"
#include "combat/OffScreenArrow.h"
#include "combat/PlayerMovement.h"
#include "combat/PoolManager.h"
#include "combat/WorldSpaceToCanvas.h"
#include "platform/camera/Camera.h"
#include "platform/present/ParticleEffect.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kestrel {

using platform::FieldBinding;
using platform::InstantiationContext;
using platform::Json;

namespace {

// Waves and items as a level controller template holds them: items name their path and
// shooting point by object paths inside the template ("Paths/road", "Paths/road/3").
std::string CheckItem(const Json& j, int depth) {
  if (!j.is_object())
    return "expected an object";
  // Each member is tested with contains() before it is indexed, because operator[] on a const Json
  // must not be given a missing key.
  if (!j.contains("Obj") || !j["Obj"].is_string())
    return "an item needs \"Obj\", a template name";
  // These may be left out, but a member that is present must have the right type, so an explicit
  // null is refused as well.
  for (const char* key : {"Path", "StartShootingPostion", "Id"}) {
    if (j.contains(key) && !j[key].is_string())
      return std::string("\"") + key + "\" must be a string";
  }
  if (j.contains("StartTime") && !j["StartTime"].is_number())
    return "\"StartTime\" must be a number";
  // A number written with a fraction is not an integer here: 10 passes, 10.0 does not. StartTime
  // above takes either form.
  if (j.contains("HP") && !j["HP"].is_number_integer())
    return "\"HP\" must be an integer";
  // Bounds the recursion. A wave's own items are depth 0, so items at depths 0 to 4 may carry
  // "Secend"; one at depth 5 may exist, but is refused if it has the member at all, even as an
  // empty list. ReadItem and CollectItemRefs recurse without a limit of their own.
  if (j.contains("Secend")) {
    if (!j["Secend"].is_array() || depth > 4)
      return "\"Secend\" must be a list of items";
    for (const Json& e : j["Secend"]) {
      std::string problem = CheckItem(e, depth + 1);
      // Each level puts its own prefix in front, so the text shows how deep the fault lies. An
      // item without "Obj" inside a "Secend" of the third wave is reported as: [2]: Secend: an
      // item needs "Obj", a template name.
      if (!problem.empty())
        return "Secend: " + problem;
    }
  }
  return "";
}

std::string CheckWaves(const Json& j) {
  if (!j.is_array())
    return "expected a list of waves";
  // Stops at the first problem found. An empty list passes, and so does a wave that is an empty
  // object, since each of its members is optional.
  for (size_t w = 0; w < j.size(); ++w) {
    const Json& wave = j[w];
    const std::string at = "[" + std::to_string(w) + "]: ";
    if (!wave.is_object())
      return at + "expected an object";
    for (const char* key : {"id", "comeSoonerId", "CheckId"}) {
      if (wave.contains(key) && !wave[key].is_number_integer())
        return at + "\"" + key + "\" must be an integer";
    }
    // -1 is CheckId's "no wave", so a wave's own id is 0 or more.
    if (wave.contains("id") && wave["id"].is_number_integer() &&
        !platform::CheckInt(wave["id"], {0, INT32_MAX}).empty())
      return at + "\"id\" must be an integer from 0 to " + std::to_string(INT32_MAX);
    if (wave.contains("time_") && !wave["time_"].is_number())
      return at + "\"time_\" must be a number";
    for (const char* key : {"comeSooner", "checkLastWave"}) {
      if (wave.contains(key) && !wave[key].is_boolean())
        return at + "\"" + key + "\" must be true or false";
    }
    if (wave.contains("enemyItems")) {
      if (!wave["enemyItems"].is_array())
        return at + "\"enemyItems\" must be a list";
      for (const Json& item : wave["enemyItems"]) {
        std::string problem = CheckItem(item, 0);
        if (!problem.empty())
          return at + problem;
      }
    }
  }
  return "";
}

EnemyItem ReadItem(const Json& j, const InstantiationContext& ctx) {
  EnemyItem item;
  // The template is kept by name, while the two paths below are resolved through ctx to objects of
  // the instance being built. That is why items are read during instantiation and not while the
  // content is checked.
  item.Obj = {j.value("Obj", std::string())};
  item.Id = j.value("Id", std::string());
  // value() uses the default only when the member is missing; one of the wrong type makes it
  // throw. CheckItem has to refuse such types first.
  item.HP = j.value("HP", 0);
  item.StartTime = j.value("StartTime", 0.0f);
  item.Path = ctx.ResolvePath(j.value("Path", std::string()));
  item.StartShootingPostion = ctx.ResolvePath(j.value("StartShootingPostion", std::string()));
  if (auto it = j.find("Secend"); it != j.end()) {
    for (const Json& e : *it) item.Secend.push_back(ReadItem(e, ctx));
  }
  return item;
}

void CollectItemRefs(const Json& item, std::vector<std::string>& out) {
  // Tests types itself instead of relying on CheckItem, so a malformed item adds nothing and does
  // not throw. Names come out parent first and repeats are kept: item A with a "Secend" of B and A
  // gives A, B, A.
  if (item.contains("Obj") && item["Obj"].is_string())
    out.push_back(item["Obj"].get<std::string>());
  if (item.contains("Secend") && item["Secend"].is_array()) {
    for (const Json& e : item["Secend"]) CollectItemRefs(e, out);
  }
}

FieldBinding EnemyWavesField() {
  FieldBinding b;
  b.name = "enemyWaves";
  b.typeName = "list of waves";
  b.check = CheckWaves;
  b.apply = [](platform::Component& c, const Json& j, const InstantiationContext& ctx) {
    // The cast is unchecked, so this binding may only be registered on LevelHandler.
    auto& level = static_cast<LevelHandler&>(c);
    // The authored list replaces what the component held; without this, applying the field again
    // would append the waves a second time.
    level.enemyWaves.clear();
    for (const Json& w : j) {
      EnemyWave wave;
      wave.id = w.value("id", 0);
      wave.time_ = w.value("time_", 0.0f);
      wave.comeSooner = w.value("comeSooner", false);
      wave.comeSoonerId = w.value("comeSoonerId", 0);
      wave.checkLastWave = w.value("checkLastWave", false);
      // The default differs from that of the other ids: 0 is a valid wave id, so a missing CheckId
      // must not read as 0.
      wave.CheckId = w.value("CheckId", -1);
      if (auto it = w.find("enemyItems"); it != w.end()) {
        for (const Json& item : *it) wave.enemyItems.push_back(ReadItem(item, ctx));
      }
      level.enemyWaves.push_back(std::move(wave));
    }
  };
  b.templateRefs = [](const Json& j) {
    std::vector<std::string> refs;
    // Returns no names for a value that is not a list, and the loop passes over malformed waves.
    // Reporting them is left to CheckWaves.
    if (!j.is_array())
      return refs;
    for (const Json& w : j) {
      if (w.is_object() && w.contains("enemyItems") && w["enemyItems"].is_array()) {
        for (const Json& item : w["enemyItems"]) CollectItemRefs(item, refs);
      }
    }
    return refs;
  };
  return b;
}

FieldBinding WaypointsField() {
  FieldBinding b;
  b.name = "waypoints";
  b.typeName = "list of waypoints";
  b.check = [](const Json& j) -> std::string {
    if (!j.is_array())
      return "expected a list of {\"path\": object path, \"id\": [wave ids]}";
    for (const Json& e : j) {
      // The path is the one required member, which lets apply index e["path"] without testing for
      // it.
      if (!e.is_object() || !e.contains("path") || !e["path"].is_string())
        return "each waypoint needs \"path\", an object path";
      if (e.contains("id")) {
        if (!e["id"].is_array())
          return "\"id\" must be a list of wave ids";
        for (const Json& id : e["id"]) {
          if (!id.is_number_integer())
            return "\"id\" must be a list of wave ids";
        }
      }
    }
    return "";
  };
  b.apply = [](platform::Component& c, const Json& j, const InstantiationContext& ctx) {
    // As with the waves, the cast holds only while this binding is registered on PlayerMovement,
    // and the list is replaced as a whole.
    auto& mover = static_cast<PlayerMovement&>(c);
    mover.waypoints.clear();
    for (const Json& e : j) {
      PlayerPath wp;
      wp.path = ctx.ResolvePath(e["path"].get<std::string>());
      // A waypoint without "id" keeps an empty id list, the same result as an authored empty list.
      if (e.contains("id")) {
        for (const Json& id : e["id"]) wp.id.push_back(id.get<int32_t>());
      }
      mover.waypoints.push_back(std::move(wp));
    }
  };
  // Waypoints hold object paths and wave ids, so there are no template names to report.
  b.templateRefs = [](const Json&) { return std::vector<std::string>{}; };
  return b;
}

}  // namespace

void RegisterCombatComponents() {
  // Content names layers as well as numbering them; the names come with the components.
  NameCombatLayers();
  auto& registry = platform::ComponentRegistry::Instance();
  // LevelHandler stands for the whole set: once it is found, everything below is skipped.
  // Registering it from somewhere else first would therefore leave the other combat components
  // unregistered.
  if (registry.Find("LevelHandler") != nullptr)
    return;
  // The strings are the names content uses, so changing one breaks the templates that set it,
  // while a C++ member can be renamed freely. Some are repeated in the range table of
  // GameContent.cpp, such as LevelHandler's cameraPathMoveSpeed with 0 to 1000; a name changed
  // only here would no longer match its row, and its range would go unchecked.
  registry.Register<LevelHandler>("LevelHandler")
      .Field("setFormula", &LevelHandler::setFormula)
      .Field("maxD", &LevelHandler::maxD)
      .Field("faA", &LevelHandler::faA)
      .Field("faB", &LevelHandler::faB)
      .Field("finD", &LevelHandler::finD)
      .Field("minHP", &LevelHandler::minHP)
      .Field("setFormula2", &LevelHandler::setFormula2)
      .Field("maxD2", &LevelHandler::maxD2)
      .Field("faA2", &LevelHandler::faA2)
      .Field("faB2", &LevelHandler::faB2)
      .Field("finD2", &LevelHandler::finD2)
      .Field("minHP2", &LevelHandler::minHP2)
      .Field("roSetFormula", &LevelHandler::roSetFormula)
      .Field("roLeMaxD", &LevelHandler::roLeMaxD)
      .Field("miSetFormula", &LevelHandler::miSetFormula)
      .Field("miLeMaxD", &LevelHandler::miLeMaxD)
      .Field("GameManagerTemplate", &LevelHandler::GameManagerTemplate)
      .Custom(EnemyWavesField())
      .Field("cameraPathMoveSpeed", &LevelHandler::cameraPathMoveSpeed)
      .Field("cameraPath", &LevelHandler::cameraPath)
      .Field("friendlyZone", &LevelHandler::friendlyZone)
      .Field("hpBarTemplate", &LevelHandler::hpBarTemplate)
      .Field("enemyArrow", &LevelHandler::enemyArrow)
      .Field("friendlyArrow", &LevelHandler::friendlyArrow)
      .Field("firstKillEventToken", &LevelHandler::firstKillEventToken)
      .Field("firstGameEndEventToken", &LevelHandler::firstGameEndEventToken);
  registry.Register<GameSceneHandler>("GameSceneHandler")
      .Field("standaloneLevel", &GameSceneHandler::standaloneLevel);
  registry.Register<PoolManager>("PoolManager").Field("poolRoot", &PoolManager::poolRoot);
  registry.Register<HpBar>("HpBar")
      .Field("target", &HpBar::target)
      .Field("offset_x", &HpBar::offset_x)
      .Field("offset_y", &HpBar::offset_y)
      .Field("offset_z", &HpBar::offset_z)
      .Field("bar", &HpBar::bar);
  registry.Register<OffScreenArrow>("OffScreenArrow")
      .Field("target", &OffScreenArrow::target)
      .Field("arrowRoot", &OffScreenArrow::arrowRoot)
      .Field("arrowImage", &OffScreenArrow::arrowImage)
      .Field("hideRadius", &OffScreenArrow::hideRadius)
      .Field("arrowRadiusMin", &OffScreenArrow::arrowRadiusMin)
      .Field("arrowRadiusTelorance", &OffScreenArrow::arrowRadiusTelorance);
  registry.Register<WorldSpaceToCanvas>("WorldSpaceToCanvas")
      .Field("targetTransform", &WorldSpaceToCanvas::targetTransform)
      .Field("offset_x", &WorldSpaceToCanvas::offset_x)
      .Field("offset_y", &WorldSpaceToCanvas::offset_y)
      .Field("offset_z", &WorldSpaceToCanvas::offset_z);
  registry.Register<FriendlyHandler>("FriendlyHandler")
      .Field("FriendlySoldier", &FriendlyHandler::FriendlySoldier)
      .Field("KilledExplosion", &FriendlyHandler::KilledExplosion);
  // Has no authored fields, but is still registered so that a template can place it by name.
  registry.Register<FriendlyCollider>("FriendlyCollider");
  registry.Register<PlayerMovement>("PlayerMovement")
      .Custom(WaypointsField())
      .Field("moveSpeed", &PlayerMovement::moveSpeed)
      .Field("rotationSpeed", &PlayerMovement::rotationSpeed)
      .Field("arrivalDistance", &PlayerMovement::arrivalDistance);
  registry.Register<DestroyMe>("DestroyMe");
  registry.Register<DestroyExplosion>("DestroyExplosion")
      .Field("FinalExplosion", &DestroyExplosion::FinalExplosion)
      .Field("timer", &DestroyExplosion::timer);
  // sndIndex is public too, but is not bound, so content cannot set it.
  registry.Register<FxRandomActivator>("FxRandomActivator")
      .Field("Obj", &FxRandomActivator::Obj)
      .Field("timer", &FxRandomActivator::timer)
      .Field("destroy", &FxRandomActivator::destroy)
      .Field("deactive", &FxRandomActivator::deactive);
  registry.Register<bulletEffectManager>("bulletEffectManager");
  registry.Register<HeliRotation>("HeliRotation");
  // The range table accepts -100000 to 100000 for spinSpeed, so a negative value is valid content.
  registry.Register<RadarSpinner>("RadarSpinner").Field("spinSpeed", &RadarSpinner::spinSpeed);
  registry.Register<SimpleDecalSpawner>("SimpleDecalSpawner")
      .Field("decalTemplate", &SimpleDecalSpawner::decalTemplate)
      .Field("spawnDelay", &SimpleDecalSpawner::spawnDelay);
  registry.Register<LevelPreviewSource>("LevelPreviewSource");
  // uD and p are left out because they hold the computed result and divisor, not authored input.
  registry.Register<DamageBalance>("DamageBalance")
      .Field("setFormula", &DamageBalance::setFormula)
      .Field("maxD", &DamageBalance::maxD)
      .Field("d", &DamageBalance::d)
      .Field("faA", &DamageBalance::faA)
      .Field("faB", &DamageBalance::faB)
      .Field("finD", &DamageBalance::finD)
      .Field("minHP", &DamageBalance::minHP);
  // Only the hit points are authored; the rb handle is not bound, so a template cannot fill it in.
  registry.Register<enemyTest>("enemyTest").Field("hp", &enemyTest::hp);
}

}  // namespace kestrel

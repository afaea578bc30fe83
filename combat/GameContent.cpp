#include "combat/GameContent.h"

#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "combat/LevelContent.h"
#include "platform/base/ContentFile.h"
#include "platform/base/ContentNode.h"
#include "platform/base/ContentReader.h"
#include "platform/base/JsonLocator.h"
#include "platform/base/TextFormat.h"
#include "platform/core/TemplateLibrary.h"
#include "state/GunTable.h"

namespace kestrel {

using platform::Json;

namespace {

// The bounds of authored template numbers that the game's arithmetic cannot survive outside of:
// a unit with hit points below 1 is never killed, a speed of 1e30 puts it out of the world in a
// frame, a fire interval of 0 fires every frame, a timer of a million seconds never ends.
struct FieldRange {
  std::string_view component;
  std::string_view field;
  float min;
  float max;
};

constexpr float kBig = 1000000.0f;
constexpr float kHour = 3600.0f;
constexpr FieldRange kFieldRanges[] = {
    {"Enemy", "hp", 1, kBig},
    {"Enemy", "reward", 0, kBig},
    {"Enemy", "damage", 0, kBig},
    {"Enemy", "moveSpeed", 0, 1000},
    {"Enemy", "rotationSpeed", 0, kBig},
    {"Enemy", "bulletShootingRateTime", 0.01f, kHour},
    {"Enemy", "shootTriggerDistance", 0, 10000},
    {"Enemy", "arriveDistance", 0.001f, 1000},
    {"Enemy", "bulletSpeed", 0, kBig},
    {"Enemy", "firstDelayTime", 0, kHour},
    {"HelicopterBullet", "damage", 0, kBig},
    {"BulletHandler", "radius", 0, 10000},
    {"BulletHandler", "explosionForce", 0, kBig},
    {"DroneWeaponsController", "bulletSpeed", 0.01f, kBig},
    {"DroneWeaponsController", "missileSpeed", 0.01f, kBig},
    {"DroneWeaponsController", "hellFireSpeed", 0.01f, kBig},
    {"DroneWeaponsController", "flightLifeTime", 0, kHour},
    {"DestroyedObj", "timerDestroy", 0, kHour},
    {"DestroyExplosion", "timer", 0, kHour},
    {"ParticleEffect", "duration", 0, kHour},
    {"SSMS", "ascentDuration", 0, kHour},
    {"SSMS", "ascentSpeed", 0, kBig},
    {"SSMS", "seekingSpeed", 0, kBig},
    {"Rigidbody", "mass", 0.001f, kBig},
    {"SphereCollider", "radius", 0, 100000},
    {"BoxCollider", "size", 0, 100000},
    {"LevelHandler", "cameraPathMoveSpeed", 0, 1000},
    {"DestroyedObj", "explosionForce", 0, kBig},
    {"DestroyedObj", "rediuse", 0, 10000},
    {"FireLaserControl", "explosionForce", 0, kBig},
    {"SimpleDecalSpawner", "spawnDelay", 0, kHour},
    {"RadarSpinner", "spinSpeed", -100000, 100000},
    {"HpBar", "offset_y", -10000, 10000},
    // Air support: a negative drag speeds a helicopter up for ever, a lifetime of 1e30 keeps
    // every bullet or strike in the world, a fly speed of 0 never finishes the strike's path.
    {"HelicopterPlayerController", "horizontalDrag", 0, 1000},
    {"HelicopterPlayerController", "verticalDrag", 0, 1000},
    {"HelicopterPlayerController", "thrustForce", 0, kBig},
    {"HelicopterPlayerController", "verticalForce", 0, kBig},
    {"HelicopterPlayerController", "boostMultiplier", 0, 1000},
    {"HelicopterCombat", "bulletLifetime", 0, kHour},
    {"HelicopterCombat", "combatDuration", 0, kHour},
    {"HelicopterCombat", "aiVerticalModeTime", 0, kHour},
    {"HelicopterCombat", "timePerTarget", 0, kHour},
    {"HelicopterCombat", "aiMoveSpeed", 0, kBig},
    {"HelicopterCombat", "aiFlightHeight", -10000, 10000},
    {"AirCraftController", "flySpeed", 0.01f, kBig},
    {"AirCraftController", "bulletSpacing", 0, kHour},
    {"AirCraftController", "bulletLifetime", 0, kHour},
    {"AirCraftController", "flightAltitude", -10000, 10000},
    {"SuperWeaponMissile", "effectLifetime", 0, kHour},
    {"SendHelicopterDamage", "effectLifetime", 0, kHour},
    // Effects and screens: an emission rate or trail time out of scale fills memory with
    // particles or trail points, a negative size or font draws nothing.
    {"ParticleEffect", "startLifetime", 0, kHour},
    {"ParticleEffect", "startSize", 0, 10000},
    {"ParticleEffect", "startSpeed", -kBig, kBig},
    {"ParticleEffect", "emissionRate", 0, 100000},
    {"TrailRenderer", "time", 0, kHour},
    {"TrailRenderer", "startWidth", 0, 10000},
    {"TrailRenderer", "endWidth", 0, 10000},
    {"ScreenEffect", "duration", 0, kHour},
    {"LoadingSceneCanvas", "duration", 0, kHour},
    {"Image", "fillAmount", 0, 1},
    {"Canvas", "matchWidthOrHeight", 0, 1},
    {"Text", "fontSize", 1, 1000},
    {"Image", "fillOrigin", 0, 3},
    // Driven vehicles: a reach distance below 0 is never reached, so the truck circles its
    // waypoint for ever; torques and speeds out of scale throw it out of the world.
    {"VehicleController", "waypointReachDistance", 0.01f, 1000},
    {"VehicleController", "maxMotorTorque", 0, kBig},
    {"VehicleController", "aiTargetSpeed", 0, 1000},
    {"FxRandomActivator", "timer", 0, kHour},
    {"SuperWeaponMissile", "speed", 0.01f, kBig},
    // The conversation's slides: a negative speed never brings a portrait on screen.
    {"DialogueManager", "leftEntranceSettings.moveSpeed", 0.01f, 100000},
    {"DialogueManager", "rightEntranceSettings.moveSpeed", 0.01f, 100000},
    {"DialogueManager", "dialogueBoxEntranceSettings.moveSpeed", 0.01f, 100000},
    {"DialogueManager", "defaultTypingSpeed", 0, 100000},
    {"DialogueManager", "exitDelay", 0, kHour},
};

// `fields` at a dotted `path` ("settings.moveSpeed" names a member of an object field), or
// nothing when a step is missing.
std::optional<platform::ContentNode> FieldAt(const platform::ContentNode& fields,
                                             std::string_view path) {
  platform::ContentNode node = fields;
  for (;;) {
    const size_t dot = path.find('.');
    const std::string_view key = path.substr(0, dot);
    if (!node.IsObject() || !node.Has(key))
      return std::nullopt;
    node = node[key];
    if (dot == std::string_view::npos)
      return node;
    path.remove_prefix(dot + 1);
  }
}

std::string NumberText(float v) {
  return platform::FloatToJson(v).dump();
}

void CheckNodeRanges(const platform::ContentNode& node, int depth) {
  if (depth > 64 || !node.IsObject())
    return;
  for (const platform::ContentNode& c : node["components"].Elements()) {
    const std::optional<std::string> type =
        c.IsObject() && c["type"].present() && c["type"].json().is_string()
            ? std::optional<std::string>(c["type"].json().get<std::string>())
            : std::nullopt;
    const platform::ContentNode fields = c["fields"];
    if (!type || !fields.IsObject())
      continue;
    for (const FieldRange& r : kFieldRanges) {
      if (r.component != *type)
        continue;
      const std::optional<platform::ContentNode> at = FieldAt(fields, r.field);
      if (!at)
        continue;
      const platform::ContentNode& value = *at;
      // Type faults are the template reader's to report; only numbers of the wrong size here.
      std::vector<float> numbers;
      if (value.json().is_number()) {
        numbers.push_back(value.json().get<float>());
      } else if (value.json().is_array()) {
        for (const Json& e : value.json()) {
          if (e.is_number())
            numbers.push_back(e.get<float>());
        }
      }
      for (float v : numbers) {
        if (std::isfinite(v) && (v < r.min || v > r.max)) {
          value.Error("expected " + std::string(value.json().is_array() ? "numbers" : "a number") +
                      " from " + NumberText(r.min) + " to " + NumberText(r.max) + " (got " +
                      value.json().dump() + ")");
          break;
        }
      }
    }
  }
  for (const platform::ContentNode& child : node["children"].Elements())
    CheckNodeRanges(child, depth + 1);
}

}  // namespace

std::set<std::string, std::less<>> CheckTemplateRanges(const std::filesystem::path& folder,
                                                       platform::ContentErrors& errors) {
  std::set<std::string, std::less<>> refused;
  platform::Result<std::vector<std::filesystem::path>> files =
      platform::ListContentFiles(folder, ".json");
  if (!files)
    return refused;  // the template reader reports a missing folder
  for (const std::filesystem::path& file : *files) {
    platform::Result<std::string> text = platform::ReadContentFile(file);
    if (!text)
      continue;
    platform::ContentErrors ignored;
    platform::ContentReader syntax(file.string(), ignored, *text);
    const std::optional<Json> document = syntax.Parse();
    if (!document)
      continue;  // reported by the template reader
    platform::ContentReader reader(file.string(), errors, std::move(*text));
    for (const platform::ContentNode& t : reader.Root(*document)["templates"].Elements()) {
      if (!t.IsObject() || !t["name"].present() || !t["name"].json().is_string())
        continue;
      const std::string name = t["name"].json().get<std::string>();
      const size_t before = reader.errorCount();
      CheckNodeRanges(t, 0);
      // Refused here, or already by the template reader (authored but not registered).
      if (reader.errorCount() != before || !platform::TemplateLibrary::Instance().Contains(name))
        refused.insert(name);
    }
  }
  return refused;
}

platform::ContentErrors LoadGameContent(const std::filesystem::path& contentFolder) {
  platform::ContentErrors errors =
      platform::TemplateLibrary::Instance().LoadFolder(contentFolder / "templates");
  const std::set<std::string, std::less<>> refused =
      CheckTemplateRanges(contentFolder / "templates", errors);
  platform::Status guns = GunTable::LoadCurrent(contentFolder);
  if (!guns) {
    // One problem per line, each "file: $.member: what" (or "file: what"); the member is
    // placed in the file's text so the message carries its line and column.
    const platform::Result<std::string> source =
        platform::ReadContentFile(contentFolder / GunTable::kFileName);
    for (const std::string& line : platform::Split(guns.error().message, '\n')) {
      const std::string text(platform::Trim(line));
      if (text.empty())
        continue;
      const auto colon = text.find(": ");
      if (colon == std::string::npos) {
        errors.push_back({std::string(GunTable::kFileName), "", text});
        continue;
      }
      platform::ContentError e{text.substr(0, colon), "", text.substr(colon + 2)};
      if (e.message.rfind("$.", 0) == 0) {
        const auto end = e.message.find(": ");
        if (end != std::string::npos) {
          e.jsonPath = e.message.substr(2, end - 2);
          e.message = e.message.substr(end + 2);
          if (source) {
            if (auto at = platform::LocateJsonPath(*source, e.jsonPath)) {
              e.line = at->line;
              e.column = at->column;
            }
          }
        }
      }
      errors.push_back(std::move(e));
    }
  }
  for (auto& e : LevelContent::Current().Load(contentFolder, refused))
    errors.push_back(std::move(e));
  return errors;
}

// A reference check names a template as `template "Soldier".components[0]...`; the file's own
// path ("templates[0].components[0]...") can be placed at a line and column.
namespace {

void PlaceInTemplateFile(platform::ContentError& e) {
  const std::string head = "template \"";
  if (e.line != 0 || e.jsonPath.rfind(head, 0) != 0)
    return;
  const size_t close = e.jsonPath.find('"', head.size());
  if (close == std::string::npos)
    return;
  const std::string name = e.jsonPath.substr(head.size(), close - head.size());
  const platform::Result<std::string> text = platform::ReadContentFile(e.file);
  if (!text)
    return;
  const platform::Result<Json> doc = platform::ParseJson(*text, e.file);
  if (!doc || !doc->is_object() || !doc->contains("templates") || !(*doc)["templates"].is_array())
    return;
  const Json& list = (*doc)["templates"];
  for (size_t i = 0; i < list.size(); ++i) {
    // A damaged neighbour (a name that is not a string) must not stop the search.
    const Json& entry = list[i];
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string() &&
        entry["name"].get_ref<const std::string&>() == name) {
      e.jsonPath = "templates[" + std::to_string(i) + "]" + e.jsonPath.substr(close + 1);
      if (auto at = platform::LocateJsonPath(*text, e.jsonPath)) {
        e.line = at->line;
        e.column = at->column;
      }
      return;
    }
  }
}

// The problems as a designer should read them: each once (the reference check runs after every
// template folder), none that only repeat that a refused template is missing, and each placed
// in its file where that can be done.
}  // namespace

platform::ContentErrors TidyContentErrors(platform::ContentErrors errors) {
  const auto& refused = LevelContent::Current().refusedTemplates();
  platform::ContentErrors out;
  std::set<std::string> seen;
  for (platform::ContentError& e : errors) {
    const std::string missing = "no template is named \"";
    if (e.message.rfind(missing, 0) == 0 && e.message.size() > missing.size() + 1 &&
        refused.count(e.message.substr(missing.size(), e.message.size() - missing.size() - 1)))
      continue;
    // Placed first: the same problem can arrive once by template name and once by file path.
    PlaceInTemplateFile(e);
    if (!seen.insert(e.file + "\n" + e.jsonPath + "\n" + e.message).second)
      continue;
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace kestrel

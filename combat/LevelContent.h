#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "combat/LevelRecords.h"
#include "platform/base/ContentReader.h"
#include "platform/core/ContentError.h"
#include "platform/core/ObjectTemplate.h"

namespace kestrel {

class GameManager;

// The authored levels: the level list (content/levels/levels.json: numbers, names, previews,
// missions and the file of each level) and one file per level with its map, friendly unit,
// camera path, paths, waves and damage balance. Each level file becomes a level controller
// template in the template library; a level with any problem is refused, and the reason is
// kept so that starting it logs the same lines.
//
// A level file:
//
//   { "level": 3, "map": "MapValley",              map template
//     "controller": "LevelController",             optional; its LevelHandler gives the defaults
//     "friendly": { "template": "Friendly", "position": [0, 0, 0] },
//     "cameraPath": [[x, y, z], ...], "cameraPathMoveSpeed": 1,
//     "balance": { "setFormula": true, "maxD": 60, "faA": 0.02, ... },
//     "paths": { "road": [[x, y, z], ...] },       waypoints in order; units start at the first
//     "points": { "gate": [x, y, z] },             extra shooting points
//     "enemyWaves": [ { "id": 1, "time_": 0, "comeSooner": false, "comeSoonerId": 0,
//                       "checkLastWave": false, "CheckId": -1,
//                       "enemyItems": [ { "Obj": "Soldier", "Id": "s1", "HP": 100,
//                                         "StartTime": 0, "Path": "road",
//                                         "StartShootingPostion": "road/3",   or "gate"
//                                         "Secend": [ follow-up items, same shape ] } ] } ] }
//
// A path walker starts its attack on reaching its shooting point, so that point is normally
// one of its own path's points ("road/3", zero-based). A kind that blows itself up there (fuel
// truck, torpedo) must arrive outside the friendly unit's trigger zone; a warning says when it
// does not. content/README.md explains every key.
class LevelContent {
 public:
  static constexpr std::string_view kListFile = "levels.json";

  static LevelContent& Current();

  // Reads `<contentFolder>/levels`. Unit, map and controller templates must already be in the
  // template library: level files are checked against it.
  // A level that creates one of `refusedTemplates` (templates whose problems were reported
  // where they are authored) is refused too, without a message of its own.
  platform::ContentErrors Load(const std::filesystem::path& contentFolder,
                               const std::set<std::string, std::less<>>& refusedTemplates = {});
  void Clear();

  // GameManager.levels and the combat scene's level table, index = level number - 1.
  const std::vector<std::shared_ptr<LevelDetaile>>& levels() const { return levels_; }
  const std::vector<LevelDetalis>& table() const { return table_; }
  // The problems that made a level refused, one per line; empty when it loaded.
  std::string RefusalOf(int32_t levelNumber) const;
  // Authoring that loads and plays but most likely does not do what was meant.
  const platform::ContentErrors& warnings() const { return warnings_; }
  // The templates given as refused to the last Load.
  const std::set<std::string, std::less<>>& refusedTemplates() const { return refused_; }

  // Gives the game manager its own copy of the level list (missions carry run-time progress)
  // and sets maxLvl to the number of levels.
  void ApplyTo(GameManager& manager) const;

 private:
  std::vector<std::shared_ptr<LevelDetaile>> levels_;
  std::vector<LevelDetalis> table_;
  std::vector<std::string> refusals_;
  platform::ContentErrors warnings_;
  std::set<std::string, std::less<>> refused_;
};

// Checks one level document and builds its controller template (named `templateName`).
// Every problem becomes one error naming `file`, the JSON path and what is wrong; `out` is
// only meaningful when none was found. Doubtful authoring that still plays (a unit that blows
// itself up arriving inside the friendly unit's zone) goes to `warnings` when given.
platform::ContentErrors ParseLevelDocument(const platform::Json& document, const std::string& file,
                                           const std::string& templateName,
                                           platform::ObjectTemplate& out,
                                           platform::ContentErrors* warnings = nullptr);
// The same through a reader that knows the file's text, so problems carry line and column.
void ParseLevelDocument(platform::ContentReader& reader, const platform::Json& document,
                        const std::string& templateName, platform::ObjectTemplate& out,
                        platform::ContentErrors* warnings = nullptr,
                        const std::set<std::string, std::less<>>* refusedTemplates = nullptr);

// The authored fields of a level file's "balance" block.
const std::vector<std::string>& LevelBalanceFields();

}  // namespace kestrel

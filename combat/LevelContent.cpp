#include "combat/LevelContent.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "platform/base/ContentFile.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/TemplateLibrary.h"
#include "state/GameManager.h"

namespace kestrel {

using platform::ContentError;
using platform::ContentErrors;
using platform::Json;
using platform::ObjectRecipe;
using platform::ObjectTemplate;
using platform::TemplateLibrary;

namespace {

constexpr std::string_view kDefaultController = "LevelController";
constexpr int kMaxSecendDepth = 4;

std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

// Reads values of one document and records every problem with its JSON path.
class Reader {
 public:
  Reader(std::string file, ContentErrors& errors) : file_(std::move(file)), errors_(errors) {}

  void Error(const std::string& path, const std::string& message) {
    errors_.push_back({file_, path, message});
  }

  bool Object(const Json& j, const std::string& path) {
    if (j.is_object())
      return true;
    Error(path, "expected an object");
    return false;
  }

  void UnknownFields(const Json& obj, const std::string& path,
                     const std::set<std::string, std::less<>>& allowed) {
    for (const auto& [key, value] : obj.items()) {
      if (!allowed.count(key))
        Error(Join(path, key), "unknown field " + Quote(key));
    }
  }

  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }

  std::optional<int32_t> Int(const Json& obj, const std::string& path, const char* key,
                             bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required)
        Error(Join(path, key), "missing");
      return std::nullopt;
    }
    if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN ||
        it->get<int64_t>() > INT32_MAX) {
      Error(Join(path, key), "expected an integer");
      return std::nullopt;
    }
    return it->get<int32_t>();
  }

  std::optional<float> Number(const Json& obj, const std::string& path, const char* key,
                              bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required)
        Error(Join(path, key), "missing");
      return std::nullopt;
    }
    if (!it->is_number()) {
      Error(Join(path, key), "expected a number");
      return std::nullopt;
    }
    return it->get<float>();
  }

  std::optional<float> Time(const Json& obj, const std::string& path, const char* key) {
    std::optional<float> t = Number(obj, path, key, false);
    if (t && *t < 0.0f) {
      Error(Join(path, key), "negative time " + Json(*t).dump());
      return std::nullopt;
    }
    return t;
  }

  std::optional<bool> Bool(const Json& obj, const std::string& path, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end())
      return std::nullopt;
    if (!it->is_boolean()) {
      Error(Join(path, key), "expected true or false");
      return std::nullopt;
    }
    return it->get<bool>();
  }

  std::optional<std::string> String(const Json& obj, const std::string& path, const char* key,
                                    bool required) {
    auto it = obj.find(key);
    if (it == obj.end() || (it->is_string() && it->get<std::string>().empty())) {
      if (required)
        Error(Join(path, key), "missing");
      return std::nullopt;
    }
    if (!it->is_string()) {
      Error(Join(path, key), "expected a string");
      return std::nullopt;
    }
    return it->get<std::string>();
  }

  std::optional<glm::vec3> Vec3(const Json& j, const std::string& path) {
    if (!j.is_array() || j.size() != 3 ||
        !std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); })) {
      Error(path, "expected a list of 3 numbers");
      return std::nullopt;
    }
    return glm::vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
  }

  // A template name that must be registered.
  std::optional<std::string> Template(const Json& obj, const std::string& path, const char* key,
                                      bool required) {
    std::optional<std::string> name = String(obj, path, key, required);
    if (name && !TemplateLibrary::Instance().Contains(*name)) {
      Error(Join(path, key), "unknown template " + Quote(*name));
      return std::nullopt;
    }
    return name;
  }

 private:
  std::string file_;
  ContentErrors& errors_;
};

// Does the node tree (following embedded templates) carry a component of `type`?
const platform::ComponentRecipe* FindComponent(const ObjectRecipe& node, std::string_view type,
                                               int depth = 0) {
  for (const auto& c : node.components) {
    if (c.type == type)
      return &c;
  }
  if (!node.templateName.empty() && depth < 8) {
    if (const ObjectTemplate* t = TemplateLibrary::Instance().Find(node.templateName))
      return FindComponent(t->root(), type, depth + 1);
  }
  return nullptr;
}

int CountTagged(const ObjectRecipe& node, std::string_view tag, int depth = 0) {
  if (depth > 16)
    return 0;
  int count = 0;
  if (!node.templateName.empty()) {
    if (const ObjectTemplate* t = TemplateLibrary::Instance().Find(node.templateName))
      count += CountTagged(t->root(), tag, depth + 1);
  } else if (node.tag == tag) {
    count += 1;
  }
  for (const auto& child : node.children) count += CountTagged(child, tag, depth + 1);
  return count;
}

ObjectRecipe PointNode(std::string name, const glm::vec3& position) {
  ObjectRecipe n;
  n.name = std::move(name);
  n.position = position;
  return n;
}

struct LevelPaths {
  std::map<std::string, size_t, std::less<>> pathSizes;
  std::set<std::string, std::less<>> points;
};

// "road/2" (the third point of path road) or "gate" (a named point) -> the object path inside
// the controller template; nullopt (with the problem recorded) when it names nothing.
std::optional<std::string> ShootingPointPath(const std::string& text, const LevelPaths& paths,
                                             Reader& r, const std::string& path) {
  const auto slash = text.find('/');
  if (slash == std::string::npos) {
    if (paths.points.count(text))
      return "Points/" + text;
    if (auto it = paths.pathSizes.find(text); it != paths.pathSizes.end())
      r.Error(path, "shooting point " + Quote(text) + " names a path; use " + Quote(text + "/N"));
    else
      r.Error(path, "no point is named " + Quote(text));
    return std::nullopt;
  }
  const std::string pathName = text.substr(0, slash);
  const std::string indexText = text.substr(slash + 1);
  auto it = paths.pathSizes.find(pathName);
  if (it == paths.pathSizes.end()) {
    r.Error(path, "no path is named " + Quote(pathName));
    return std::nullopt;
  }
  size_t index = 0;
  bool digits =
      !indexText.empty() && indexText.size() < 6 &&
      std::all_of(indexText.begin(), indexText.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits)
    index = static_cast<size_t>(std::stoul(indexText));
  if (!digits || index >= it->second) {
    r.Error(path, "path " + Quote(pathName) + " has no point " + Quote(indexText) + " (it has " +
                      std::to_string(it->second) + ")");
    return std::nullopt;
  }
  return "Paths/" + pathName + "/" + indexText;
}

Json ParseItem(const Json& item, const std::string& path, const LevelPaths& paths, Reader& r,
               int depth) {
  Json out = Json::object();
  if (!r.Object(item, path))
    return out;
  r.UnknownFields(item, path,
                  {"Obj", "Id", "HP", "StartTime", "Path", "StartShootingPostion", "Secend"});
  if (std::optional<std::string> obj = r.Template(item, path, "Obj", true)) {
    const ObjectTemplate* t = TemplateLibrary::Instance().Find(*obj);
    if (FindComponent(t->root(), "Enemy") == nullptr)
      r.Error(Reader::Join(path, "Obj"), "template " + Quote(*obj) + " is not a unit (no Enemy)");
    out["Obj"] = *obj;
  }
  if (std::optional<std::string> id = r.String(item, path, "Id", false))
    out["Id"] = *id;
  if (std::optional<int32_t> hp = r.Int(item, path, "HP", false))
    out["HP"] = *hp;
  out["StartTime"] = r.Time(item, path, "StartTime").value_or(0.0f);
  if (std::optional<std::string> p = r.String(item, path, "Path", true)) {
    auto it = paths.pathSizes.find(*p);
    if (it == paths.pathSizes.end())
      r.Error(Reader::Join(path, "Path"), "no path is named " + Quote(*p));
    else if (it->second == 0)
      r.Error(Reader::Join(path, "Path"), "path " + Quote(*p) + " is empty");
    else
      out["Path"] = "Paths/" + *p;
  }
  if (!item.contains("StartShootingPostion") ||
      (item["StartShootingPostion"].is_string() &&
       item["StartShootingPostion"].get<std::string>().empty())) {
    r.Error(Reader::Join(path, "StartShootingPostion"), "missing shooting point");
  } else if (std::optional<std::string> s = r.String(item, path, "StartShootingPostion", true)) {
    if (std::optional<std::string> objectPath =
            ShootingPointPath(*s, paths, r, Reader::Join(path, "StartShootingPostion")))
      out["StartShootingPostion"] = *objectPath;
  }
  if (auto it = item.find("Secend"); it != item.end()) {
    Json list = Json::array();
    if (!it->is_array()) {
      r.Error(Reader::Join(path, "Secend"), "expected a list");
    } else if (depth >= kMaxSecendDepth) {
      r.Error(Reader::Join(path, "Secend"), "follow-up units nested too deep");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        list.push_back(
            ParseItem((*it)[i], path + ".Secend[" + std::to_string(i) + "]", paths, r, depth + 1));
      }
    }
    out["Secend"] = std::move(list);
  }
  return out;
}

}  // namespace

const std::vector<std::string>& LevelBalanceFields() {
  static const std::vector<std::string> fields = {
      "setFormula",   "maxD",     "faA",          "faB",     "finD",  "minHP",
      "setFormula2",  "maxD2",    "faA2",         "faB2",    "finD2", "minHP2",
      "roSetFormula", "roLeMaxD", "miSetFormula", "miLeMaxD"};
  return fields;
}

ContentErrors ParseLevelDocument(const Json& doc, const std::string& file,
                                 const std::string& templateName, ObjectTemplate& out) {
  ContentErrors errors;
  Reader r(file, errors);
  if (!r.Object(doc, ""))
    return errors;
  r.UnknownFields(doc, "",
                  {"level", "map", "controller", "friendly", "cameraPath", "cameraPathMoveSpeed",
                   "balance", "paths", "points", "enemyWaves"});
  r.Int(doc, "", "level", true);
  std::optional<std::string> map = r.Template(doc, "", "map", true);
  std::string controllerName(kDefaultController);
  if (doc.contains("controller"))
    controllerName = r.Template(doc, "", "controller", true).value_or("");
  const ObjectTemplate* controller =
      controllerName.empty() ? nullptr : TemplateLibrary::Instance().Find(controllerName);
  if (controller == nullptr && !doc.contains("controller")) {
    r.Error("controller", "no level controller template " + Quote(controllerName));
  }
  ObjectRecipe root;
  platform::ComponentRecipe* handler = nullptr;
  if (controller != nullptr) {
    root = controller->root();
    for (auto& c : root.components) {
      if (c.type == "LevelHandler")
        handler = &c;
    }
    if (handler == nullptr)
      r.Error("controller", "template " + Quote(controllerName) + " has no LevelHandler");
  }
  Json fields = handler != nullptr ? handler->fields : Json::object();

  // Balance.
  if (auto it = doc.find("balance"); it != doc.end() && r.Object(*it, "balance")) {
    const platform::ComponentType* type =
        platform::ComponentRegistry::Instance().Find("LevelHandler");
    for (const auto& [key, value] : it->items()) {
      const auto& allowed = LevelBalanceFields();
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
        r.Error("balance." + key, "unknown field " + Quote(key));
        continue;
      }
      const platform::FieldBinding* binding = type != nullptr ? type->FindField(key) : nullptr;
      const std::string problem = binding != nullptr ? binding->check(value) : "";
      if (!problem.empty())
        r.Error("balance." + key, problem);
      else
        fields[key] = value;
    }
  }
  if (std::optional<float> speed = r.Number(doc, "", "cameraPathMoveSpeed", false))
    fields["cameraPathMoveSpeed"] = *speed;

  // Camera path, paths and points become child objects of the controller.
  if (auto it = doc.find("cameraPath"); it != doc.end()) {
    ObjectRecipe camera;
    camera.name = "CameraPath";
    if (!it->is_array() || it->empty()) {
      r.Error("cameraPath", "expected a list of at least one point");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        if (auto p = r.Vec3((*it)[i], "cameraPath[" + std::to_string(i) + "]"))
          camera.children.push_back(PointNode(std::to_string(i), *p));
      }
    }
    root.children.push_back(std::move(camera));
    fields["cameraPath"] = "CameraPath";
  }
  LevelPaths paths;
  ObjectRecipe pathsNode;
  pathsNode.name = "Paths";
  if (auto it = doc.find("paths"); it != doc.end() && r.Object(*it, "paths")) {
    for (const auto& [name, points] : it->items()) {
      const std::string path = "paths." + name;
      if (name.empty() || name.find('/') != std::string::npos) {
        r.Error(path, "a path name may not be empty or contain \"/\"");
        continue;
      }
      ObjectRecipe node;
      node.name = name;
      if (!points.is_array()) {
        r.Error(path, "expected a list of points");
      } else {
        if (points.empty())
          r.Error(path, "empty path");
        for (size_t i = 0; i < points.size(); ++i) {
          if (auto p = r.Vec3(points[i], path + "[" + std::to_string(i) + "]"))
            node.children.push_back(PointNode(std::to_string(i), *p));
        }
      }
      paths.pathSizes[name] = node.children.size();
      pathsNode.children.push_back(std::move(node));
    }
  }
  root.children.push_back(std::move(pathsNode));
  ObjectRecipe pointsNode;
  pointsNode.name = "Points";
  if (auto it = doc.find("points"); it != doc.end() && r.Object(*it, "points")) {
    for (const auto& [name, value] : it->items()) {
      if (name.empty() || name.find('/') != std::string::npos) {
        r.Error("points." + name, "a point name may not be empty or contain \"/\"");
        continue;
      }
      if (auto p = r.Vec3(value, "points." + name)) {
        pointsNode.children.push_back(PointNode(name, *p));
        paths.points.insert(name);
      }
    }
  }
  root.children.push_back(std::move(pointsNode));

  if (auto it = doc.find("friendly"); it != doc.end() && r.Object(*it, "friendly")) {
    r.UnknownFields(*it, "friendly", {"template", "position", "rotation"});
    if (std::optional<std::string> t = r.Template(*it, "friendly", "template", true)) {
      ObjectRecipe node;
      node.templateName = *t;
      node.name = "Friendly";
      if (it->contains("position")) {
        if (auto p = r.Vec3((*it)["position"], "friendly.position"))
          node.position = *p;
      }
      if (it->contains("rotation")) {
        if (auto p = r.Vec3((*it)["rotation"], "friendly.rotation"))
          node.eulerAngles = *p;
      }
      root.children.push_back(std::move(node));
    }
  }

  // Waves.
  Json waves = Json::array();
  if (auto it = doc.find("enemyWaves"); it == doc.end()) {
    r.Error("enemyWaves", "missing");
  } else if (!it->is_array() || it->empty()) {
    r.Error("enemyWaves", "expected a list of at least one wave");
  } else {
    std::map<int32_t, size_t> firstIndexOfId;
    struct Reference {
      std::string path;
      int32_t id;
      const char* what;
    };
    std::vector<Reference> references;
    for (size_t w = 0; w < it->size(); ++w) {
      const Json& wave = (*it)[w];
      const std::string path = "enemyWaves[" + std::to_string(w) + "]";
      if (!r.Object(wave, path))
        continue;
      r.UnknownFields(
          wave, path,
          {"id", "time_", "comeSooner", "comeSoonerId", "checkLastWave", "CheckId", "enemyItems"});
      Json outWave = Json::object();
      if (std::optional<int32_t> id = r.Int(wave, path, "id", true)) {
        auto [found, inserted] = firstIndexOfId.emplace(*id, w);
        if (!inserted) {
          r.Error(path + ".id", "duplicate wave id " + std::to_string(*id) +
                                    " (first at enemyWaves[" + std::to_string(found->second) +
                                    "])");
        }
        outWave["id"] = *id;
      }
      outWave["time_"] = r.Time(wave, path, "time_").value_or(0.0f);
      const bool comeSooner = r.Bool(wave, path, "comeSooner").value_or(false);
      const std::optional<int32_t> comeSoonerId = r.Int(wave, path, "comeSoonerId", comeSooner);
      const bool checkLastWave = r.Bool(wave, path, "checkLastWave").value_or(false);
      const std::optional<int32_t> checkId = r.Int(wave, path, "CheckId", checkLastWave);
      outWave["comeSooner"] = comeSooner;
      outWave["comeSoonerId"] = comeSoonerId.value_or(0);
      outWave["checkLastWave"] = checkLastWave;
      outWave["CheckId"] = checkId.value_or(-1);
      if (comeSooner && comeSoonerId)
        references.push_back({path + ".comeSoonerId", *comeSoonerId, "comeSoonerId"});
      if (checkLastWave && checkId)
        references.push_back({path + ".CheckId", *checkId, "CheckId"});
      Json items = Json::array();
      if (auto list = wave.find("enemyItems"); list == wave.end() || !list->is_array()) {
        r.Error(path + ".enemyItems", list == wave.end() ? "missing" : "expected a list of units");
      } else if (list->empty()) {
        r.Error(path + ".enemyItems", "a wave with no units could never finish");
      } else {
        for (size_t i = 0; i < list->size(); ++i) {
          items.push_back(
              ParseItem((*list)[i], path + ".enemyItems[" + std::to_string(i) + "]", paths, r, 0));
        }
      }
      outWave["enemyItems"] = std::move(items);
      waves.push_back(std::move(outWave));
    }
    for (const Reference& ref : references) {
      if (!firstIndexOfId.count(ref.id))
        r.Error(ref.path, std::string(ref.what) + " " + std::to_string(ref.id) + " names no wave");
    }
  }
  fields["enemyWaves"] = std::move(waves);

  // Exactly one friendly unit between the map and the controller.
  if (map && controller != nullptr) {
    int friendlies = CountTagged(root, "Friendly");
    if (const ObjectTemplate* m = TemplateLibrary::Instance().Find(*map))
      friendlies += CountTagged(m->root(), "Friendly");
    if (friendlies != 1) {
      r.Error("friendly",
              "the map and the level need exactly one object tagged \"Friendly\" (found " +
                  std::to_string(friendlies) + ")");
    }
  }

  if (handler != nullptr) {
    for (auto& c : root.components) {
      if (c.type == "LevelHandler")
        c.fields = fields;
    }
  }
  root.name = "LevelHandler";
  root.templateName.clear();
  out = ObjectTemplate(templateName, std::move(root));
  out.SetSource(file);
  return errors;
}

LevelContent& LevelContent::Current() {
  static LevelContent content;
  return content;
}

void LevelContent::Clear() {
  levels_.clear();
  table_.clear();
  refusals_.clear();
}

std::string LevelContent::RefusalOf(int32_t levelNumber) const {
  if (levelNumber < 1 || static_cast<size_t>(levelNumber) > refusals_.size())
    return "no level " + std::to_string(levelNumber);
  return refusals_[static_cast<size_t>(levelNumber - 1)];
}

void LevelContent::ApplyTo(GameManager& manager) const {
  manager.levels.clear();
  for (const auto& level : levels_)
    manager.levels.push_back(std::make_shared<LevelDetaile>(*level));
  manager.maxLvl = static_cast<int32_t>(levels_.size());
}

ContentErrors LevelContent::Load(const std::filesystem::path& contentFolder) {
  Clear();
  ContentErrors all;
  const std::filesystem::path folder = contentFolder / "levels";
  const std::string listName = "levels/" + std::string(kListFile);
  platform::Result<std::string> text = platform::ReadContentFile(folder / kListFile);
  if (!text)
    return {{listName, "", "cannot be read"}};
  Json list = Json::parse(*text, nullptr, false);
  if (list.is_discarded())
    return {{listName, "", "is not valid JSON"}};
  Reader r(listName, all);
  if (!r.Object(list, ""))
    return all;
  r.UnknownFields(list, "", {"levels"});
  auto entries = list.find("levels");
  if (entries == list.end() || !entries->is_array() || entries->empty()) {
    r.Error("levels", "expected a list of at least one level");
    return all;
  }
  for (size_t i = 0; i < entries->size(); ++i) {
    const Json& e = (*entries)[i];
    const std::string path = "levels[" + std::to_string(i) + "]";
    const int32_t number = static_cast<int32_t>(i) + 1;
    auto record = std::make_shared<LevelDetaile>();
    record->level = number;
    LevelDetalis detalis;
    const size_t before = all.size();
    if (r.Object(e, path)) {
      r.UnknownFields(e, path,
                      {"level", "file", "levelName", "levelNameEn", "LevelPreview", "LevelMissions",
                       "dialogue"});
      if (std::optional<int32_t> n = r.Int(e, path, "level", true); n && *n != number)
        r.Error(path + ".level", "level " + std::to_string(*n) + " is entry " +
                                     std::to_string(number) +
                                     "; levels must be numbered 1, 2, ...");
      record->levelName = r.String(e, path, "levelName", true).value_or("");
      record->levelNameEn = r.String(e, path, "levelNameEn", true).value_or("");
      record->dialogue = r.String(e, path, "dialogue", false).value_or("");
      if (std::optional<std::string> preview = r.Template(e, path, "LevelPreview", false))
        record->LevelPreview = {*preview};
      if (auto m = e.find("LevelMissions"); m != e.end()) {
        if (!m->is_array()) {
          r.Error(path + ".LevelMissions", "expected a list");
        } else {
          for (size_t k = 0; k < m->size(); ++k) {
            const Json& mj = (*m)[k];
            const std::string mp = path + ".LevelMissions[" + std::to_string(k) + "]";
            if (!r.Object(mj, mp))
              continue;
            r.UnknownFields(mj, mp, {"id", "DesFA", "DesEN", "value"});
            LevelMission mission;
            mission.id = r.String(mj, mp, "id", true).value_or("");
            const std::string_view id = mission.TrimmedId();
            const bool valid = id.size() == 3 && id[0] == 'M' && id[1] >= '0' && id[1] <= '2' &&
                               id[2] >= '0' && id[2] <= '9' && id != "M00" &&
                               std::string(id) <= "M27";
            if (!mission.id.empty() && !valid)
              r.Error(mp + ".id", "mission id " + Quote(mission.id) + " is not M01 to M27");
            mission.DesFA = r.String(mj, mp, "DesFA", true).value_or("");
            mission.DesEN = r.String(mj, mp, "DesEN", true).value_or("");
            mission.value = r.Int(mj, mp, "value", true).value_or(0);
            record->LevelMissions.push_back(std::move(mission));
          }
        }
      }
      if (std::optional<std::string> file = r.String(e, path, "file", true)) {
        const std::string levelFile = "levels/" + *file;
        // A name from the list must not reach outside the levels folder.
        const bool plainName = file->find("..") == std::string::npos &&
                               file->find('/') == std::string::npos &&
                               file->find('\\') == std::string::npos;
        platform::Result<std::string> levelText =
            plainName ? platform::ReadContentFile(folder / *file)
                      : platform::Result<std::string>(platform::Error{"not read"});
        if (!plainName) {
          r.Error(path + ".file", "a level file must sit in the levels folder");
        } else if (!levelText) {
          r.Error(path + ".file", "cannot read " + Quote(levelFile));
        } else {
          Json doc = Json::parse(*levelText, nullptr, false);
          if (doc.is_discarded()) {
            all.push_back({levelFile, "", "is not valid JSON"});
          } else {
            char name[32];
            std::snprintf(name, sizeof name, "Level%02dHandler", number);
            ObjectTemplate controller;
            ContentErrors levelErrors = ParseLevelDocument(doc, levelFile, name, controller);
            if (doc.is_object() && doc.contains("level") && doc["level"].is_number_integer() &&
                doc["level"].get<int64_t>() != number) {
              levelErrors.push_back({levelFile, "level",
                                     "the file says level " + doc["level"].dump() +
                                         " but the list has it as level " +
                                         std::to_string(number)});
            }
            if (levelErrors.empty()) {
              detalis.LevelMap = {doc["map"].get<std::string>()};
              detalis.LevelHandler_ = {name};
              TemplateLibrary::Instance().Register(std::move(controller));
            }
            for (auto& le : levelErrors) all.push_back(std::move(le));
          }
        }
      }
    }
    std::string refusal;
    for (size_t k = before; k < all.size(); ++k) refusal += all[k].ToString() + "\n";
    if (!refusal.empty()) {
      detalis = {};
      refusal = "Level " + std::to_string(number) + " is refused:\n" + refusal;
    }
    levels_.push_back(std::move(record));
    table_.push_back(std::move(detalis));
    refusals_.push_back(std::move(refusal));
  }
  return all;
}

}  // namespace kestrel

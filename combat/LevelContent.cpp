/*
 * Turns the authored level list and its level documents into level records, a level table and
 * registered controller templates. Load empties the old state, reads the list and passes each
 * readable document to ParseLevelDocument, which copies a controller template, lays the level's
 * values over it and adds paths, points and the friendly unit as children. Reader turns a bad
 * value into an error and lets parsing go on, so one run collects many problems and the error list
 * decides at the end. Templates must be registered beforehand, because names are looked up during
 * parsing. Records, table and refusals stay parallel, indexed by level number minus one.
 */
#include "combat/LevelContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "platform/base/ContentFile.h"
#include "platform/base/ContentNode.h"
#include "platform/base/ContentReader.h"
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

// Used when a level has no "controller" key. A level that has the key must name a registered
// template instead and does not fall back to this one.
constexpr std::string_view kDefaultController = "LevelController";
// Depth 0 is a unit listed directly in a wave. A "Secend" list is refused on a unit at depth 4, so
// four generations of follow-ups fit below a wave's unit. FirstRefusedTemplate walks to the same
// depth.
constexpr int kMaxSecendDepth = 4;
// The bounds of authored numbers. Anything outside is a typing slip that would break a fight
// rather than a design: a point 10 km away, a level that starts its next wave after an hour,
// hit points a unit never loses.
constexpr float kMaxCoordinate = 100000.0f;
// Inclusive limit for "StartTime" and "time_": 3600 passes and 3600.5 is refused.
constexpr float kMaxSeconds = 3600.0f;
// Inclusive upper limit of "cameraPathMoveSpeed"; the lower one is 0.
constexpr float kMaxCameraSpeed = 1000.0f;
// Limits numeric balance fields from above. Fields whose name starts with "fa" may also go down to
// the negative of this value.
constexpr float kMaxBalanceValue = 1000000.0f;
// Upper limit of a unit's "HP" and of a mission's "value"; both start at 1.
constexpr int32_t kMaxAuthoredInt = 1000000;
// Limits the number a level document states about itself. Load separately compares that number
// with the level's place in the list.
constexpr int32_t kMaxLevelNumber = 999;

std::string Quote(const std::string& s) {
  return "\"" + s + "\"";
}

// Reads values of one document through the content reader, which places every problem at its
// JSON path and, when the source text is known, its line and column.
class Reader {
 public:
  // `refused` names templates whose own problems were reported where they are authored: a
  // reference to one is not reported again (the caller refuses the level instead).
  explicit Reader(platform::ContentReader& reader,
                  const std::set<std::string, std::less<>>* refused = nullptr)
      : reader_(reader), refused_(refused) {}

  void Error(const std::string& path, const std::string& message) { reader_.Error(path, message); }

  // A required value that is absent, unless an unknown key next to it was already reported as
  // its misspelling: the designer needs one message there, not two.
  void Missing(const std::string& path, const std::string& message) {
    // This works only if UnknownFields has already run on the same object, because that call fills
    // misspelt_. Reading the fields first would bring back the second message.
    if (!misspelt_.count(path))
      Error(path, message);
  }

  // A false result means the error is already recorded, so the caller just skips the value. The
  // document itself has the empty path.
  bool Object(const Json& j, const std::string& path) {
    if (j.is_object())
      return true;
    Error(path, "expected an object");
    return false;
  }

  // Each key outside `allowed`, with the known one it most likely misspells.
  void UnknownFields(const Json& obj, const std::string& path,
                     std::initializer_list<std::string_view> allowed) {
    // The span only borrows the caller's braced list, which lives until the call ends, so it must
    // not be stored.
    const std::span<const std::string_view> known(allowed.begin(), allowed.size());
    for (const auto& [key, value] : obj.items()) {
      if (std::find(known.begin(), known.end(), key) != known.end())
        continue;
      std::string message = "unknown field " + Quote(key);
      if (const std::string near = platform::NearestKey(key, known); !near.empty()) {
        message += " (did you mean " + Quote(near) + "?)";
        // Remembers the full path of the intended field, not of the typed key. If "Pth" in
        // enemyWaves[0].enemyItems[1] is matched to "Path", the entry is
        // "enemyWaves[0].enemyItems[1].Path", and the same slip in another unit is still judged by
        // itself.
        misspelt_.insert(Join(path, near));
      }
      Error(Join(path, key), message);
    }
  }

  // A top-level key gets no leading dot: "" and "map" give "map", while "friendly" and "template"
  // give "friendly.template".
  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
  }

  // The content reader's checks decide; the value read is quoted back when it is a number, so
  // the designer sees which one.
  std::optional<int32_t> IntIn(const Json& obj, const std::string& path, const char* key,
                               bool required, int32_t low, int32_t high) {
    // An absent key and a refused value both come back as nullopt. A caller that supplies a
    // default therefore relies on the recorded error to keep a bad value from passing as an absent
    // one.
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required)
        Missing(Join(path, key), "missing");
      return std::nullopt;
    }
    // CheckInt returns an empty text for a good value. It has to come before get<int32_t>(), which
    // would convert a fraction or an oversized number without complaint.
    if (const std::string problem = platform::CheckInt(*it, {low, high}); !problem.empty()) {
      Error(Join(path, key), problem + Got(*it));
      return std::nullopt;
    }
    return it->get<int32_t>();
  }
  // For ids that have no narrower range: the value must still be an integer that fits 32 bits.
  std::optional<int32_t> Int(const Json& obj, const std::string& path, const char* key,
                             bool required) {
    return IntIn(obj, path, key, required, INT32_MIN, INT32_MAX);
  }

  // A number that must be finite (also once narrowed to a float) and within [low, high].
  std::optional<float> NumberIn(const Json& obj, const std::string& path, const char* key,
                                bool required, float low, float high) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required)
        Missing(Join(path, key), "missing");
      return std::nullopt;
    }
    if (const std::string problem = platform::CheckFloat(*it, {low, high}); !problem.empty()) {
      Error(Join(path, key), problem + Got(*it));
      return std::nullopt;
    }
    return it->get<float>();
  }
  std::optional<float> Number(const Json& obj, const std::string& path, const char* key,
                              bool required) {
    return NumberIn(obj, path, key, required, -INFINITY, INFINITY);
  }

  // Gives an empty text for anything but a number, so it can be appended to a message without a
  // test.
  static std::string Got(const Json& value) {
    return value.is_number() ? " (got " + value.dump() + ")" : "";
  }

  // Both ends count as inside. NaN and the infinities are outside whatever the limits are.
  static bool InRange(float v, float low, float high) {
    return std::isfinite(v) && v >= low && v <= high;
  }
  // Prints a limit as JSON text, the form in which the refused value beside it is printed.
  static std::string Text(float v) { return platform::FloatToJson(v).dump(); }

  // An optional time in seconds. Absent and refused both give nullopt, which the callers turn into
  // 0.
  std::optional<float> Time(const Json& obj, const std::string& path, const char* key) {
    std::optional<float> t = Number(obj, path, key, false);
    if (t && *t < 0.0f) {
      Error(Join(path, key), "negative time " + Json(*t).dump());
      return std::nullopt;
    }
    // Negative values have returned above and Number lets only finite ones through, so this test
    // can fail only at the upper limit.
    if (t && !InRange(*t, 0.0f, kMaxSeconds)) {
      Error(Join(path, key), "time " + obj.at(key).dump() + " s is past the longest level (" +
                                 Text(kMaxSeconds) + " s)");
      return std::nullopt;
    }
    return t;
  }

  // Accepts JSON true and false alone; 0, 1 or "true" in quotes is an error. The callers read
  // nullopt as false.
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

  // An empty string counts as absent: it is reported as missing when the field is required and
  // passed over silently when it is optional.
  std::optional<std::string> String(const Json& obj, const std::string& path, const char* key,
                                    bool required) {
    auto it = obj.find(key);
    if (it == obj.end() || (it->is_string() && it->get<std::string>().empty())) {
      if (required)
        Missing(Join(path, key), "missing");
      return std::nullopt;
    }
    if (!it->is_string()) {
      Error(Join(path, key), "expected a string");
      return std::nullopt;
    }
    return it->get<std::string>();
  }

  std::optional<glm::vec3> Vec3(const Json& j, const std::string& path) {
    // The shape is settled before any get<float>(), which would throw on an element that is not a
    // number.
    if (!j.is_array() || j.size() != 3 ||
        !std::all_of(j.begin(), j.end(), [](const Json& e) { return e.is_number(); })) {
      Error(path, "expected a list of 3 numbers");
      return std::nullopt;
    }
    const glm::vec3 v(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
    for (int i = 0; i < 3; ++i) {
      // Tests the value after narrowing to float, so one that became infinite is refused too.
      // Reading stops at the first bad coordinate, which gives one error per point.
      if (!InRange(v[i], -kMaxCoordinate, kMaxCoordinate)) {
        Error(path, "coordinate " + j[static_cast<size_t>(i)].dump() + " is outside -" +
                        Text(kMaxCoordinate) + " to " + Text(kMaxCoordinate));
        return std::nullopt;
      }
    }
    return v;
  }

  // A template name that must be registered.
  std::optional<std::string> Template(const Json& obj, const std::string& path, const char* key,
                                      bool required) {
    // Three cases return nullopt: an absent name, an unknown one, and one listed in refused_. The
    // last records nothing here, so an empty error list does not prove that a level's templates
    // are usable; Load looks for refused names separately.
    std::optional<std::string> name = String(obj, path, key, required);
    if (name && !TemplateLibrary::Instance().Contains(*name)) {
      if (refused_ == nullptr || !refused_->count(*name))
        Error(Join(path, key), "unknown template " + Quote(*name));
      return std::nullopt;
    }
    return name;
  }

 private:
  // Borrowed: the content reader must outlive this object.
  platform::ContentReader& reader_;
  // May be null, in which case every unregistered template name is reported.
  const std::set<std::string, std::less<>>* refused_;
  // Full paths of known fields that UnknownFields has suggested for an unknown key; Missing stays
  // silent about them.
  std::set<std::string, std::less<>> misspelt_;
};

// Does the node tree (following embedded templates) carry a component of `type`?
const platform::ComponentRecipe* FindComponent(const ObjectRecipe& node, std::string_view type,
                                               int depth = 0) {
  // The node's own components are searched before those of the template it embeds, so the nearest
  // one is returned. The pointer leads into the recipe it was found in and lasts no longer than
  // that recipe.
  for (const auto& c : node.components) {
    if (c.type == type)
      return &c;
  }
  // Follows the chain of embedded templates through their roots and does not look at children. The
  // depth limit ends the search when templates embed one another in a circle.
  if (!node.templateName.empty() && depth < 8) {
    if (const ObjectTemplate* t = TemplateLibrary::Instance().Find(node.templateName))
      return FindComponent(t->root(), type, depth + 1);
  }
  return nullptr;
}

// For a node that embeds a template, the tag of the template's root counts and the node's own tag
// is not looked at. A "Friendly" node whose template root is tagged "Friendly" therefore counts
// once. Children placed under the embedding node are added to those inside the template.
int CountTagged(const ObjectRecipe& node, std::string_view tag, int depth = 0) {
  // Ends the recursion when templates embed one another in a circle.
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

// A bare object that only marks a place. Its name matters: unit references such as "Paths/road/2"
// are built from these names.
ObjectRecipe PointNode(std::string name, const glm::vec3& position) {
  ObjectRecipe n;
  n.name = std::move(name);
  n.position = position;
  return n;
}

// What a level's "paths" and "points" sections offer to its units. It must be filled before the
// waves are parsed, because ParseItem resolves names against it.
struct LevelPaths {
  // Number of points by path name. A path with an empty or unreadable list is kept with size 0, so
  // a unit naming it is not told that the path does not exist.
  std::map<std::string, size_t, std::less<>> pathSizes;
  // Names from the "points" section, which a unit can use without an index.
  std::set<std::string, std::less<>> points;
  // Where each named place is, for the checks that need positions ("road/2" and "gate").
  std::map<std::string, glm::vec3, std::less<>> places;
};

// An axis-aligned box in level space.
struct Box {
  glm::vec3 center{0.0f};
  // Half the edge lengths, so the box reaches from center - half to center + half on each axis.
  glm::vec3 half{0.0f};
};

// Leaves `out` untouched on failure, so a default set by the caller stays in force. Nothing is
// reported.
bool FieldVec3(const Json& fields, const char* key, glm::vec3& out) {
  auto it = fields.find(key);
  if (it == fields.end() || !it->is_array() || it->size() != 3)
    return false;
  for (const Json& e : *it) {
    if (!e.is_number())
      return false;
  }
  out = glm::vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
  return true;
}

// The box collider of a node, made level-space by `offset` and `scale`. A node turned by any
// angle is given the box that holds it at every heading, which errs on the side of a warning.
std::optional<Box> BoxOf(const platform::ComponentRecipe& c, const glm::vec3& offset,
                         const glm::vec3& scale, bool turned) {
  // Defaults for a collider that leaves out these fields: a cube with edges of 1 around the node's
  // position.
  glm::vec3 size(1.0f), center(0.0f);
  FieldVec3(c.fields, "size", size);
  FieldVec3(c.fields, "center", center);
  // The absolute value keeps the half size positive under a mirrored scale. Size (2, 4, 6) at
  // scale (1, 1, -2) gives a half size of (1, 2, 6).
  Box box{offset + center * scale, glm::abs(size * scale) * 0.5f};
  if (turned) {
    // The half diagonal is the farthest a corner can be from the box's center. Half sizes (3, 0,
    // 4) give 5 on all three axes.
    const float r = glm::length(box.half);
    box.half = glm::vec3(r);
  }
  return box;
}

// The trigger zone of the friendly unit: the box collider beside a FriendlyCollider in the tree
// under `node` (following embedded templates).
std::optional<Box> FindFriendlyZone(const ObjectRecipe& node, glm::vec3 offset, glm::vec3 scale,
                                    bool turned, int depth = 0) {
  // Both children and embedded templates add to the depth, so a circle of templates ends here
  // without a result.
  if (depth > 16)
    return std::nullopt;
  // The position is scaled by the parents before the node's own scale joins in. Under a parent of
  // scale 2, a node at x = 3 lies at 6, whatever its own scale is. Swapping this line with the
  // scale update below would move the zone.
  offset += node.position * scale;
  turned = turned || node.eulerAngles != glm::vec3(0.0f);
  scale *= node.scale;
  if (!node.templateName.empty()) {
    if (const ObjectTemplate* t = TemplateLibrary::Instance().Find(node.templateName)) {
      // Works on a copy whose root transform is neutral. The embedding node's position, angles and
      // scale have just been applied and take the place of the root's, which would otherwise be
      // added on top.
      ObjectRecipe inner = t->root();
      inner.position = glm::vec3(0.0f);
      inner.eulerAngles = glm::vec3(0.0f);
      inner.scale = glm::vec3(1.0f);
      if (auto zone = FindFriendlyZone(inner, offset, scale, turned, depth + 1))
        return zone;
    }
  }
  // The box must sit on the same node as the FriendlyCollider. If that node has none, the search
  // goes on in its children.
  const bool hasZone = std::any_of(node.components.begin(), node.components.end(),
                                   [](const auto& c) { return c.type == "FriendlyCollider"; });
  if (hasZone) {
    for (const auto& c : node.components) {
      if (c.type == "BoxCollider")
        return BoxOf(c, offset, scale, turned);
    }
  }
  // Depth first: the first zone found wins and later ones are not looked at.
  for (const auto& child : node.children) {
    if (auto zone = FindFriendlyZone(child, offset, scale, turned, depth + 1))
      return zone;
  }
  return std::nullopt;
}

// How far a unit's body reaches around its position: it turns along its path, so sideways and
// lengthwise reach are the same.
glm::vec3 UnitReach(const ObjectRecipe& root) {
  // Largest reach over the unit's box colliders. A unit without any gets zero and is treated as a
  // point.
  glm::vec3 reach(0.0f);
  std::function<void(const ObjectRecipe&, int)> visit = [&](const ObjectRecipe& node, int depth) {
    if (depth > 8)
      return;
    for (const auto& c : node.components) {
      if (c.type != "BoxCollider")
        continue;
      if (std::optional<Box> b = BoxOf(c, node.position, node.scale, false)) {
        // Distance on the ground plane from the unit's axis to the farthest corner of the box.
        // With center x = 1, half x = 2, center z = 0 and half z = 4 the corner is at (3, 4), so
        // the reach is 5 in any heading.
        const float sideways = glm::length(
            glm::vec2(std::abs(b->center.x) + b->half.x, std::abs(b->center.z) + b->half.z));
        reach.x = reach.z = std::max(reach.x, sideways);
        reach.y = std::max(reach.y, std::abs(b->center.y) + b->half.y);
      }
    }
    for (const auto& child : node.children) visit(child, depth + 1);
  };
  visit(root, 0);
  return reach;
}

// The kinds that attack by blowing themselves up on arrival.
bool ExplodesOnArrival(const ObjectTemplate& unit) {
  // Looks at the components on the template's own root; an Enemy found elsewhere does not count
  // here.
  const platform::ComponentRecipe* enemy = nullptr;
  for (const auto& c : unit.root().components) {
    if (c.type == "Enemy")
      enemy = &c;
  }
  if (enemy == nullptr)
    return false;
  // A missing or non-text type means "does not explode". The type test must come first, since
  // get_ref throws when the value is not a string.
  auto it = enemy->fields.find("enemyType");
  if (it == enemy->fields.end() || !it->is_string())
    return false;
  const std::string& kind = it->get_ref<const std::string&>();
  return kind == "TruckFuel" || kind == "Torpidor";
}

// What the friendly unit's zone does to an exploding unit that enters it.
std::string ZoneEffect(const ObjectTemplate& unit) {
  // Meant for units that ExplodesOnArrival has accepted. "TruckFuel" has its own wording, which
  // leaves "Torpidor" for the text at the end.
  for (const auto& c : unit.root().components) {
    if (c.type == "Enemy" && c.fields.value("enemyType", "") == "TruckFuel")
      return "which it switches off for the rest of the fight";
  }
  return "which removes it before it can explode";
}

// What ParseItem needs besides the unit itself. It mostly holds references to locals of
// ParseLevelDocument, so it must not outlive that call.
struct ItemContext {
  const LevelPaths& paths;
  // Empty when neither the level's friendly unit nor the map has a zone; the arrival check is then
  // skipped.
  const std::optional<Box>& friendlyZone;
  // Null when the caller wants no warnings; the arrival check is then skipped as well.
  ContentErrors* warnings;
  const std::string& file;
};

// "road/2" (the third point of path road) or "gate" (a named point) -> the object path inside
// the controller template; nullopt (with the problem recorded) when it names nothing.
std::optional<std::string> ShootingPointPath(const std::string& text, const LevelPaths& paths,
                                             Reader& r, const std::string& path) {
  const auto slash = text.find('/');
  if (slash == std::string::npos) {
    if (paths.points.count(text))
      return "Points/" + text;
    // A path name without an index is a likely slip, so the message shows the form to write,
    // "road/N", instead of claiming that the name is unknown.
    if (auto it = paths.pathSizes.find(text); it != paths.pathSizes.end())
      r.Error(path, "shooting point " + Quote(text) + " names a path; use " + Quote(text + "/N"));
    else
      r.Error(path, "no point is named " + Quote(text));
    return std::nullopt;
  }
  // Splits at the first slash. "road/2/1" thus asks path "road" for point "2/1", which fails the
  // digit test below.
  const std::string pathName = text.substr(0, slash);
  const std::string indexText = text.substr(slash + 1);
  auto it = paths.pathSizes.find(pathName);
  if (it == paths.pathSizes.end()) {
    r.Error(path, "no path is named " + Quote(pathName));
    return std::nullopt;
  }
  size_t index = 0;
  // At most five digits get through, so stoul can neither throw nor overflow, and signs and spaces
  // are refused.
  bool digits =
      !indexText.empty() && indexText.size() < 6 &&
      std::all_of(indexText.begin(), indexText.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (digits)
    index = static_cast<size_t>(std::stoul(indexText));
  // Indexes start at 0: a path of three points accepts 0, 1 and 2. An empty path accepts none.
  if (!digits || index >= it->second) {
    r.Error(path, "path " + Quote(pathName) + " has no point " + Quote(indexText) + " (it has " +
                      std::to_string(it->second) + ")");
    return std::nullopt;
  }
  // The point objects are named by their plain index: "road/02" means the object "2".
  return "Paths/" + pathName + "/" + std::to_string(index);
}

// Converts one authored unit, with its follow-ups, into the form stored in the controller's wave
// list. On a problem it leaves out or defaults the value and carries on. The result may therefore
// be incomplete, and the reader's errors tell whether it can be used.
Json ParseItem(const Json& item, const std::string& path, const ItemContext& context, Reader& r,
               int depth) {
  const LevelPaths& paths = context.paths;
  Json out = Json::object();
  if (!r.Object(item, path))
    return out;
  r.UnknownFields(item, path,
                  {"Obj", "Id", "HP", "StartTime", "Path", "StartShootingPostion", "Secend"});
  // Stays null when the template cannot be resolved, which switches off the arrival check below.
  const ObjectTemplate* unit = nullptr;
  if (std::optional<std::string> obj = r.Template(item, path, "Obj", true)) {
    // Template has just confirmed that the name is registered, so the pointer needs no test.
    const ObjectTemplate* t = TemplateLibrary::Instance().Find(*obj);
    if (FindComponent(t->root(), "Enemy") == nullptr)
      r.Error(Reader::Join(path, "Obj"), "template " + Quote(*obj) + " is not a unit (no Enemy)");
    out["Obj"] = *obj;
    unit = t;
  }
  if (std::optional<std::string> id = r.String(item, path, "Id", false))
    out["Id"] = *id;
  // Nothing is written when the level gives no hit points, so there is no default here to be
  // mistaken for an authored value.
  if (std::optional<int32_t> hp = r.IntIn(item, path, "HP", false, 1, kMaxAuthoredInt))
    out["HP"] = *hp;
  out["StartTime"] = r.Time(item, path, "StartTime").value_or(0.0f);
  // Stores the place of the path object under the controller: "road" becomes "Paths/road",
  // matching the "Paths" child that ParseLevelDocument builds.
  if (std::optional<std::string> p = r.String(item, path, "Path", true)) {
    auto it = paths.pathSizes.find(*p);
    if (it == paths.pathSizes.end())
      r.Error(Reader::Join(path, "Path"), "no path is named " + Quote(*p));
    else if (it->second == 0)
      r.Error(Reader::Join(path, "Path"), "path " + Quote(*p) + " is empty");
    else
      out["Path"] = "Paths/" + *p;
  }
  // Absent and empty are handled here to give a more exact message than "missing". The String call
  // below then has only a wrong type left to report.
  if (!item.contains("StartShootingPostion") ||
      (item["StartShootingPostion"].is_string() &&
       item["StartShootingPostion"].get<std::string>().empty())) {
    r.Missing(Reader::Join(path, "StartShootingPostion"), "missing shooting point");
  } else if (std::optional<std::string> s = r.String(item, path, "StartShootingPostion", true)) {
    if (std::optional<std::string> objectPath =
            ShootingPointPath(*s, paths, r, Reader::Join(path, "StartShootingPostion"))) {
      // The stored text keeps its first part, while the lookup that follows cuts it off:
      // "Paths/road/2" is found in places as "road/2" and "Points/gate" as "gate".
      out["StartShootingPostion"] = *objectPath;
      // The friendly unit's zone removes what enters it: a unit that blows itself up on
      // arrival must arrive outside it, or it is removed first and does no damage.
      auto place = paths.places.find(objectPath->substr(objectPath->find('/') + 1));
      if (unit != nullptr && context.friendlyZone && context.warnings != nullptr &&
          place != paths.places.end() && ExplodesOnArrival(*unit)) {
        const Box& zone = *context.friendlyZone;
        // Free space between zone and unit on each axis. With centers 10 apart, a zone half of 4
        // and a reach of 5, the gap is 1; with centers 8 apart it is -1.
        const glm::vec3 gap =
            glm::abs(place->second - zone.center) - zone.half - UnitReach(unit->root());
        // Two boxes overlap only if they do so on all three axes, so one gap of 0 or more is
        // enough to stay silent. Mere contact does not count as inside.
        if (gap.x < 0.0f && gap.y < 0.0f && gap.z < 0.0f) {
          // This goes to the warnings and not to the reader's errors, so the level stays playable.
          context.warnings->push_back({context.file, Reader::Join(path, "StartShootingPostion"),
                                       "the " + unit->name() + " attacks at " + Quote(*s) +
                                           ", inside the friendly unit's trigger zone, " +
                                           ZoneEffect(*unit) + "; end its path outside the zone"});
        }
      }
    }
  }
  // Follow-ups have the same form as the unit itself and are parsed by the same function. Paths
  // grow with the nesting, as in "enemyWaves[0].enemyItems[1].Secend[0]". Without the key, nothing
  // is written.
  if (auto it = item.find("Secend"); it != item.end()) {
    Json list = Json::array();
    if (!it->is_array()) {
      // After this error, or the depth error below, an empty list is still stored.
      r.Error(Reader::Join(path, "Secend"), "expected a list");
    } else if (depth >= kMaxSecendDepth) {
      r.Error(Reader::Join(path, "Secend"), "follow-up units nested too deep");
    } else {
      for (size_t i = 0; i < it->size(); ++i) {
        list.push_back(ParseItem((*it)[i], path + ".Secend[" + std::to_string(i) + "]", context, r,
                                 depth + 1));
      }
    }
    out["Secend"] = std::move(list);
  }
  return out;
}

}  // namespace

namespace {

// Tells whether the level itself writes the field, as opposed to inheriting it from the controller
// template.
bool HasBalanceField(const Json& doc, const char* key) {
  const auto it = doc.find("balance");
  return it != doc.end() && it->is_object() && it->contains(key);
}

}  // namespace

// Names that "balance" may set. They are copied under the same name into the LevelHandler fields,
// so each entry must match a field there. The "fa" prefix also carries meaning: ParseLevelDocument
// lets such factors be negative.
const std::vector<std::string>& LevelBalanceFields() {
  static const std::vector<std::string> fields = {
      "setFormula",   "maxD",     "faA",          "faB",     "finD",  "minHP",
      "setFormula2",  "maxD2",    "faA2",         "faB2",    "finD2", "minHP2",
      "roSetFormula", "roLeMaxD", "miSetFormula", "miLeMaxD"};
  return fields;
}

// For a document that is already parsed. No source text is handed to the reader and no set of
// refused templates is passed, so every unregistered name is reported.
ContentErrors ParseLevelDocument(const Json& doc, const std::string& file,
                                 const std::string& templateName, ObjectTemplate& out,
                                 ContentErrors* warnings) {
  ContentErrors errors;
  platform::ContentReader reader(file, errors);
  ParseLevelDocument(reader, doc, templateName, out, warnings);
  return errors;
}

// Builds the level's own controller template into `out`. The order matters: paths and points come
// before the friendly unit's zone and the waves, which are checked against them. `out` is filled
// even when there were errors, so the caller must look at the reader's errors, and at the refused
// templates, before registering it.
void ParseLevelDocument(platform::ContentReader& reader, const Json& doc,
                        const std::string& templateName, ObjectTemplate& out,
                        ContentErrors* warnings,
                        const std::set<std::string, std::less<>>* refusedTemplates) {
  const std::string& file = reader.file();
  Reader r(reader, refusedTemplates);
  if (!r.Object(doc, ""))
    return;
  r.UnknownFields(doc, "",
                  {"level", "map", "controller", "friendly", "cameraPath", "cameraPathMoveSpeed",
                   "balance", "paths", "points", "enemyWaves"});
  // Only the check matters here; the value is dropped. Load compares it with the level's place in
  // the list.
  r.IntIn(doc, "", "level", true, 1, kMaxLevelNumber);
  std::optional<std::string> map = r.Template(doc, "", "map", true);
  if (map) {
    const ObjectTemplate* m = TemplateLibrary::Instance().Find(*map);
    // A unit or a controller is a registered template too, so the name check alone would accept it
    // as a map.
    const char* wrongKind = FindComponent(m->root(), "Enemy") != nullptr ? "a unit"
                            : FindComponent(m->root(), "LevelHandler") != nullptr
                                ? "a level controller"
                                : nullptr;
    if (wrongKind != nullptr) {
      const std::string from = m->source().empty() ? "" : " (from " + m->source() + ")";
      r.Error("map", "template " + Quote(*map) + " is " + wrongKind + from + ", not a map");
      // Treats the map as unknown from here on. Otherwise the search for the friendly unit would
      // run on the wrong template and add a misleading second error.
      map.reset();
    }
  }
  std::string controllerName(kDefaultController);
  if (doc.contains("controller"))
    controllerName = r.Template(doc, "", "controller", true).value_or("");
  const ObjectTemplate* controller =
      controllerName.empty() ? nullptr : TemplateLibrary::Instance().Find(controllerName);
  // Only the default name is reported here; Template has already dealt with a name the level
  // wrote.
  if (controller == nullptr && !doc.contains("controller")) {
    r.Error("controller", "no level controller template " + Quote(controllerName));
  }
  ObjectRecipe root;
  platform::ComponentRecipe* handler = nullptr;
  if (controller != nullptr) {
    // A copy, so the shared controller template stays unchanged for the next level.
    root = controller->root();
    // The pointer leads into root.components. It stays valid because the code below adds to
    // root.children only; adding a component before the last use of `handler` could leave it
    // dangling.
    for (auto& c : root.components) {
      if (c.type == "LevelHandler")
        handler = &c;
    }
    if (handler == nullptr)
      r.Error("controller", "template " + Quote(controllerName) + " has no LevelHandler");
  }
  // Starts from the controller template's values and lets the level overwrite them one by one.
  // What the level leaves out keeps the template's value, except for the wave list, which is
  // replaced as a whole.
  Json fields = handler != nullptr ? handler->fields : Json::object();

  // Balance.
  if (auto it = doc.find("balance"); it != doc.end() && r.Object(*it, "balance")) {
    // May be null when LevelHandler is not registered. The field's own check is then skipped and
    // the range check below still runs.
    const platform::ComponentType* type =
        platform::ComponentRegistry::Instance().Find("LevelHandler");
    for (const auto& [key, value] : it->items()) {
      const auto& allowed = LevelBalanceFields();
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
        const std::vector<std::string_view> known(allowed.begin(), allowed.end());
        const std::string near = platform::NearestKey(key, known);
        r.Error("balance." + key, "unknown field " + Quote(key) +
                                      (near.empty() ? "" : " (did you mean " + Quote(near) + "?)"));
        continue;
      }
      // The field's own check comes first and decides about the type. The range test after it
      // looks at numbers only, so true or false for "setFormula" passes by it.
      const platform::FieldBinding* binding = type != nullptr ? type->FindField(key) : nullptr;
      std::string problem = binding != nullptr ? binding->check(value) : "";
      // The curve factors may bend either way; damages and hit points are never negative.
      const float low = key.rfind("fa", 0) == 0 ? -kMaxBalanceValue : 0.0f;
      if (problem.empty() && value.is_number() &&
          !platform::CheckFloat(value, {low, kMaxBalanceValue}).empty()) {
        problem = "expected a number from " + Reader::Text(low) + " to " +
                  Reader::Text(kMaxBalanceValue) + Reader::Got(value);
      }
      if (!problem.empty())
        r.Error("balance." + key, problem);
      else
        fields[key] = value;
    }
  }
  // The small gun's penalty divides by faB + (faA * gap + 1)^2 for every gap from 0 to maxD
  // between the level's reference damage and a gun's; a divisor at or below 0 would make the
  // damage negative or infinite, so the pair is refused here rather than patched in the fight.
  for (const auto& [on, maxD, faA, faB] :
       {std::array<const char*, 4>{"setFormula", "maxD", "faA", "faB"},
        std::array<const char*, 4>{"setFormula2", "maxD2", "faA2", "faB2"}}) {
    // Reads from the merged fields, so a factor set by the level is tested together with one
    // inherited from the template.
    const auto number = [&](const char* key) -> std::optional<double> {
      auto f = fields.find(key);
      if (f == fields.end() || !f->is_number())
        return std::nullopt;
      return f->get<double>();
    };
    const auto enabled = fields.find(on);
    const std::optional<double> a = number(faA), b = number(faB), top = number(maxD);
    // Nothing to test when the formula is off, a value is missing or the range of gaps is empty.
    if (enabled == fields.end() || !enabled->is_boolean() || !enabled->get<bool>() || !a || !b ||
        !top || *top < 0)
      continue;
    // A pair that comes entirely from the controller template is not blamed on the level; at least
    // one of the two factors must be written in its "balance".
    const bool authored = HasBalanceField(doc, faB) || HasBalanceField(doc, faA);
    // Walks whole gaps up to and including maxD. With faA = -0.5 and faB = 0 the divisor is 1,
    // then 0.25, then 0 at gap 2, which is refused. With maxD = 1 the same pair passes, because
    // gap 2 is not reached.
    for (int64_t gap = 0; gap <= static_cast<int64_t>(*top); ++gap) {
      const double base = *a * static_cast<double>(gap) + 1.0;
      if (*b + base * base <= 0.0) {
        if (authored)
          r.Error(std::string("balance.") + (HasBalanceField(doc, faB) ? faB : faA),
                  std::string("the damage divisor ") + faB + " + (" + faA +
                      " * gap + 1)^2 is not positive at a gap of " + std::to_string(gap) +
                      " (of 0 to " + maxD + ")");
        // One message per formula: the smallest failing gap is enough, and further gaps would
        // repeat it.
        break;
      }
    }
  }
  if (std::optional<float> speed =
          r.NumberIn(doc, "", "cameraPathMoveSpeed", false, 0.0f, kMaxCameraSpeed))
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
    // The child's name and the text stored in the "cameraPath" field just below must stay the
    // same, since the field refers to this object by name.
    root.children.push_back(std::move(camera));
    fields["cameraPath"] = "CameraPath";
  }
  LevelPaths paths;
  ObjectRecipe pathsNode;
  pathsNode.name = "Paths";
  if (auto it = doc.find("paths"); it != doc.end() && r.Object(*it, "paths")) {
    for (const auto& [name, points] : it->items()) {
      const std::string path = "paths." + name;
      // The slash separates path and index in "road/2", and ShootingPointPath splits at the first
      // one, so a name containing it could not be referred to.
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
          // A bad point keeps its place, so "road/3" still names the point meant and the
          // one problem is not followed by others about the points after it.
          const glm::vec3 p =
              r.Vec3(points[i], path + "[" + std::to_string(i) + "]").value_or(glm::vec3(0.0f));
          node.children.push_back(PointNode(std::to_string(i), p));
          paths.places[name + "/" + std::to_string(i)] = p;
        }
      }
      // Recorded even after an error in the list, so units that use this path are not also told
      // that no such path exists.
      paths.pathSizes[name] = node.children.size();
      pathsNode.children.push_back(std::move(node));
    }
  }
  // Added even when the level has no paths, so the controller has this child in any case.
  root.children.push_back(std::move(pathsNode));
  ObjectRecipe pointsNode;
  pointsNode.name = "Points";
  if (auto it = doc.find("points"); it != doc.end() && r.Object(*it, "points")) {
    for (const auto& [name, value] : it->items()) {
      if (name.empty() || name.find('/') != std::string::npos) {
        r.Error("points." + name, "a point name may not be empty or contain \"/\"");
        continue;
      }
      // Unlike a point within a path, a bad named point has no index to hold, so it is left out
      // altogether.
      if (auto p = r.Vec3(value, "points." + name)) {
        pointsNode.children.push_back(PointNode(name, *p));
        paths.points.insert(name);
        paths.places[name] = *p;
      }
    }
  }
  root.children.push_back(std::move(pointsNode));

  std::optional<Box> friendlyZone;
  // Kept for the message about a missing "Friendly" tag further down.
  std::string friendlyTemplate;
  if (auto it = doc.find("friendly"); it != doc.end() && r.Object(*it, "friendly")) {
    r.UnknownFields(*it, "friendly", {"template", "position", "rotation"});
    if (std::optional<std::string> t = r.Template(*it, "friendly", "template", true)) {
      friendlyTemplate = *t;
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
      // Must come before the node is moved into the root on the next line, which empties it.
      friendlyZone = FindFriendlyZone(node, glm::vec3(0.0f), glm::vec3(1.0f), false);
      root.children.push_back(std::move(node));
    }
  }
  // The friendly unit may be part of the map instead of the level. A zone found in the level's own
  // unit takes precedence.
  if (!friendlyZone && map) {
    if (const ObjectTemplate* m = TemplateLibrary::Instance().Find(*map))
      friendlyZone = FindFriendlyZone(m->root(), glm::vec3(0.0f), glm::vec3(1.0f), false);
  }
  const ItemContext itemContext{paths, friendlyZone, warnings, file};

  // Waves.
  Json waves = Json::array();
  if (auto it = doc.find("enemyWaves"); it == doc.end()) {
    r.Missing("enemyWaves", "missing");
  } else if (!it->is_array() || it->empty()) {
    r.Error("enemyWaves", "expected a list of at least one wave");
  } else {
    // Wave id to the index of the first wave that has it. The index serves the duplicate message;
    // the keys alone decide whether a reference names a wave.
    std::map<int32_t, size_t> firstIndexOfId;
    // A wave may refer to one further down the list, so references are gathered first and checked
    // after all waves have been read.
    struct Reference {
      std::string path;
      int32_t id;
      const char* what;
      std::optional<int32_t> from;  // the referring wave's own id
    };
    std::vector<Reference> references;
    std::set<int32_t> duplicateIds;
    for (size_t w = 0; w < it->size(); ++w) {
      const Json& wave = (*it)[w];
      const std::string path = "enemyWaves[" + std::to_string(w) + "]";
      if (!r.Object(wave, path))
        continue;
      r.UnknownFields(
          wave, path,
          {"id", "time_", "comeSooner", "comeSoonerId", "checkLastWave", "CheckId", "enemyItems"});
      Json outWave = Json::object();
      // -1 is what CheckId says for "no wave": an id below 0 could be taken for that.
      const std::optional<int32_t> ownId = r.IntIn(wave, path, "id", true, 0, INT32_MAX);
      if (const std::optional<int32_t>& id = ownId) {
        // emplace keeps the earlier entry, so a third wave with the same id is also pointed at the
        // first and not at the second.
        auto [found, inserted] = firstIndexOfId.emplace(*id, w);
        if (!inserted) {
          duplicateIds.insert(*id);
          r.Error(path + ".id", "duplicate wave id " + std::to_string(*id) +
                                    " (first at enemyWaves[" + std::to_string(found->second) +
                                    "])");
        }
        outWave["id"] = *id;
      } else if (const auto raw = wave.find("id");
                 raw != wave.end() && platform::CheckInt(*raw, {INT32_MIN, -1}).empty()) {
        // Refused above; the waves that name it are not told a second time that it is missing.
        firstIndexOfId.emplace(raw->get<int32_t>(), w);
      }
      outWave["time_"] = r.Time(wave, path, "time_").value_or(0.0f);
      const bool comeSooner = r.Bool(wave, path, "comeSooner").value_or(false);
      // The id is required only while its flag is true, but one that is present must be a valid
      // integer either way. The same holds for "CheckId".
      const std::optional<int32_t> comeSoonerId = r.Int(wave, path, "comeSoonerId", comeSooner);
      const bool checkLastWave = r.Bool(wave, path, "checkLastWave").value_or(false);
      const std::optional<int32_t> checkId = r.Int(wave, path, "CheckId", checkLastWave);
      outWave["comeSooner"] = comeSooner;
      // The defaults differ: 0 for this id and -1 for "CheckId". A reference is recorded only when
      // the flag is set, so neither default is looked up among the waves.
      outWave["comeSoonerId"] = comeSoonerId.value_or(0);
      outWave["checkLastWave"] = checkLastWave;
      outWave["CheckId"] = checkId.value_or(-1);
      if (comeSooner && comeSoonerId)
        references.push_back({path + ".comeSoonerId", *comeSoonerId, "comeSoonerId", ownId});
      if (checkLastWave && checkId)
        references.push_back({path + ".CheckId", *checkId, "CheckId", ownId});
      Json items = Json::array();
      if (auto list = wave.find("enemyItems"); list == wave.end() || !list->is_array()) {
        r.Error(path + ".enemyItems", list == wave.end() ? "missing" : "expected a list of units");
      } else if (list->empty()) {
        r.Error(path + ".enemyItems", "a wave with no units could never finish");
      } else {
        for (size_t i = 0; i < list->size(); ++i) {
          items.push_back(ParseItem((*list)[i], path + ".enemyItems[" + std::to_string(i) + "]",
                                    itemContext, r, 0));
        }
      }
      outWave["enemyItems"] = std::move(items);
      waves.push_back(std::move(outWave));
    }
    // Runs after the loop over all waves, when every id is known.
    for (const Reference& ref : references) {
      if (!firstIndexOfId.count(ref.id))
        r.Error(ref.path, std::string(ref.what) + " " + std::to_string(ref.id) + " names no wave");
    }
    // A wave that waits for the end of a wave that (through others) waits for it never starts,
    // and the level can never be finished. Reported once, at the first wave of the loop.
    std::map<int32_t, int32_t> waitsFor;  // wave id -> the wave it waits to finish
    std::map<int32_t, std::string> waitPath;
    for (const Reference& ref : references) {
      // A duplicated id is reported as such; which of its waves is meant is anyone's guess.
      if (std::string_view(ref.what) == "CheckId" && ref.from && !duplicateIds.count(*ref.from) &&
          !duplicateIds.count(ref.id)) {
        waitsFor[*ref.from] = ref.id;
        waitPath[*ref.from] = ref.path;
      }
    }
    // Ids of loops already printed, so that the other waves of a loop do not report it again.
    std::set<int32_t> reported;
    // For 1 -> 2, 2 -> 3 and 3 -> 1 the chain from 1 is {1, 2, 3} and comes back to 1, which
    // prints "1 -> 2 -> 3 -> 1". The map is sorted, so the report falls on the lowest id of the
    // loop. A wave that waits for itself gives "4 -> 4".
    for (const auto& [start, first] : waitsFor) {
      std::vector<int32_t> chain = {start};
      int32_t at = first;
      // Stops at a wave that waits for nothing or at one already in the chain. The test with count
      // also means that waitsFor[at] below inserts no new entry into the map being walked.
      while (waitsFor.count(at) && chain.size() <= waitsFor.size() &&
             std::find(chain.begin(), chain.end(), at) == chain.end()) {
        chain.push_back(at);
        at = waitsFor[at];
      }
      // Ending elsewhere means that the start only leads into a loop or to its end. If wave 5
      // waits for 1 in a loop of 1, 2 and 3, the walk stops at 1 and not at 5, and the loop is
      // left to its own members.
      if (at != start || reported.count(start))
        continue;
      std::string loop;
      for (int32_t id : chain) {
        loop += std::to_string(id) + " -> ";
        reported.insert(id);
      }
      r.Error(waitPath[start],
              "waves wait for each other and never start: " + loop + std::to_string(start));
    }
  }
  // Written even when the section was missing or bad, so waves of the controller template do not
  // slip into the level.
  fields["enemyWaves"] = std::move(waves);

  // Exactly one friendly unit between the map and the controller.
  if (map && controller != nullptr) {
    // The level's own friendly unit is already a child of root here. The map is a separate
    // template and is counted on its own.
    int friendlies = CountTagged(root, "Friendly");
    if (const ObjectTemplate* m = TemplateLibrary::Instance().Find(*map))
      friendlies += CountTagged(m->root(), "Friendly");
    if (friendlies != 1) {
      std::string message =
          "the map and the level need exactly one object tagged \"Friendly\" (found " +
          std::to_string(friendlies) + ")";
      // The usual cause of none is the friendly template's own tag: say where that stands.
      if (const ObjectTemplate* f = TemplateLibrary::Instance().Find(friendlyTemplate);
          friendlies == 0 && f != nullptr && f->root().templateName.empty())
        message += "; template " + Quote(friendlyTemplate) +
                   (f->source().empty() ? "" : " (" + f->source() + ")") + " is tagged " +
                   Quote(f->root().tag);
      r.Error("friendly", message);
    }
  }

  // The merged values go back only now, because the wave list was the last to be added. Until this
  // point the component in `root` still holds the template's values.
  if (handler != nullptr) {
    for (auto& c : root.components) {
      if (c.type == "LevelHandler")
        c.fields = fields;
    }
  }
  // The finished object has this name whatever the controller template was called; the per-level
  // name belongs to the template instead.
  root.name = "LevelHandler";
  root.templateName.clear();
  // Moves the tree out of `root`, which must not be used afterwards.
  out = ObjectTemplate(templateName, std::move(root));
  out.SetSource(file);
}

namespace {

// The first template among those a level document creates (map, friendly unit, units and
// follow-ups) that is in `refused`, or "".
std::string FirstRefusedTemplate(const Json& doc,
                                 const std::set<std::string, std::less<>>& refused) {
  if (refused.empty())
    return "";
  std::string found;
  // Keeps the first match and ignores later ones. A value that is not text is passed over, since
  // ParseLevelDocument has already reported it.
  auto check = [&](const Json& name) {
    if (found.empty() && name.is_string() && refused.count(name.get<std::string>()))
      found = name.get<std::string>();
  };
  // A std::function because the lambda calls itself for follow-ups. A wave's own list is depth 0,
  // which matches ParseItem's count, so units refused there for their depth are not visited here
  // either.
  std::function<void(const Json&, int)> items = [&](const Json& list, int depth) {
    if (!list.is_array() || depth > kMaxSecendDepth)
      return;
    for (const Json& item : list) {
      if (!item.is_object())
        continue;
      check(item.value("Obj", Json()));
      items(item.value("Secend", Json()), depth + 1);
    }
  };
  check(doc.value("map", Json()));
  if (doc.contains("friendly") && doc["friendly"].is_object())
    check(doc["friendly"].value("template", Json()));
  if (doc.contains("enemyWaves") && doc["enemyWaves"].is_array()) {
    for (const Json& wave : doc["enemyWaves"]) {
      if (wave.is_object())
        items(wave.value("enemyItems", Json()), 0);
    }
  }
  return found;
}

}  // namespace

// One shared instance, made on the first call and kept until the program ends. It is empty until
// Load has run.
LevelContent& LevelContent::Current() {
  static LevelContent content;
  return content;
}

// Empties the records kept here. Controller templates that an earlier Load registered stay in the
// template library.
void LevelContent::Clear() {
  levels_.clear();
  table_.clear();
  refusals_.clear();
  warnings_.clear();
  refused_.clear();
}

// Level numbers start at 1. An empty text means that the level was not refused, while a number
// outside the list gets a text of its own.
std::string LevelContent::RefusalOf(int32_t levelNumber) const {
  if (levelNumber < 1 || static_cast<size_t>(levelNumber) > refusals_.size())
    return "no level " + std::to_string(levelNumber);
  return refusals_[static_cast<size_t>(levelNumber - 1)];
}

// Hands out copies, so changes the game makes to its level records do not reach the loaded
// content. Refused levels are included and count towards maxLvl, which keeps numbers and positions
// in step.
void LevelContent::ApplyTo(GameManager& manager) const {
  manager.levels.clear();
  for (const auto& level : levels_)
    manager.levels.push_back(std::make_shared<LevelDetaile>(*level));
  manager.maxLvl = static_cast<int32_t>(levels_.size());
}

// Returns the errors of the list and of all level documents; warnings are gathered in warnings_. A
// level that merely uses a refused template adds nothing to the result, so RefusalOf has to be
// asked whether a given level can start.
ContentErrors LevelContent::Load(const std::filesystem::path& contentFolder,
                                 const std::set<std::string, std::less<>>& refusedTemplates) {
  // Comes first, so a list that cannot be read leaves no levels rather than those of the previous
  // load.
  Clear();
  refused_ = refusedTemplates;
  ContentErrors all;
  const std::filesystem::path folder = contentFolder / "levels";
  const std::string listName = "levels/" + std::string(kListFile);
  platform::Result<std::string> text = platform::ReadContentFile(folder / kListFile);
  if (!text)
    return {{listName, "", "cannot be read"}};
  // The reader takes over the text, which lets it give line and column for problems found long
  // after parsing.
  platform::ContentReader listReader(listName, all, std::move(*text));
  const std::optional<Json> parsed = listReader.Parse();
  if (!parsed)
    return all;
  const Json& list = *parsed;
  Reader r(listReader, &refusedTemplates);
  if (!r.Object(list, ""))
    return all;
  r.UnknownFields(list, "", {"levels"});
  auto entries = list.find("levels");
  if (entries == list.end() || !entries->is_array() || entries->empty()) {
    r.Error("levels", "expected a list of at least one level");
    return all;
  }
  // Each pass adds exactly one element to levels_, table_ and refusals_, even for a broken entry.
  // Skipping one would shift the number of every level after it.
  for (size_t i = 0; i < entries->size(); ++i) {
    const Json& e = (*entries)[i];
    const std::string path = "levels[" + std::to_string(i) + "]";
    const int32_t number = static_cast<int32_t>(i) + 1;
    auto record = std::make_shared<LevelDetaile>();
    record->level = number;
    LevelDetalis detalis;
    // Errors from this index on belong to the current level and make up its refusal text below.
    const size_t before = all.size();
    std::string inheritedRefusal;
    if (r.Object(e, path)) {
      r.UnknownFields(e, path,
                      {"level", "file", "levelName", "levelNameEn", "LevelPreview", "LevelMissions",
                       "dialogue"});
      // The position in the list decides the number. The written one is only compared with it,
      // which catches an entry that was moved or inserted without renumbering.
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
          std::map<std::string, size_t, std::less<>> missionIndex;
          for (size_t k = 0; k < m->size(); ++k) {
            const Json& mj = (*m)[k];
            const std::string mp = path + ".LevelMissions[" + std::to_string(k) + "]";
            if (!r.Object(mj, mp))
              continue;
            r.UnknownFields(mj, mp, {"id", "DesFA", "DesEN", "value"});
            LevelMission mission;
            mission.id = r.String(mj, mp, "id", true).value_or("");
            const std::string_view id = mission.TrimmedId();
            // Accepts M01 to M27 in exactly three characters. At equal length the text comparison
            // orders like the numbers, so "M27" passes and "M28" does not; "M00" is ruled out by
            // itself.
            const bool valid = id.size() == 3 && id[0] == 'M' && id[1] >= '0' && id[1] <= '2' &&
                               id[2] >= '0' && id[2] <= '9' && id != "M00" &&
                               std::string(id) <= "M27";
            // An empty id has already been reported as missing by String, so it gets no second
            // message.
            if (!mission.id.empty() && !valid) {
              r.Error(mp + ".id", "mission id " + Quote(mission.id) + " is not M01 to M27");
            } else if (!mission.id.empty()) {
              // Progress is stored by id: a second mission of one id would share the first's.
              auto [first, added] = missionIndex.emplace(std::string(id), k);
              if (!added) {
                r.Error(mp + ".id", "mission id " + Quote(std::string(id)) +
                                        " is already used by " + path + ".LevelMissions[" +
                                        std::to_string(first->second) + "]");
              }
            }
            mission.DesFA = r.String(mj, mp, "DesFA", true).value_or("");
            mission.DesEN = r.String(mj, mp, "DesEN", true).value_or("");
            mission.value = r.IntIn(mj, mp, "value", true, 1, kMaxAuthoredInt).value_or(0);
            record->LevelMissions.push_back(std::move(mission));
          }
        }
      }
      if (std::optional<std::string> file = r.String(e, path, "file", true)) {
        const std::string levelFile = "levels/" + *file;
        // A name from the list must not reach outside the levels folder.
        const bool controlCharacter = std::any_of(file->begin(), file->end(), [](char c) {
          return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        });
        // One plain file name is wanted: both kinds of slash and ".." are refused.
        const bool plainName = !controlCharacter && file->find("..") == std::string::npos &&
                               file->find('/') == std::string::npos &&
                               file->find('\\') == std::string::npos;
        // A refused name is not opened at all. The "not read" error only fills the result and is
        // not shown, because the branches below test the name before they look at levelText.
        platform::Result<std::string> levelText =
            plainName ? platform::ReadContentFile(folder / *file)
                      : platform::Result<std::string>(platform::Error{"not read"});
        if (controlCharacter) {
          // The name would be cut at a NUL by the file system and open another file.
          r.Error(path + ".file", "a level file name may not contain control characters");
        } else if (!plainName) {
          r.Error(path + ".file", "a level file must sit in the levels folder");
        } else if (!levelText) {
          r.Error(path + ".file", "cannot read " + Quote(levelFile));
        } else {
          // Kept apart from `all`, so that its being empty says something about this document
          // alone. The reader writes into it, so it is moved over only after the last check.
          ContentErrors levelErrors;
          platform::ContentReader levelReader(levelFile, levelErrors, std::move(*levelText));
          const std::optional<Json> parsedLevel = levelReader.Parse();
          if (!parsedLevel) {
            for (auto& le : levelErrors) all.push_back(std::move(le));
          } else {
            const Json& doc = *parsedLevel;
            char name[32];
            // Two digits at least: level 3 gives "Level03Handler" and level 120 "Level120Handler".
            // The longest int still fits the buffer.
            std::snprintf(name, sizeof name, "Level%02dHandler", number);
            ObjectTemplate controller;
            ParseLevelDocument(levelReader, doc, name, controller, &warnings_, &refusedTemplates);
            // Compared as a 64-bit number, so a huge value is not narrowed into one that happens
            // to match. Anything but an integer has been reported by ParseLevelDocument.
            if (doc.is_object() && doc.contains("level") && doc["level"].is_number_integer() &&
                doc["level"].get<int64_t>() != number) {
              levelReader.Error("level", "the file says level " + doc["level"].dump() +
                                             " but the list has it as level " +
                                             std::to_string(number));
            }
            // Needed because the Reader keeps quiet about refused templates: such a level can have
            // an empty levelErrors and still lack a unit. This test therefore comes before the one
            // for errors.
            const std::string usesRefused = FirstRefusedTemplate(doc, refusedTemplates);
            if (!usesRefused.empty()) {
              // Reported once where the template is; the level only says why it cannot start.
              const ObjectTemplate* t = TemplateLibrary::Instance().Find(usesRefused);
              inheritedRefusal =
                  "uses template " + Quote(usesRefused) + ", which has problems" +
                  (t != nullptr && !t->source().empty() ? " in " + t->source() : std::string()) +
                  "\n";
            } else if (levelErrors.empty()) {
              // The empty error list guarantees that "map" is present, is text and names a
              // registered template, so it can be read here without checks.
              detalis.LevelMap = {doc["map"].get<std::string>()};
              detalis.LevelHandler_ = {name};
              // The template is registered under the same name that the table entry has just been
              // given; that name is the link between the two.
              TemplateLibrary::Instance().Register(std::move(controller));
            }
            for (auto& le : levelErrors) all.push_back(std::move(le));
          }
        }
      }
    }
    // Joins the inherited reason with the errors recorded since `before`, from the list entry as
    // well as from the level document.
    std::string refusal = inheritedRefusal;
    for (size_t k = before; k < all.size(); ++k) refusal += all[k].ToString() + "\n";
    if (!refusal.empty()) {
      // Takes the level out of the table even if its document was fine and its controller is
      // registered, since a problem in the list entry alone also refuses it.
      detalis = {};
      refusal = "Level " + std::to_string(number) + " is refused:\n" + refusal;
    }
    // The record is kept for a refused level too, with whatever could be read of its name and
    // missions.
    levels_.push_back(std::move(record));
    table_.push_back(std::move(detalis));
    refusals_.push_back(std::move(refusal));
  }
  return all;
}

}  // namespace kestrel

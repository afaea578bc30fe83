/*
 * Tests the path from JSON template documents to live objects. The fixture registers a component
 * type with its fields, documents are loaded into a shared library, references are checked, and
 * templates are then instantiated in a headless engine. Loading reports mistakes within a
 * document, while the separate reference check reports names and object paths that lead nowhere.
 * Both the registry and the library are reached through a shared instance, so the fixture clears
 * the library before each test.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "platform/base/DataFolder.h"

#include "platform/core/HeadlessRuntime.h"
#include "platform/core/TemplateLibrary.h"

namespace kestrel::platform {
namespace {

enum class Kind { Soldier, Tank };

// Has one field of each kind the tests load: numbers, text, vector, enum, object handles, a
// template reference and lists. The two AtAwake members are not registered, so a document cannot
// set them.
class Unit : public Component {
 public:
  float hp = 1;
  int level = 0;
  std::string label;
  glm::vec3 offset{0};
  Kind kind = Kind::Soldier;
  Handle<GameObject> firePoint;
  std::vector<Handle<GameObject>> waypoints;
  TemplateRef bullet;
  std::vector<float> stages;
  // What Awake saw: authored values and the whole tree exist before it runs.
  float hpAtAwake = -1;
  bool firePointAtAwake = false;
  // Copies what it sees so that a test can compare it later. hpAtAwake stays at -1 until this has
  // run, which is how a test recognises an object that is not yet awake.
  void Awake() override {
    hpAtAwake = hp;
    firePointAtAwake = static_cast<bool>(firePoint);
  }
};

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ComponentRegistry::Instance()
        .Register<Unit>("Unit")
        .Field("hp", &Unit::hp)
        .Field("level", &Unit::level)
        .Field("label", &Unit::label)
        .Field("offset", &Unit::offset)
        .Enum("kind", &Unit::kind, {{"Soldier", Kind::Soldier}, {"Tank", Kind::Tank}})
        .Field("firePoint", &Unit::firePoint)
        .Field("waypoints", &Unit::waypoints)
        .Field("bullet", &Unit::bullet)
        .Field("stages", &Unit::stages);
    // Templates left by an earlier test would make names such as "Tank" or "A" count as defined
    // twice.
    TemplateLibrary::Instance().Clear();
  }
  HeadlessRuntime runtime;
  // Refers into runtime, so runtime must be declared first: members are initialised in declaration
  // order.
  Engine& engine = runtime.engine();
};

// Tank names its fire point by a path of child names and its bullet by template name. Convoy
// embeds Tank twice: once renamed and moved, once inactive under the default name.
const char* kUnits = R"({
  "templates": [
    { "name": "Bullet" },
    { "name": "Tank", "tag": "Enemy", "layer": 8,
      "components": [ { "type": "Unit", "fields": {
        "hp": 250, "level": 3, "label": "T-1", "offset": [1, 2, 3], "kind": "Tank",
        "firePoint": "Turret/Muzzle", "bullet": "Bullet", "stages": [0.5, 1] } } ],
      "children": [ { "name": "Turret", "position": [0, 1, 0],
                      "children": [ { "name": "Muzzle", "position": [0, 0, 2] } ] } ] },
    { "name": "Convoy", "children": [ { "template": "Tank", "name": "Lead", "position": [5, 0, 0] },
                                      { "template": "Tank", "active": false } ] }
  ]
})";

TEST_F(TemplateTest, LoadsAndInstantiatesWithAuthoredValues) {
  ContentErrors errors =
      TemplateLibrary::Instance().LoadDocument(Json::parse(kUnits), "units.json");
  ASSERT_TRUE(errors.empty()) << errors[0].ToString();
  // References are checked after loading, since a template may name another one that comes later
  // or from a different document.
  ASSERT_TRUE(TemplateLibrary::Instance().CheckReferences().empty());

  // glm takes w first, so this quaternion is the identity and the offsets below simply add up.
  GameObject* tank = Instantiate("Tank", {10, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(tank, nullptr);
  EXPECT_EQ(tank->tag(), "Enemy");
  EXPECT_EQ(tank->layer(), 8);
  auto* unit = tank->GetComponent<Unit>();
  ASSERT_NE(unit, nullptr);
  EXPECT_FLOAT_EQ(unit->hp, 250);
  EXPECT_EQ(unit->level, 3);
  EXPECT_EQ(unit->label, "T-1");
  EXPECT_EQ(unit->offset, glm::vec3(1, 2, 3));
  EXPECT_EQ(unit->kind, Kind::Tank);
  EXPECT_EQ(unit->bullet.name, "Bullet");
  EXPECT_EQ(unit->stages, (std::vector<float>{0.5f, 1.0f}));
  ASSERT_TRUE(unit->firePoint);
  EXPECT_EQ(unit->firePoint->name(), "Muzzle");
  // The root at (10, 0, 0), the turret at (0, 1, 0) and the muzzle at (0, 0, 2) add up to (10, 1,
  // 2) in the world.
  EXPECT_FLOAT_EQ(unit->firePoint->transform().position().z, 2.0f);
  EXPECT_FLOAT_EQ(unit->firePoint->transform().position().x, 10.0f);
  EXPECT_FLOAT_EQ(unit->hpAtAwake, 250);
  EXPECT_TRUE(unit->firePointAtAwake);
  EXPECT_EQ(engine.FindObjectOfType<Unit>(), unit);
  EXPECT_EQ(tank->GetComponentByTypeName("Unit"), unit);

  GameObject* convoy = Instantiate("Convoy", {0, 0, 0}, glm::quat(1, 0, 0, 0));
  Transform* lead = convoy->transform().Find("Lead");
  ASSERT_NE(lead, nullptr);
  EXPECT_FLOAT_EQ(lead->position().x, 5.0f);
  // The path "Turret/Muzzle" is resolved from the embedded tank's own root, not from the convoy's.
  EXPECT_EQ(lead->gameObject().GetComponent<Unit>()->firePoint->name(), "Muzzle");
  // The second tank keeps no name of its own in the document, so it is fetched by child index.
  Transform* second = convoy->transform().GetChild(1);
  EXPECT_FALSE(second->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(second->gameObject().GetComponent<Unit>()->hpAtAwake, -1);  // not yet awake
}

TEST_F(TemplateTest, ReportsEveryProblemWithFileAndPath) {
  const char* bad = R"({
    "templates": [
      { "name": "A", "components": [ { "type": "Nope" } ] },
      { "name": "B", "components": [ { "type": "Unit", "fields": {
          "hp": "lots", "speed": 3, "kind": "Boat", "level": 1.5 } } ] },
      { "name": "C", "layer": 40, "children": [ { "template": "Missing" } ] },
      { "name": "A" }
    ]
  })";
  ContentErrors errors = TemplateLibrary::Instance().LoadDocument(Json::parse(bad), "bad.json");
  std::vector<std::string> lines;
  for (const auto& e : errors) lines.push_back(e.ToString());
  // One load collects all of these instead of stopping at the first. The embedded template
  // "Missing" is not among them, because unknown names are left to CheckReferences.
  const std::vector<std::string> expected = {
      "bad.json: templates[0].components[0].type: unknown component type \"Nope\"",
      "bad.json: templates[1].components[0].fields.hp: expected a number",
      "bad.json: templates[1].components[0].fields.speed: Unit has no field \"speed\"",
      "bad.json: templates[1].components[0].fields.kind: unknown value \"Boat\"",
      "bad.json: templates[1].components[0].fields.level: expected an integer",
      "bad.json: templates[2].layer: expected an integer from 0 to 31",
      "bad.json: templates[3].name: template \"A\" is defined twice",
  };
  EXPECT_EQ(lines, expected);
  // A template with a bad field is left out as a whole, so instantiating it gives null.
  EXPECT_FALSE(TemplateLibrary::Instance().Contains("B"));
  EXPECT_EQ(Instantiate("B", {}, glm::quat(1, 0, 0, 0)), nullptr);
}

TEST_F(TemplateTest, FileProblemsCarryLineColumnAndSuggestions) {
  ScopedTempDataFolder temp;
  struct Case {
    const char* text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"{\"templates\": [\n  {\"name\": \"A\",\n   \"layer\": 1,,\n  }\n]}",
       {"t.json:3:15: invalid JSON: syntax error while parsing object key - unexpected ','; "
        "expected string literal"}},
      {"{\"templates\": [\n  {\"name\": \"A\", \"Tag\": \"x\",\n   \"components\": [{\"type\": "
       "\"Unit\", \"fields\": {\"hq\": 1, \"kind\": \"tank\"}}]}\n]}",
       {"t.json:2:17: templates[0].Tag: unknown member \"Tag\" (did you mean \"tag\"?)",
        "t.json:3:47: templates[0].components[0].fields.hq: Unit has no field \"hq\" (did you "
        "mean \"hp\"?)",
        "t.json:3:56: templates[0].components[0].fields.kind: unknown value \"tank\" (did you "
        "mean \"Tank\"?)"}},
      {"{\"templates\": [{\"name\": \"A\", \"components\": [{\"type\": \"Unit\", \"fields\":\n"
       "  {\"hp\": 1e39, \"kind\": 7, \"offset\": [1, 2]}}]}]}",
       {"t.json:2:4: templates[0].components[0].fields.hp: does not fit a 32-bit float",
        "t.json:2:16: templates[0].components[0].fields.kind: no value is numbered 7",
        "t.json:2:27: templates[0].components[0].fields.offset: expected a list of 3 numbers"}},
      {"{\"templates\": [],\n \"Templates\": [{\"name\": \"A\"}]}",
       {"t.json:2:2: Templates: unknown member \"Templates\" (did you mean \"templates\"?)"}},
  };
  for (const Case& c : cases) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadFile opens it.
    std::ofstream(temp.path() / "t.json") << c.text;
    std::vector<std::string> lines;
    for (const ContentError& e : TemplateLibrary::Instance().LoadFile(temp.path() / "t.json")) {
      std::string line = e.ToString();
      // Cuts off the temporary folder's path, which differs between runs.
      lines.push_back(line.substr(line.find("t.json")));
    }
    EXPECT_EQ(lines, c.expected);
  }
  EXPECT_FALSE(TemplateLibrary::Instance().Contains("A"));
}

// A chain of `depth` nested children below one template's root.
Json Chain(int depth) {
  // Builds from the innermost node outwards in a loop. With depth 2 the leaf is wrapped twice and
  // the outermost node is renamed, giving Chain, Link, Leaf. With depth 0 the leaf itself becomes
  // the root.
  Json node = {{"name", "Leaf"}};
  for (int i = 0; i < depth; ++i) {
    Json parent = {{"name", "Link"}};
    parent["children"] = Json::array();
    // Moving matters for deep chains: a copy would duplicate the whole subtree at every level.
    parent["children"].push_back(std::move(node));
    node = std::move(parent);
  }
  node["name"] = "Chain";
  return Json{{"templates", Json::array({std::move(node)})}};
}

// The reference check follows a path as the builder does (embedded templates included), so it
// reports exactly the paths that would leave the field empty once instantiated.
TEST_F(TemplateTest, ObjectPathsThatNameNoObjectAreReportedAsTheBuilderResolvesThem) {
  struct Case {
    const char* field;
    Json value;
    bool names;  // every path names an object of the built tree
  };
  const Case cases[] = {
      {"firePoint", "Turret/Muzzle", true},
      {"firePoint", "", true},  // no object, on purpose
      {"firePoint", ".", true},
      {"firePoint", "Turret/Muzle", false},
      {"firePoint", "Muzzle", false},             // only from the root
      {"firePoint", "Lead/Turret/Muzzle", true},  // inside an embedded template
      {"firePoint", "Lead/Escort", true},         // the embedding node's own child
      {"waypoints", Json::array({"Turret", "", "Lead"}), true},
      {"waypoints", Json::array({"Turret", "Gone"}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
    TemplateLibrary::Instance().Clear();
    Json doc = Json::parse(R"({ "templates": [
      { "name": "Tank", "children": [ { "name": "Turret",
                                        "children": [ { "name": "Muzzle" } ] } ] },
      { "name": "Column", "components": [ { "type": "Unit", "fields": {} } ],
        "children": [ { "name": "Turret", "children": [ { "name": "Muzzle" } ] },
                      { "template": "Tank", "name": "Lead",
                        "children": [ { "name": "Escort" } ] } ] } ] })");
    // Index 1 is Column, the template whose root carries the Unit; only this one field differs
    // between cases.
    doc["templates"][1]["components"][0]["fields"][c.field] = c.value;
    ASSERT_TRUE(TemplateLibrary::Instance().LoadDocument(doc, "column.json").empty());
    const ContentErrors errors = TemplateLibrary::Instance().CheckReferences();
    Unit* unit = Instantiate("Column", {}, glm::quat(1, 0, 0, 0))->GetComponent<Unit>();
    // Counts the handles that the builder really filled, to compare with the number of paths
    // written in the document.
    size_t resolved = unit->firePoint ? 1 : 0;
    for (const auto& w : unit->waypoints) resolved += w ? 1 : 0;
    // An empty path does not count as a path. The list "Turret", "", "Lead" therefore has two,
    // matching its two filled handles.
    const size_t named = detail::ObjectPathsIn(c.value).size();
    if (c.names) {
      EXPECT_TRUE(errors.empty()) << errors[0].ToString();
      EXPECT_EQ(resolved, named);
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].file, "column.json");
      // The reference check names the template itself, where loading errors give an index such as
      // templates[0].
      EXPECT_EQ(errors[0].jsonPath,
                std::string("template \"Column\".components[0].fields.") + c.field);
      EXPECT_NE(errors[0].message.find("names no object of template \"Column\""), std::string::npos)
          << errors[0].message;
      // For "Turret" and "Gone" one handle of two is filled; for a single bad path it is none of
      // one.
      EXPECT_LT(resolved, named);
    }
  }
}

// A path through an embedded template that is missing is not reported again: the missing
// template is the problem, and it has its own message.
TEST_F(TemplateTest, PathThroughAMissingEmbeddedTemplateGivesOnlyThatMessage) {
  const char* doc = R"({ "templates": [
    { "name": "Column", "components": [ { "type": "Unit", "fields": { "firePoint": "Lead/Turret" } } ],
      "children": [ { "template": "Tank", "name": "Lead" } ] } ] })";
  // Loading succeeds although "Tank" is unknown; the problem shows only in the reference check.
  ASSERT_TRUE(TemplateLibrary::Instance().LoadDocument(Json::parse(doc), "column.json").empty());
  const ContentErrors errors = TemplateLibrary::Instance().CheckReferences();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].message, "no template is named \"Tank\"");
}

TEST_F(TemplateTest, ChildrenDeeperThanTheLimitAreRefusedWithoutRecursing) {
  EXPECT_TRUE(TemplateLibrary::Instance().LoadDocument(Chain(kMaxTemplateDepth), "c.json").empty());
  EXPECT_TRUE(TemplateLibrary::Instance().Contains("Chain"));
  TemplateLibrary::Instance().Clear();
  // The first depth is one past the limit; the second is deep enough that recursing once per level
  // would use a great deal of stack.
  for (int depth : {kMaxTemplateDepth + 1, 10000}) {
    SCOPED_TRACE(depth);
    const ContentErrors errors = TemplateLibrary::Instance().LoadDocument(Chain(depth), "c.json");
    ASSERT_EQ(errors.size(), 1u);
    std::string path = "templates[0]";
    // The error lies at the node that sits on the limit, so the path has the same 64 steps for
    // both depths.
    for (int i = 0; i < kMaxTemplateDepth; ++i) path += ".children[0]";
    EXPECT_EQ(errors[0].jsonPath, path + ".children");
    EXPECT_EQ(errors[0].message, "children nested deeper than 64 levels");
    EXPECT_FALSE(TemplateLibrary::Instance().Contains("Chain"));
  }
}

TEST_F(TemplateTest, CodeBuiltTemplatesInstantiateRepeatedly) {
  ObjectRecipe root;
  root.name = "Crate";
  // No type name and no fields are given; the function adds the component and sets hp itself.
  // Awake must wait until that function has returned, or hpAtAwake would be 1 instead of 7.
  root.components.push_back(
      {"", Json::object(), [](GameObject& go) { go.AddComponent<Unit>()->hp = 7; }});
  ObjectTemplate crate("Crate", root);
  for (int i = 0; i < 3; ++i) {
    GameObject* go = engine.Instantiate(crate, {float(i), 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(go->GetComponent<Unit>()->hpAtAwake, 7);
  }
  EXPECT_EQ(engine.FindObjectsOfType<Unit>().size(), 3u);
}

}  // namespace
}  // namespace kestrel::platform

// The glTF loader on files built here (sound and damaged), on the committed models, and the
// list of models the templates name. No display or GL: it also runs under the sanitizers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "GltfFixture.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/desktop/GltfModel.h"
#include "platform/desktop/PngWriter.h"
#include "platform/desktop/TemplateModels.h"

namespace kestrel::platform {
namespace {

namespace fs = std::filesystem;
using gltf_fixture::GltfFixture;

// Gives each test a folder of its own with an empty models folder inside, and offers a sound
// two-node model to compare with or to damage.
class GltfModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs going on at once apart; clearing the folder first
    // drops what an interrupted run may have left.
    dir_ = fs::temp_directory_path() /
           ("kestrel-gltf-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "models");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Two colours over a parent node moved up 2 m with a child turned a quarter about Y and
  // moved along the parent's +X; the child's box has no normals.
  static GltfFixture TwoNodeModel() {
    GltfFixture f;
    const int red = f.AddMaterial({1, 0, 0, 1}), grey = f.AddMaterial({0.5f, 0.5f, 0.5f, 1});
    // The damage cases rely on this numbering: the hull has accessors 0 (positions), 1 (normals)
    // and 2 (indices), the turret 3 and 4, and each accessor uses the buffer view of the same
    // number.
    const int hull = f.AddMesh(Json::array({f.BoxPrimitive({0, 0, 0}, {2, 1, 4}, red)}));
    const int turret =
        f.AddMesh(Json::array({f.BoxPrimitive({0, 0, 1}, {1, 1, 2}, grey, /*normals=*/false)}));
    // The child is added first so that the hull can list it: the turret is node 0 and the hull
    // node 1. The rotation is in x, y, z, w order; 0.70710678 is the sine and cosine of 45
    // degrees, half the turn.
    const int child = f.AddNode({{"mesh", turret},
                                 {"translation", {3, 0, 0}},
                                 {"rotation", {0, 0.70710678, 0, 0.70710678}}},
                                false);
    f.AddNode({{"mesh", hull}, {"translation", {0, 2, 0}}, {"children", {child}}}, true);
    return f;
  }

  fs::path dir_;
};

TEST_F(GltfModelTest, FlattensTheNodeTreeIntoOnePartPerColour) {
  for (const bool binary : {true, false}) {
    SCOPED_TRACE(binary ? "glb" : "gltf");
    GltfFixture f = TwoNodeModel();
    const fs::path file = dir_ / "models" / (binary ? "tank.glb" : "tank.gltf");
    if (binary)
      f.WriteGlb(file);
    else
      f.WriteGltf(file, "tank.bin");
    auto model = GltfModel::Load(file);
    ASSERT_TRUE(model.ok()) << model.error().message;
    ASSERT_EQ(model->parts().size(), 2u);
    EXPECT_EQ(model->triangleCount(), 24u);
    // Hull: x in [-1, 1], y in [1.5, 2.5]. Turret: its +Z (0..2 m) turned onto +X from x = 3,
    // lifted with its parent.
    EXPECT_NEAR(model->boundsMin().x, -1, 1e-4);
    EXPECT_NEAR(model->boundsMax().x, 5, 1e-4);
    EXPECT_NEAR(model->boundsMin().y, 1.5, 1e-4);
    // The hull is 4 m deep and so reaches z = 2; the turned turret only spans -0.5 to 0.5.
    EXPECT_NEAR(model->boundsMax().z, 2, 1e-4);
    for (const ModelPart& part : model->parts()) {
      // Parts are told apart by colour, red 1 against 0.5, so their order does not matter.
      const bool turret = part.baseColor.r < 0.9f;
      EXPECT_EQ(part.baseColor, turret ? Color(0.5f, 0.5f, 0.5f, 1) : Color(1, 0, 0, 1));
      // 12 triangles of 3 vertices: the 24 indexed corners are written out per triangle.
      ASSERT_EQ(part.vertices.size(), 36u);
      // Normals (given or computed from the faces) point away from the box's centre.
      const glm::vec3 centre = turret ? glm::vec3(4, 2, 0) : glm::vec3(0, 2, 0);
      // A triangle's middle lies on its face, so the dot product is that face's distance from the
      // centre. The turret box's centre (0, 0, 1) turns to (1, 0, 0), then moves by (3, 0, 0) and
      // (0, 2, 0) to (4, 2, 0).
      for (size_t i = 0; i < part.vertices.size(); i += 3) {
        const glm::vec3 mid = (part.vertices[i].position + part.vertices[i + 1].position +
                               part.vertices[i + 2].position) /
                              3.0f;
        for (int k = 0; k < 3; ++k) {
          EXPECT_NEAR(glm::length(part.vertices[i + k].normal), 1, 1e-4);
          EXPECT_GT(glm::dot(part.vertices[i + k].normal, mid - centre), 0) << "triangle " << i / 3;
        }
      }
    }
  }
}

TEST_F(GltfModelTest, AMirroringNodeKeepsNormalsOutward) {
  GltfFixture f;
  // The scale of -1 on X below reverses the winding of the triangles, and with no normals in the
  // file they have to come from the faces; ignoring the mirror would point them inward. Material
  // -1 names none, hence the white expected.
  const int mesh = f.AddMesh(Json::array({f.BoxPrimitive({0, 0, 0}, {1, 1, 1}, -1, false)}));
  f.AddNode({{"mesh", mesh}, {"scale", {-1, 1, 1}}}, true);
  f.WriteGlb(dir_ / "m.glb");
  auto model = GltfModel::Load(dir_ / "m.glb");
  ASSERT_TRUE(model.ok()) << model.error().message;
  ASSERT_EQ(model->parts().size(), 1u);
  EXPECT_EQ(model->parts()[0].baseColor, Color(1, 1, 1, 1));
  // The box is centred on the origin, so each vertex lies 0.5 along its face's normal.
  for (const ModelVertex& v : model->parts()[0].vertices)
    EXPECT_GT(glm::dot(v.normal, v.position), 0);
}

// A palette texture colours each face with the texel under it, times the factor; a picture
// that will not decode leaves the texture out with one note, and the model still loads.
TEST_F(GltfModelTest, ABaseColourTextureColoursTheFaces) {
  const uint8_t palette[2 * 1 * 3] = {255, 0, 0, 0, 255, 0};  // red, green
  struct Case {
    const char* name;
    std::string picture;
    size_t parts;
    const char* note;
  };
  // 40 bytes keep the PNG signature (8) and header chunk (25) and stop inside the next chunk, so
  // that picture is recognised but cannot be decoded, unlike the garbage.
  const Case cases[] = {
      {"palette", EncodePng(palette, 2, 1, 3), 2, nullptr},
      {"garbage", "not a picture at all", 1, "image 0 is not a PNG or JPEG picture"},
      {"cut-off png", EncodePng(palette, 2, 1, 3).substr(0, 40), 1, "image 0 could not be decoded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GltfFixture f;
    // The factor's blue of 0.5 tells the outcomes apart: red and green texels have no blue, so it
    // vanishes when the texture is used and shows when the texture is left out.
    const int material = f.AddTexturedMaterial({1, 1, 0.5f, 1}, f.AddTexture(c.picture));
    Json box = f.BoxPrimitive({0, 0, 0}, {1, 1, 1}, material);
    // The two faces across X sample red, the other four green.
    f.AddBoxUvs(box, [](int axis, float) {
      // u = 0.25 and 0.75 are the middles of the two texels, well away from the border between
      // them.
      return axis == 0 ? glm::vec2(0.25f, 0.5f) : glm::vec2(0.75f, 0.5f);
    });
    f.AddNode({{"mesh", f.AddMesh(Json::array({box}))}}, true);
    f.WriteGlb(dir_ / "palette.glb");
    auto model = GltfModel::Load(dir_ / "palette.glb");
    ASSERT_TRUE(model.ok()) << model.error().message;
    // One material can still give two parts, since faces are grouped by their final colour.
    ASSERT_EQ(model->parts().size(), c.parts);
    if (c.parts == 2) {
      EXPECT_TRUE(model->notes().empty());
      for (const ModelPart& part : model->parts()) {
        const bool red = part.baseColor.r > 0.5f;
        EXPECT_EQ(part.baseColor, red ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1));
        // Two red faces of 2 triangles make 12 vertices, four green ones 24.
        EXPECT_EQ(part.vertices.size(), red ? 12u : 24u);
      }
    } else {
      EXPECT_EQ(model->parts()[0].baseColor, Color(1, 1, 0.5f, 1));
      ASSERT_EQ(model->notes().size(), 1u);
      EXPECT_NE(model->notes()[0].find("palette.glb: "), std::string::npos) << model->notes()[0];
      EXPECT_NE(model->notes()[0].find(c.note), std::string::npos) << model->notes()[0];
    }
  }
}

// Each damage gets one line naming the file and what is wrong, and nothing is read out of range.
TEST_F(GltfModelTest, DamagedFilesAreRefusedWithOneLineEach) {
  // make damages the fixture, writes the file and returns its path; says is a piece of the message
  // expected.
  struct Case {
    const char* name;
    std::function<std::string(GltfFixture&, const fs::path& dir)> make;  // returns the file
    const char* says;
  };
  auto glb = [](GltfFixture& f, const fs::path& file) {
    f.WriteGlb(file);
    return file.string();
  };
  const Case cases[] = {
      {"truncated glb",
       [&](GltfFixture& f, const fs::path& d) {
         // Half the bytes remain while the header still states the full length.
         std::string bytes = f.Glb();
         GltfFixture::Write(d / "cut.glb", bytes.substr(0, bytes.size() / 2));
         return (d / "cut.glb").string();
       },
       "truncated"},
      {"shorter than a header",
       [&](GltfFixture&, const fs::path& d) {
         // The right first four bytes, but short of the 12-byte header.
         GltfFixture::Write(d / "tiny.glb", "glTF");
         return (d / "tiny.glb").string();
       },
       "truncated"},
      {"accessor count past its view",
       [&](GltfFixture& f, const fs::path& d) {
         // 24 positions of 12 bytes fill the view's 288 bytes; 25 would need 300.
         f.doc["accessors"][0]["count"] = 25;
         return glb(f, d / "count.glb");
       },
       "accessor 0 count 25 exceeds buffer view 0"},
      {"accessor offset past its view",
       [&](GltfFixture& f, const fs::path& d) {
         // With the start moved by 4, the same 288 bytes would end at 292.
         f.doc["accessors"][1]["byteOffset"] = 4;
         return glb(f, d / "offset.glb");
       },
       "accessor 1 count 24 exceeds buffer view 1"},
      {"buffer view past its buffer",
       [&](GltfFixture& f, const fs::path& d) {
         // The views take 288 + 288 + 72 + 288 + 72 = 1008 bytes, so the buffer ends far below
         // 100000.
         f.doc["bufferViews"][2]["byteLength"] = 100000;
         return glb(f, d / "view.glb");
       },
       "buffer view 2"},
      {"view names a buffer that is not there",
       [&](GltfFixture& f, const fs::path& d) {
         f.doc["bufferViews"][0]["buffer"] = 3;
         return glb(f, d / "buffer.glb");
       },
       "buffer"},
      {"missing external buffer",
       [&](GltfFixture& f, const fs::path& d) {
         f.WriteGltf(d / "models" / "lost.gltf", "lost.bin");
         fs::remove(d / "models" / "lost.bin");
         return (d / "models" / "lost.gltf").string();
       },
       "missing buffer or image file"},
      {"external buffer outside the folder",
       [&](GltfFixture& f, const fs::path& d) {
         // The buffer really is written, one folder above models, so the refusal has to be about
         // where it lies and not about a missing file.
         f.WriteGltf(d / "models" / "escape.gltf", "../escape.bin");
         return (d / "models" / "escape.gltf").string();
       },
       "outside the models folder"},
      {"index past the last vertex",
       [&](GltfFixture& f, const fs::path& d) {
         // The first box's indices are accessor 2: point one of them at vertex 24 of 24.
         const auto& view = f.doc["bufferViews"][f.doc["accessors"][2]["bufferView"].get<int>()];
         // Indices are 2 bytes each, so the + 2 below overwrites the second one; valid values are
         // 0 to 23. Glb copies bin afterwards and so carries the change.
         const uint16_t bad = 24;
         std::memcpy(f.bin.data() + view["byteOffset"].get<size_t>() + 2, &bad, 2);
         return glb(f, d / "index.glb");
       },
       "index 24"},
      {"wrong accessor type for positions",
       [&](GltfFixture& f, const fs::path& d) {
         // 24 VEC2 values take 192 bytes and fit the view, which leaves only the type wrong.
         f.doc["accessors"][0]["type"] = "VEC2";
         return glb(f, d / "type.glb");
       },
       "is VEC2, not VEC3"},
      {"node is its own ancestor",
       [&](GltfFixture& f, const fs::path& d) {
         // The hull, node 1, already has node 0 as its child; making the hull the turret's child
         // closes a loop that the scene's root leads into.
         f.doc["nodes"][0]["children"] = {1};
         f.doc["nodes"][1]["children"] = {0};
         return glb(f, d / "cycle.glb");
       },
       "its own ancestor"},
      {"node names a mesh that is not there",
       [&](GltfFixture& f, const fs::path& d) {
         f.doc["nodes"][1]["mesh"] = 9;
         return glb(f, d / "mesh.glb");
       },
       "names mesh 9"},
      {"matrix of the wrong size",
       [&](GltfFixture& f, const fs::path& d) {
         f.doc["nodes"][1]["matrix"] = {1, 0, 0};
         return glb(f, d / "matrix.glb");
       },
       "matrix"},
      {"bad JSON",
       [&](GltfFixture&, const fs::path& d) {
         GltfFixture::Write(d / "bad.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"nodes\": [");
         return (d / "bad.gltf").string();
       },
       "not valid JSON"},
      {"not a glb at all",
       [&](GltfFixture&, const fs::path& d) {
         // Long enough for a header, so the first bytes have to give it away.
         GltfFixture::Write(d / "text.glb", "hello, this is not a model file");
         return (d / "text.glb").string();
       },
       "not a binary glTF"},
      {"no such file", [&](GltfFixture&, const fs::path& d) { return (d / "gone.glb").string(); },
       "no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh model for each case keeps one damage from showing in the next.
    GltfFixture f = TwoNodeModel();
    const fs::path file = c.make(f, dir_);
    // The second argument is the folder that external files must stay in. The .glb cases lie
    // outside it themselves and still have to fail for their own reason.
    auto model = GltfModel::Load(file, dir_ / "models");
    ASSERT_FALSE(model.ok());
    const std::string& line = model.error().message;
    EXPECT_NE(line.find(fs::path(file).filename().string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.says), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
}

// Damage anywhere in the file: each byte in turn replaced by a few values (digits and
// brackets turn JSON numbers and structure into other valid-looking text). Nothing crashes or
// reads out of range, and a refusal is always one line.
TEST_F(GltfModelTest, AnyDamagedByteIsRefusedOrLoadedSafely) {
  GltfFixture f = TwoNodeModel();
  const std::string good = f.Glb();
  int refused = 0;
  for (size_t i = 0; i < good.size(); ++i) {
    // A byte that UTF-8 text cannot contain, a digit, a bracket and NUL.
    for (const char value : {'\xff', '9', '[', '\0'}) {
      if (good[i] == value)
        continue;
      std::vector<unsigned char> bytes(good.begin(), good.end());
      bytes[i] = static_cast<unsigned char>(value);
      // Parse takes the bytes from memory; flip.glb is never written and serves only as a name.
      auto model = GltfModel::Parse(bytes, dir_ / "flip.glb");
      // A changed coordinate may well load, so success is accepted without looking at the model.
      if (!model.ok()) {
        ++refused;
        ASSERT_EQ(model.error().message.find('\n'), std::string::npos) << model.error().message;
      }
    }
  }
  // Catches a loader that accepts everything, with which the loop above would pass.
  EXPECT_GT(refused, 0);
}

TEST_F(GltfModelTest, ModelNamesResolveInsideTheModelsFolderOnly) {
  // The contents do not matter here: a name is resolved without loading the file as a model.
  GltfFixture::Write(dir_ / "models" / "units" / "tank.glb", "x");
  GltfFixture::Write(dir_ / "models" / "units" / "tank.gltf", "x");
  GltfFixture::Write(dir_ / "models" / "plain.gltf", "x");
  auto tank = ResolveModelFile(dir_, "units/tank");
  ASSERT_TRUE(tank.ok()) << tank.error().message;
  EXPECT_EQ(tank->filename(), "tank.glb");  // .glb first
  auto plain = ResolveModelFile(dir_, "plain");
  ASSERT_TRUE(plain.ok()) << plain.error().message;
  EXPECT_EQ(plain->filename(), "plain.gltf");

  struct Refused {
    std::string name;
    const char* says;
  };
  // units//tank and units/ each contain an empty part. The name with a NUL is given its length,
  // 15, because a plain literal would end at units/tank, which does resolve.
  const Refused refused[] = {
      {"../secret", "\"..\" part"},
      {"units/../../secret", "\"..\" part"},
      {"/etc/passwd", "absolute"},
      {"units\\tank", "backslash"},
      {"units//tank", "part"},
      {"./tank", "\".\" part"},
      {"units/", "part"},
      {"", "empty"},
      {std::string("units/tank\0.png", 15), "NUL"},
      {"units/missing", "has no file"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    auto file = ResolveModelFile(dir_, r.name);
    ASSERT_FALSE(file.ok()) << file->string();
    EXPECT_NE(file.error().message.find(r.says), std::string::npos) << file.error().message;
    // Even for the name with a NUL, the message must not contain one.
    EXPECT_EQ(file.error().message.find('\0'), std::string::npos);
  }
}

TEST(TemplateModels, ListsEachNamedModelOnceWithTheNodeNamingIt) {
  TemplateLibrary library;
  auto renderer = [](Json fields) {
    ComponentRecipe c;
    c.type = "MeshRenderer";
    c.fields = std::move(fields);
    return c;
  };
  ObjectRecipe tank;
  tank.name = "Tank";
  tank.components.push_back(renderer({{"model", "units/tank_hull"}}));
  ObjectRecipe turret;
  turret.name = "Turret";
  turret.components.push_back(renderer({{"model", "units/tank_turret"}}));
  // Has a model field but another type, so it must not be listed.
  ComponentRecipe other;
  other.type = "HelicopterPlayerController";
  other.fields = {{"model", "NotAMeshModel"}};
  turret.components.push_back(other);
  tank.children.push_back(turret);
  library.Register(ObjectTemplate("Tank", tank));
  // Names units/tank_hull a second time and has a renderer with no model; neither adds an entry,
  // and the hull stays credited to Tank.
  ObjectRecipe wreck;
  wreck.name = "Wreck";
  wreck.components.push_back(renderer({{"model", "units/tank_hull"}}));
  wreck.components.push_back(renderer({{"primitive", "Cube"}}));
  library.Register(ObjectTemplate("Wreck", wreck));

  const std::vector<TemplateModel> models = TemplateModels(library);
  ASSERT_EQ(models.size(), 2u);
  EXPECT_EQ(models[0].model, "units/tank_hull");
  EXPECT_EQ(models[0].where, "Tank");
  EXPECT_EQ(models[1].model, "units/tank_turret");
  EXPECT_EQ(models[1].where, "Tank/Turret");
}

// Every committed model loads and has something to draw.
TEST(CommittedModels, AllLoad) {
  const fs::path folder = fs::path(KESTREL_SOURCE_DIR) / "content" / "models";
  if (!fs::is_directory(folder))
    GTEST_SKIP() << "no models committed yet";
  // Counted so that a folder holding no models fails at the end instead of passing with nothing
  // checked.
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path& p = entry.path();
    if (p.extension() != ".glb" && p.extension() != ".gltf")
      continue;
    ++files;
    auto model = GltfModel::Load(p, folder);
    ASSERT_TRUE(model.ok()) << model.error().message;
    EXPECT_GT(model->triangleCount(), 0u) << p;
    const glm::vec3 size = model->boundsMax() - model->boundsMin();
    // Metres: nothing the game shows is smaller than a bullet or larger than a map.
    EXPECT_GT(std::max({size.x, size.y, size.z}), 0.01f) << p;
    EXPECT_LT(std::max({size.x, size.y, size.z}), 5000.0f) << p;
  }
  EXPECT_GT(files, 0);
}

// Every model a MeshRenderer names anywhere in the content (templates, weapons, levels)
// resolves to a committed file that loads.
TEST(CommittedModels, EveryNamedModelResolvesAndLoads) {
  const fs::path content = fs::path(KESTREL_SOURCE_DIR) / "content";
  std::map<std::string, std::string> named;  // model -> the file naming it
  // A std::function, because the lambda has to call itself by name.
  std::function<void(const Json&, const std::string&)> walk = [&](const Json& j,
                                                                  const std::string& file) {
    if (j.is_object()) {
      // contains comes before each [] because a const Json must not be indexed with a missing key.
      // emplace keeps the first file naming a model, so each model is loaded once.
      if (j.contains("type") && j["type"] == "MeshRenderer" && j.contains("fields") &&
          j["fields"].is_object() && j["fields"].contains("model") &&
          j["fields"]["model"].is_string())
        named.emplace(j["fields"]["model"].get<std::string>(), file);
      // Goes on into a matched component as well, so renderers are found at any depth.
      for (const auto& [key, value] : j.items()) walk(value, file);
    } else if (j.is_array()) {
      for (const Json& value : j) walk(value, file);
    }
  };
  for (const auto& entry : fs::recursive_directory_iterator(content)) {
    if (entry.path().extension() != ".json")
      continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    // Text that does not parse gives a discarded value, neither object nor array, which walk
    // passes over.
    const Json doc = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    walk(doc, entry.path().lexically_relative(content).string());
  }
  for (const auto& [model, file] : named) {
    SCOPED_TRACE(model + " (named in " + file + ")");
    // Name lookup starts from the content folder, while Load is given the models folder inside it
    // as the limit for external files.
    auto path = ResolveModelFile(content, model);
    ASSERT_TRUE(path.ok()) << path.error().message;
    auto loaded = GltfModel::Load(*path, content / "models");
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
  }
}

}  // namespace
}  // namespace kestrel::platform

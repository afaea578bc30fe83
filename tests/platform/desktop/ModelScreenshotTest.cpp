// glTF models drawn by the desktop front-end: every unit kind's authored model where the camera
// projects it, in its own colours, over sky and terrain; and a damaged or refused model showing
// its primitive with one warning. Needs a display: CTest runs it under Xvfb with software GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "GltfFixture.h"
#include "ScreenshotSupport.h"
#include "platform/base/Json.h"
#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/GlModelCache.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/present/Light.h"
#include "platform/present/MeshRenderer.h"

namespace kestrel::platform {
namespace {

namespace fs = std::filesystem;
using screen::Picture;
using screen::Rgb;

constexpr float kFrame = 1.0f / 60.0f;
constexpr Color kGround{0.45f, 0.38f, 0.26f, 1};

fs::path ContentRoot() {
  const char* env = std::getenv("KESTREL_CONTENT_DIR");
  return env && *env ? fs::path(env) : fs::path(KESTREL_SOURCE_DIR) / "content";
}

Json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

glm::vec3 Vec3(const Json& node, const char* key, glm::vec3 fallback) {
  if (!node.contains(key) || !node[key].is_array() || node[key].size() != 3)
    return fallback;
  return {node[key][0].get<float>(), node[key][1].get<float>(), node[key][2].get<float>()};
}

// The template's node tree with only its transforms and the MeshRenderers that name a model:
// what the front-end draws of the unit, without the game behind it.
void BuildDrawnNodes(const Json& node, Transform* parent, std::vector<MeshRenderer*>& drawn) {
  if (!node.value("active", true))
    return;
  GameObject* go = CreateObject(node.value("name", std::string("Object")), parent);
  go->transform().SetLocalPosition(Vec3(node, "position", glm::vec3(0)));
  go->transform().SetLocalEulerAngles(Vec3(node, "eulerAngles", glm::vec3(0)));
  go->transform().SetLocalScale(Vec3(node, "scale", glm::vec3(1)));
  for (const Json& c : node.value("components", Json::array())) {
    if (c.value("type", std::string()) != "MeshRenderer")
      continue;
    const Json fields = c.value("fields", Json::object());
    if (!fields.contains("model"))
      continue;
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->model = fields["model"].get<std::string>();
    if (fields.contains("color") && fields["color"].size() == 4)
      for (int i = 0; i < 4; ++i) mr->color[i] = fields["color"][i].get<float>();
    drawn.push_back(mr);
  }
  for (const Json& child : node.value("children", Json::array()))
    BuildDrawnNodes(child, &go->transform(), drawn);
}

// Whether a lit pixel could be `base` under the sun and sky light: some brightness of it, give
// or take the light's tint.
bool LitShadeOf(Rgb pixel, Color base) {
  const glm::vec3 p = glm::vec3(pixel.r, pixel.g, pixel.b) / 255.0f;
  const glm::vec3 b(base);
  const float bb = glm::dot(b, b);
  if (bb < 1e-4f)
    return glm::length(p) < 0.2f;
  const float k = glm::dot(p, b) / bb;
  if (k < 0.1f || k > 2.0f)
    return false;
  return glm::length(p - k * b) <= 0.12f * glm::length(p) + 0.03f;
}

struct ScreenBox {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool Holds(int x, int y, float margin) const {
    return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
  }
};

class ModelScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DesktopOptions options = screen::HiddenFixedFrames();
    options.contentFolder = ContentRoot();
    auto created = DesktopApp::Create(options);
    ASSERT_TRUE(created.ok()) << created.error().message;
    app = std::move(*created);
    app->engine().RegisterScene("ModelStage", [] {
      GameObject* cam = CreateObject("Main Camera");
      cam->SetTag("MainCamera");
      cam->AddComponent<Camera>()->SetFieldOfView(50);
      GameObject* sun = CreateObject("Sun");
      Light* light = sun->AddComponent<Light>();
      light->type = LightType::Directional;
      sun->transform().SetEulerAngles({50, -30, 0});
      GameObject* ground = CreatePrimitive(PrimitiveType::Plane, "Ground");
      ground->GetComponent<MeshRenderer>()->color = kGround;
      ground->transform().SetLocalScale({100, 1, 100});
    });
  }

  // A fresh stage with the camera looking at `centre` from the front, above and to the right,
  // far enough back for a sphere of `radius` to fill most of the picture.
  Camera* Stage(glm::vec3 centre, float radius) {
    app->engine().LoadScene("ModelStage");
    app->RunFrame(kFrame);
    Camera* cam = Camera::main();
    const float distance = radius / std::sin(glm::radians(cam->fieldOfView() * 0.5f)) * 1.15f;
    cam->transform().SetPosition(centre + glm::normalize(glm::vec3(0.8f, 0.55f, 1.0f)) * distance);
    cam->transform().LookAt(centre);
    return cam;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->RunFrame(kFrame);
  }

  std::unique_ptr<DesktopApp> app;
};

// The unit kinds: the enemies and the friendly unit, as the templates author them.
std::vector<Json> UnitKinds() {
  std::vector<Json> kinds;
  for (const char* file : {"units.json", "friendly.json"}) {
    const Json doc = ReadJson(ContentRoot() / "templates" / file);
    for (const Json& t : doc.value("templates", Json::array())) kinds.push_back(t);
  }
  return kinds;
}

TEST_F(ModelScreenshotTest, EveryUnitKindIsDrawnWhereTheCameraProjectsItInItsColours) {
  const std::vector<Json> kinds = UnitKinds();
  ASSERT_EQ(kinds.size(), 16u);
  GlModelCache& cache = app->renderer().models();
  for (const Json& kind : kinds) {
    const std::string name = kind.value("name", std::string());
    SCOPED_TRACE(name);
    // Built once off stage to learn its size, then again on the fresh stage.
    app->engine().LoadScene("ModelStage");
    std::vector<MeshRenderer*> drawn;
    LogCapture log;
    BuildDrawnNodes(kind, nullptr, drawn);
    ASSERT_FALSE(drawn.empty()) << name << " names no model";
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (MeshRenderer* mr : drawn) {
      const GlModelCache::Model* model = cache.Find(mr->model, mr->name());
      ASSERT_NE(model, nullptr) << mr->model;
      const glm::mat4 m = mr->transform().localToWorldMatrix();
      for (int c = 0; c < 8; ++c) {
        const glm::vec3 corner((c & 1) ? model->boundsMax.x : model->boundsMin.x,
                               (c & 2) ? model->boundsMax.y : model->boundsMin.y,
                               (c & 4) ? model->boundsMax.z : model->boundsMin.z);
        const glm::vec3 w(m * glm::vec4(corner, 1));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    const glm::vec3 centre = (lo + hi) * 0.5f;
    const float radius = std::max(0.5f, glm::length(hi - lo) * 0.5f);

    Camera* cam = Stage(centre, radius);
    Frames(1);
    const Picture before(*app);
    drawn.clear();
    BuildDrawnNodes(kind, nullptr, drawn);
    ScreenBox box;
    std::vector<Color> colours;
    for (MeshRenderer* mr : drawn) {
      const GlModelCache::Model* model = cache.Find(mr->model, mr->name());
      ASSERT_NE(model, nullptr);
      for (const GlModelCache::Part& part : model->parts) colours.push_back(mr->color * part.color);
      const glm::mat4 m = mr->transform().localToWorldMatrix();
      for (int c = 0; c < 8; ++c) {
        const glm::vec3 corner((c & 1) ? model->boundsMax.x : model->boundsMin.x,
                               (c & 2) ? model->boundsMax.y : model->boundsMin.y,
                               (c & 4) ? model->boundsMax.z : model->boundsMin.z);
        const glm::vec3 s = cam->WorldToScreenPoint(glm::vec3(m * glm::vec4(corner, 1)));
        box.x0 = std::min(box.x0, s.x), box.x1 = std::max(box.x1, s.x);
        box.y0 = std::min(box.y0, s.y), box.y1 = std::max(box.y1, s.y);
      }
    }
    Frames(1);
    const Picture after(*app);
    const glm::ivec2 size = app->drawableSize();

    // Without the unit, sky fills the top of the picture and terrain the bottom.
    const Rgb sky = before.At(size.x / 2, size.y - 4), ground = before.At(size.x / 2, 4);
    EXPECT_GT(sky.b, sky.r) << "sky " << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_TRUE(LitShadeOf(ground, kGround))
        << "ground " << ground.r << "," << ground.g << "," << ground.b;

    int inside = 0, ofTheKind = 0, strayOutside = 0, boxSamples = 0;
    std::vector<int> perColour(colours.size(), 0);
    for (int y = 0; y < size.y; y += 2) {
      for (int x = 0; x < size.x; x += 2) {
        boxSamples += box.Holds(x, y, 0);
        const Rgb a = after.At(x, y), b = before.At(x, y);
        if (screen::Difference(a, b) < 30)
          continue;
        if (box.Holds(x, y, 3)) {
          ++inside;
          bool matched = false;
          for (size_t i = 0; i < colours.size(); ++i) {
            if (LitShadeOf(a, colours[i])) {
              ++perColour[i];
              matched = true;
            }
          }
          ofTheKind += matched;
        } else if (a.r + a.g + a.b > b.r + b.g + b.b) {
          // Only a shadow may fall outside the model's box: a darker ground.
          ++strayOutside;
        }
      }
    }
    EXPECT_GT(inside, 400) << "box " << box.x0 << "," << box.y0 << " - " << box.x1 << "," << box.y1;
    EXPECT_GT(ofTheKind, inside / 2) << "of " << inside << " changed pixels";
    EXPECT_LT(strayOutside, 20);
    // The model fills a good share of its own box (a stand-in cube would not), and shows more
    // than one of its colours where it has several.
    EXPECT_GT(inside, boxSamples / 10) << "of " << boxSamples << " samples in the box";
    std::vector<Color> seen;
    for (size_t i = 0; i < colours.size(); ++i)
      if (perColour[i] >= 20 &&
          std::none_of(seen.begin(), seen.end(), [&](Color c) { return c == colours[i]; }))
        seen.push_back(colours[i]);
    std::vector<Color> distinct;
    for (Color c : colours)
      if (std::find(distinct.begin(), distinct.end(), c) == distinct.end())
        distinct.push_back(c);
    EXPECT_GE(seen.size(), std::min<size_t>(2, distinct.size()));
  }
}

// A model that cannot be drawn shows the object's primitive, with one warning however many
// frames it is drawn in.
TEST_F(ModelScreenshotTest, ADamagedOrRefusedModelShowsItsPrimitiveWithOneWarning) {
  const fs::path content =
      fs::temp_directory_path() / ("kestrel-model-screen-" + std::to_string(::getpid()));
  fs::remove_all(content);
  gltf_fixture::GltfFixture good;
  const int blue = good.AddMaterial({0.15f, 0.3f, 0.9f, 1});
  good.AddNode(
      {{"mesh", good.AddMesh(Json::array({good.BoxPrimitive({0, 0.5f, 0}, {1, 1, 1}, blue)}))}},
      true);
  good.WriteGlb(content / "models" / "good.glb");
  const std::string bytes = good.Glb();
  gltf_fixture::GltfFixture::Write(content / "models" / "broken.glb",
                                   bytes.substr(0, bytes.size() - 40));
  app->renderer().models().SetContentFolder(content);

  struct Case {
    const char* model;
    const char* says;
    Color expect;  // base colour of what is drawn
  };
  const Case cases[] = {
      {"good", "", {0.15f, 0.3f, 0.9f, 1}},
      {"broken", "broken.glb: truncated", {0.9f, 0.2f, 0.1f, 1}},
      {"../good", "\"..\" part", {0.9f, 0.2f, 0.1f, 1}},
      {"absent", "has no file", {0.9f, 0.2f, 0.1f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Camera* cam = Stage({0, 0.5f, 0}, 1.2f);
    LogCapture log;
    GameObject* unit = CreateObject("Crate");
    auto* mr = unit->AddComponent<MeshRenderer>();
    mr->primitive = PrimitiveType::Cube;
    mr->color = {0.9f, 0.2f, 0.1f, 1};
    mr->model = c.model;
    unit->transform().SetPosition({0, 0.5f, 0});
    if (std::string(c.model) == "good")
      unit->transform().SetPosition({0, 0, 0});  // the model's box sits on its origin
    Frames(3);
    const Picture picture(*app);
    const glm::vec3 s = cam->WorldToScreenPoint({0, 0.5f, 0});
    // Tint times the file's colour for the model; the primitive in the tint otherwise.
    const Color shown = std::string(c.model) == "good" ? mr->color * c.expect : c.expect;
    EXPECT_TRUE(LitShadeOf(picture.At(s.x, s.y), shown))
        << picture.At(s.x, s.y).r << "," << picture.At(s.x, s.y).g << "," << picture.At(s.x, s.y).b;
    if (*c.says) {
      EXPECT_EQ(log.Count(LogLevel::Warning), 1);
      EXPECT_TRUE(log.Contains(LogLevel::Warning, c.says));
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "Crate"));
    } else {
      EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
  }
  fs::remove_all(content);
}

// A model's own normals shade it: a coarse sphere whose file gives radial normals shades
// smoothly across its face edges, while the same sphere without normals keeps hard facets
// (the loader gives each face its own normal).
TEST_F(ModelScreenshotTest, FileNormalsShadeAModelSmoothlyAndNormallessFilesStayFaceted) {
  const fs::path content =
      fs::temp_directory_path() / ("kestrel-model-normals-" + std::to_string(::getpid()));
  fs::remove_all(content);
  for (bool normals : {true, false}) {
    gltf_fixture::GltfFixture ball;
    const int grey = ball.AddMaterial({0.7f, 0.7f, 0.7f, 1});
    ball.AddNode({{"mesh", ball.AddMesh(Json::array(
                               {ball.SpherePrimitive({0, 1, 0}, 1.0f, 12, 8, grey, normals)}))}},
                 true);
    ball.WriteGlb(content / "models" / (normals ? "smooth.glb" : "faceted.glb"));
  }
  app->renderer().models().SetContentFolder(content);

  struct Case {
    const char* model;
    bool smooth;
  };
  for (const Case& c : {Case{"smooth", true}, Case{"faceted", false}}) {
    SCOPED_TRACE(c.model);
    Camera* cam = Stage({0, 1, 0}, 1.0f);
    // The sun behind the camera, so the side in view is lit and its shading shows.
    for (Light* light : FindObjectsOfType<Light>()) {
      light->transform().SetPosition(cam->transform().position() + glm::vec3(0, 3, 0));
      light->transform().LookAt(glm::vec3(0, 1, 0));
    }
    LogCapture log;
    auto* mr = CreateObject("Ball")->AddComponent<MeshRenderer>();
    mr->primitive = PrimitiveType::Sphere;
    mr->model = c.model;
    Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    const Picture picture(*app);
    // Neighbouring pixels over the middle of the ball, away from its outline.
    const glm::vec3 mid = cam->WorldToScreenPoint({0, 1, 0});
    const float edge = cam->WorldToScreenPoint(glm::vec3(0, 1, 0) + cam->transform().right()).x;
    const int reach = static_cast<int>((edge - mid.x) * 0.6f);
    ASSERT_GT(reach, 40);
    int steps = 0, worst = 0;
    for (int y = -reach; y <= reach; ++y) {
      for (int x = -reach; x <= reach; ++x) {
        if (x * x + y * y > reach * reach)
          continue;
        const Rgb p = picture.At(static_cast<int>(mid.x) + x, static_cast<int>(mid.y) + y);
        for (glm::ivec2 d : {glm::ivec2(1, 0), glm::ivec2(0, 1)}) {
          const int diff = screen::Difference(
              p, picture.At(static_cast<int>(mid.x) + x + d.x, static_cast<int>(mid.y) + y + d.y));
          worst = std::max(worst, diff);
          steps += diff > 9;
        }
      }
    }
    if (c.smooth) {
      EXPECT_LE(worst, 9);
    } else {
      EXPECT_GT(steps, reach);  // a hard line along each face edge in view
    }
  }
  fs::remove_all(content);
}

}  // namespace
}  // namespace kestrel::platform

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

class ModelScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DesktopOptions options;
    options.hidden = true;
    options.vsync = false;
    options.targetFrameRate = 0;
    options.audio = false;
    options.resizable = false;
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

}  // namespace
}  // namespace kestrel::platform

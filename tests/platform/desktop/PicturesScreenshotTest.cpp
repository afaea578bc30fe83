// Pictures on the desktop, checked on the drawn frame: sprites with their tint, a radial fill,
// a sliced frame stretched, a missing sprite drawn flat, a textured world sprite, and a
// world-space health bar over a unit that the unit's cover hides. Needs a display: CTest runs
// it under Xvfb with software OpenGL.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ScreenshotSupport.h"
#include "platform/base/Log.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/PngWriter.h"
#include "platform/present/MeshRenderer.h"
#include "platform/present/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kestrel::platform {
namespace {

using screen::Picture;
using screen::Rgb;

constexpr float kFrame = 1.0f / 60.0f;

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

void Put(std::vector<uint8_t>& px, int w, int x, int y, Rgb c) {
  const size_t i = (static_cast<size_t>(y) * w + x) * 4;
  px[i] = static_cast<uint8_t>(c.r);
  px[i + 1] = static_cast<uint8_t>(c.g);
  px[i + 2] = static_cast<uint8_t>(c.b);
  px[i + 3] = 255;
}

// Fixture pictures, written where the renderer is pointed:
//   quads:  8x8, red top-left, green top-right, blue bottom-left, white bottom-right;
//   framed: 32x32, a red border 8 pixels wide around blue, sliced by images.json;
//   solid:  4x4 white.
class PicturesScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per process and test: runs of other checkouts may share the machine.
    folder = std::filesystem::temp_directory_path() /
             ("kestrel_pictures_screen_" + std::to_string(::getpid()) + "_" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> quads(8 * 8 * 4);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        Put(quads, 8, x, y, y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite));
    std::vector<uint8_t> framed(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        Put(framed, 32, x, y, (x < 8 || x >= 24 || y < 8 || y >= 24) ? kRed : kBlue);
    std::vector<uint8_t> solid(4 * 4 * 4, 255);
    ASSERT_TRUE(WritePng(folder / "quads.png", quads.data(), 8, 8, 4).ok());
    ASSERT_TRUE(WritePng(folder / "framed.png", framed.data(), 32, 32, 4).ok());
    ASSERT_TRUE(WritePng(folder / "solid.png", solid.data(), 4, 4, 4).ok());
    std::ofstream(folder / "images.json") << R"({"borders": {"framed": [8, 8, 8, 8]}})";

    auto created = screen::CreateScreenApp();
    ASSERT_TRUE(created.ok()) << created.error().message;
    app = std::move(*created);
    app->renderer().SetImageFolder(folder);
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(folder);
  }

  // An overlay canvas at one pixel per unit.
  GameObject* Overlay() {
    GameObject* ui = CreateObject("UI");
    auto* canvas = ui->AddComponent<Canvas>();
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    ui->AddComponent<RectTransform>();
    return ui;
  }
  // An image with its lower-left corner at `at` screen pixels.
  Image* AddPicture(GameObject* parent, const std::string& sprite, glm::vec2 at, glm::vec2 size) {
    GameObject* go = CreateObject(sprite.empty() ? "Flat" : sprite, &parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    auto* image = go->AddComponent<Image>();
    image->sprite = sprite;
    return image;
  }
  void Frames(int n = 2) {
    for (int i = 0; i < n; ++i) app->RunFrame(kFrame);
  }

  std::filesystem::path folder;
  std::unique_ptr<DesktopApp> app;
};

bool Near(Rgb a, Rgb b, int tolerance = 40) {
  return screen::Difference(a, b) <= tolerance;
}

TEST_F(PicturesScreenshotTest, ImagesShowTheirSpriteTintedFlatWhenMissingAndSlicedKeepsCorners) {
  GameObject* ui = Overlay();
  AddPicture(ui, "quads", {100, 100}, {200, 200});
  AddPicture(ui, "quads", {350, 100}, {200, 200})->color = {0.5f, 1, 1, 1};
  Image* sliced = AddPicture(ui, "framed", {600, 100}, {400, 200});
  sliced->type = ImageType::Sliced;
  AddPicture(ui, "framed", {600, 400}, {400, 200});
  Image* missing = AddPicture(ui, "no_such_sprite", {100, 400}, {100, 100});
  missing->color = {1, 0.5f, 0, 1};
  LogCapture log;
  Frames();
  const Picture shot(*app);

  // The picture's top rows are at the top of the image.
  EXPECT_TRUE(Near(shot.At(150, 250), kRed));
  EXPECT_TRUE(Near(shot.At(250, 250), kGreen));
  EXPECT_TRUE(Near(shot.At(150, 150), kBlue));
  EXPECT_TRUE(Near(shot.At(250, 150), kWhite));
  // Tinted: each channel times the colour.
  EXPECT_TRUE(Near(shot.At(500, 150), Rgb{128, 255, 255})) << shot.At(500, 150).r;
  EXPECT_TRUE(Near(shot.At(400, 250), Rgb{128, 0, 0}));

  // Sliced: the border stays 8 pixels wide and tall; stretched whole it grows with the image.
  for (const glm::vec2 p : {glm::vec2{604, 200}, {996, 200}, {800, 104}, {800, 296}, {604, 296}})
    EXPECT_TRUE(Near(shot.At(p), kRed)) << p.x << "," << p.y;
  for (const glm::vec2 p : {glm::vec2{640, 200}, {960, 200}, {800, 140}, {800, 260}})
    EXPECT_TRUE(Near(shot.At(p), kBlue)) << p.x << "," << p.y;
  EXPECT_TRUE(Near(shot.At(640, 500), kRed));

  // A sprite without its file: the flat colour, and one warning naming the file.
  EXPECT_TRUE(Near(shot.At(150, 450), Rgb{255, 128, 0}));
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no_such_sprite.png"));
  Frames();
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);

  const GlRenderer::Stats& stats = app->renderer().stats();
  EXPECT_EQ(stats.sprites, 4);
  EXPECT_EQ(stats.textures, 2);
  std::printf("pictures: %d UI graphics in %d draw calls\n", stats.uiGraphics, stats.drawCalls);
}

TEST_F(PicturesScreenshotTest, RadialFillsCoverTheirShareFromTheirOrigin) {
  GameObject* ui = Overlay();
  const struct {
    FillMethod method;
    int origin;
    float amount;
    float share;
  } cases[] = {
      {FillMethod::Radial360, FillOrigin::Radial360Top, 0.25f, 0.25f},
      {FillMethod::Radial90, 0, 0.5f, 0.5f},
      {FillMethod::Radial180, 0, 0.5f, 0.5f},
      {FillMethod::Vertical, FillOrigin::Bottom, 0.3f, 0.3f},
  };
  std::vector<Image*> images;
  for (size_t i = 0; i < std::size(cases); ++i) {
    Image* image = AddPicture(ui, "solid", {50.0f + 300.0f * i, 200}, {200, 200});
    image->type = ImageType::Filled;
    image->fillMethod = cases[i].method;
    image->fillOrigin = cases[i].origin;
    image->SetFillAmount(cases[i].amount);
    image->color = {0, 1, 0, 1};
    images.push_back(image);
  }
  Frames();
  const Picture shot(*app);
  for (size_t i = 0; i < std::size(cases); ++i) {
    int green = 0;
    const int x0 = 50 + 300 * static_cast<int>(i);
    for (int y = 200; y < 400; ++y)
      for (int x = x0; x < x0 + 200; ++x) green += Near(shot.At(x, y), kGreen, 60) ? 1 : 0;
    EXPECT_NEAR(green / 40000.0f, cases[i].share, 0.03f) << "case " << i;
  }
  // A quarter from the top, clockwise: the top-right quarter.
  EXPECT_TRUE(Near(shot.At(200, 350), kGreen, 60));
  EXPECT_FALSE(Near(shot.At(100, 350), kGreen, 60));
  EXPECT_FALSE(Near(shot.At(200, 250), kGreen, 60));
}

TEST_F(PicturesScreenshotTest, WorldSpaceBarsShowOverUnitsAndHideBehindCover) {
  GameObject* eye = CreateObject("Eye");
  eye->SetTag("MainCamera");
  eye->transform().SetPosition({0, 2, -10});
  Camera* cam = eye->AddComponent<Camera>();
  cam->SetFieldOfView(60);

  // Two units with a bar above each; the right one stands behind a wall.
  auto unitWithBar = [&](float x) {
    GameObject* unit = CreatePrimitive(PrimitiveType::Cube, "Unit");
    unit->transform().SetPosition({x, 1, 0});
    unit->GetComponent<MeshRenderer>()->color = {0.3f, 0.3f, 0.3f, 1};
    GameObject* bar = CreateObject("Bar", &unit->transform());
    bar->transform().SetLocalPosition({0, 1.2f, 0});
    bar->transform().SetLocalScale(glm::vec3(0.02f));
    bar->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
    bar->AddComponent<RectTransform>()->sizeDelta = {100, 16};
    bar->AddComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 1};
    GameObject* fill = CreateObject("Fill", &bar->transform());
    fill->AddComponent<RectTransform>()->StretchToParent();
    auto* image = fill->AddComponent<Image>();
    image->sprite = "solid";
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Horizontal;
    image->SetFillAmount(0.5f);
    image->color = {1, 0, 0, 1};
    return bar;
  };
  GameObject* open = unitWithBar(-2.5f);
  GameObject* hidden = unitWithBar(2.5f);
  GameObject* wall = CreatePrimitive(PrimitiveType::Cube, "Wall");
  wall->transform().SetPosition({2.5f, 2, -3});
  wall->transform().SetLocalScale({2.5f, 4, 0.2f});
  wall->GetComponent<MeshRenderer>()->color = {0.2f, 0.4f, 0.9f, 1};
  // A broad sign far behind the open unit's bar, made after it: the nearer bar stays on top.
  const glm::vec3 barPoint = open->transform().position() + glm::vec3(-0.5f, 0, 0);
  GameObject* sign = CreateObject("Sign");
  sign->transform().SetPosition(eye->transform().position() +
                                (barPoint - eye->transform().position()) * 1.6f);
  sign->transform().SetLocalScale(glm::vec3(0.02f));
  sign->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
  sign->AddComponent<RectTransform>()->sizeDelta = {200, 60};
  sign->AddComponent<Image>()->color = {0, 0.8f, 0.9f, 1};
  // A textured decal on the ground in front of the open unit.
  GameObject* decal = CreateObject("Decal");
  decal->transform().SetPosition({-2.5f, 0.6f, -1.2f});
  auto* sprite = decal->AddComponent<SpriteRenderer>();
  sprite->sprite = "quads";
  sprite->size = {1, 1};
  Frames();
  const Picture shot(*app);

  auto screenAt = [&](GameObject* go, glm::vec3 offset) {
    return glm::vec2(cam->WorldToScreenPoint(go->transform().position() + offset));
  };
  // The bar's filled left half is red, its right half the dark back; the bar behind the wall
  // leaves the wall's blue.
  EXPECT_TRUE(Near(shot.At(screenAt(open, {-0.5f, 0, 0})), kRed, 60));
  EXPECT_TRUE(Near(shot.At(screenAt(open, {0.5f, 0, 0})), Rgb{26, 26, 26}, 40));
  const Rgb behind = shot.At(screenAt(hidden, {-0.5f, 0, 0}));
  EXPECT_FALSE(Near(behind, kRed, 200)) << behind.r << "," << behind.g << "," << behind.b;
  EXPECT_GT(behind.b, behind.r);
  // The decal's picture, top-left red and bottom-right white.
  EXPECT_TRUE(Near(shot.At(screenAt(decal, {-0.25f, 0.25f, 0})), kRed, 60));
  EXPECT_TRUE(Near(shot.At(screenAt(decal, {0.25f, -0.25f, 0})), kWhite, 60));
  EXPECT_EQ(app->renderer().stats().worldGraphics, 5);
}

}  // namespace
}  // namespace kestrel::platform

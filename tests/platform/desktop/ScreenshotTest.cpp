// The desktop front-end drawing the demo scene, checked pixel by pixel. Needs a display: CTest
// runs it under Xvfb with software OpenGL.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DemoScene.h"
#include "ScreenshotSupport.h"
#include "platform/core/Engine.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/GlRenderer.h"
#include "platform/desktop/InputBridge.h"
#include "platform/desktop/TextShaper.h"
#include "platform/input/InputInjector.h"
#include "platform/input/TextInput.h"
#include "platform/present/AudioOutput.h"
#include "platform/present/RenderQuality.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace kestrel::platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // rows top to bottom
  glm::vec3 At(int x, int yFromBottom) const {
    const size_t i = (static_cast<size_t>(height - 1 - yFromBottom) * width + x) * 3;
    return glm::vec3(rgb[i], rgb[i + 1], rgb[i + 2]) / 255.0f;
  }
};

struct Ink {
  int count = 0;
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
  int width() const { return maxX - minX + 1; }
};

// Bright pixels (text on the dark panels) inside a screen rectangle.
Ink BrightIn(const Image& img, const Rect& r, float threshold = 0.55f) {
  Ink ink;
  for (int y = std::max(0, static_cast<int>(r.y));
       y < std::min(img.height, static_cast<int>(r.yMax())); ++y) {
    for (int x = std::max(0, static_cast<int>(r.x));
         x < std::min(img.width, static_cast<int>(r.xMax())); ++x) {
      const glm::vec3 c = img.At(x, y);
      if ((c.r + c.g + c.b) / 3 > threshold) {
        ++ink.count;
        ink.minX = std::min(ink.minX, x);
        ink.maxX = std::max(ink.maxX, x);
        ink.minY = std::min(ink.minY, y);
        ink.maxY = std::max(ink.maxY, y);
      }
    }
  }
  return ink;
}

Rect ScreenRectOf(const std::string& path) {
  GameObject* go = Find(path);
  EXPECT_NE(go, nullptr) << path;
  return go ? go->GetComponent<RectTransform>()->GetScreenRect() : Rect{};
}

// Reads the binary PPM ImageMagick writes.
std::optional<Image> ReadPpm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  Image img;
  int maxValue = 0;
  in >> magic >> img.width >> img.height >> maxValue;
  in.get();
  if (magic != "P6" || maxValue != 255 || img.width <= 0 || img.height <= 0)
    return std::nullopt;
  img.rgb.resize(static_cast<size_t>(img.width) * img.height * 3);
  in.read(reinterpret_cast<char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size()));
  return in ? std::optional<Image>(img) : std::nullopt;
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DesktopOptions options = screen::HiddenFixedFrames();
    auto created = DesktopApp::Create(options);
    ASSERT_TRUE(created.ok()) << created.error().message;
    app = std::move(*created);
    RegisterDemoScene();
    app->engine().LoadScene(kDemoSceneName);
    AudioOutput::ClearRequests();
    Frames(10);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->RunFrame(kFrame);
  }
  Image Capture() {
    Image img;
    img.width = app->drawableSize().x;
    img.height = app->drawableSize().y;
    img.rgb = app->ReadPixels();
    return img;
  }
  std::unique_ptr<DesktopApp> app;
};

TEST_F(ScreenshotTest, DemoSceneShowsShapedTextsAndTheFilledBar) {
  ASSERT_EQ(app->drawableSize(), glm::ivec2(1280, 720));
  const Image img = Capture();
  const std::filesystem::path png = std::filesystem::current_path() / "desktop_demo_screenshot.png";
  ASSERT_TRUE(app->SaveScreenshot(png).ok());

  // The file is a PNG other programs read, with the pixels that were drawn.
  if (std::system("command -v convert > /dev/null 2>&1") == 0) {
    const std::filesystem::path ppm =
        std::filesystem::current_path() / "desktop_demo_screenshot.ppm";
    const std::string cmd = "convert '" + png.string() + "' '" + ppm.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::optional<Image> decoded = ReadPpm(ppm);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, img.width);
    EXPECT_EQ(decoded->height, img.height);
    EXPECT_TRUE(decoded->rgb == img.rgb) << "PNG pixels differ from the frame";
  }

  // Texts are drawn inside their rectangles, on the side they are aligned to.
  const Rect english = ScreenRectOf("UI/EnglishLabel");
  const Rect persian = ScreenRectOf("UI/PersianLabel");
  const Ink en = BrightIn(img, english);
  const Ink fa = BrightIn(img, persian);
  EXPECT_GT(en.count, 800);
  EXPECT_GT(fa.count, 600);
  EXPECT_LT(en.minX - english.x, 12) << "left-aligned English starts at the left edge";
  EXPECT_LT(persian.xMax() - fa.maxX, 12) << "right-aligned Persian ends at the right edge";
  EXPECT_GT(fa.minX, persian.x + persian.width * 0.3f);
  // Nothing bright between the panels' texts and the 3D view above the title bar.
  EXPECT_EQ(BrightIn(img, Rect{0, 700, 1280, 20}).count, 0);

  // The Persian word is shaped: its drawn width is the joined width, well short of what its
  // letters take one by one.
  const float scale = Canvas::RootOf(*Find("UI"))->scaleFactor();
  const float px = kLabelFontSize * scale;
  const float joined = app->shaper().ShapedWidth(kPersianStart, px);
  const float isolated = app->shaper().IsolatedWidth(kPersianStart, px);
  EXPECT_NEAR(fa.width(), joined, joined * 0.08f);
  EXPECT_LT(fa.width(), isolated * 0.9f)
      << "drawn " << fa.width() << ", isolated letters " << isolated;

  // The mixed line shows both scripts in one row.
  const Ink mixed = BrightIn(img, ScreenRectOf("UI/MixedLine"));
  EXPECT_GT(mixed.count, 1000);

  // The bar filled to 0.6 covers 60 % of its frame, from the left.
  const Rect bar = ScreenRectOf("UI/FillFrame/Fill");
  int orange = 0, total = 0, orangeRight = 0;
  for (int y = static_cast<int>(bar.y) + 2; y < static_cast<int>(bar.yMax()) - 2; ++y) {
    for (int x = static_cast<int>(bar.x); x < static_cast<int>(bar.xMax()); ++x) {
      const glm::vec3 c = img.At(x, y);
      const bool isOrange = c.r > 0.8f && c.g > 0.35f && c.g < 0.75f && c.b < 0.2f;
      orange += isOrange;
      orangeRight += isOrange && x > bar.x + bar.width * 0.62f;
      ++total;
    }
  }
  EXPECT_NEAR(static_cast<float>(orange) / total, 0.6f, 0.01f);
  EXPECT_EQ(orangeRight, 0);

  // The 3D primitives are drawn: the red cube and the yellow cylinder show somewhere.
  int red = 0, yellow = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      const glm::vec3 c = img.At(x, y);
      red += c.r > 0.45f && c.g < 0.25f && c.b < 0.25f;
      yellow += c.r > 0.5f && c.g > 0.45f && c.b < 0.25f && c.r - c.g < 0.2f;
    }
  }
  EXPECT_GT(red, 300);
  EXPECT_GT(yellow, 300);
}

float Distance(glm::vec3 a, Color b) {
  return glm::length(a - glm::vec3(b.r, b.g, b.b));
}

// The demo camera looks down at the ground from above it: sky fills the corners above the far
// edge of the ground, which is lit, shaded in patches and hazed by distance.
TEST_F(ScreenshotTest, SkyFadesUpFromTheHorizonAndTheGroundIsShadedAndHazed) {
  const Image img = Capture();
  GlRenderer& r = app->renderer();
  const glm::vec3 top = img.At(20, 715), low = img.At(20, 330);
  EXPECT_LT(Distance(low, r.skyHorizon), 0.08f);
  EXPECT_GT(Distance(top, r.skyHorizon), Distance(low, r.skyHorizon) + 0.05f);
  EXPECT_LT(Distance(top, r.skyZenith), Distance(low, r.skyZenith));

  // The ground's tone varies along a row instead of one flat colour.
  float lo = 1, hi = 0;
  for (int x = 700; x < 1270; ++x) {
    const float g = img.At(x, 60).g;
    lo = std::min(lo, g);
    hi = std::max(hi, g);
  }
  EXPECT_GT(hi - lo, 0.015f) << "flat ground";
  EXPECT_GT(Distance(img.At(1200, 60), r.skyHorizon), 0.15f);

  // Thick fog hides the ground in the horizon colour; the sky stays as it was.
  const float fog = r.fogDensity;
  r.fogDensity = 1.0f;
  Frames(1);
  const Image fogged = Capture();
  r.fogDensity = fog;
  EXPECT_LT(Distance(fogged.At(1200, 60), r.skyHorizon), 0.03f);
  EXPECT_LT(glm::length(fogged.At(20, 715) - top), 0.01f);
}

TEST_F(ScreenshotTest, ButtonAndSliderReactToTouches) {
  const Rect status = ScreenRectOf("UI/StatusLine");
  const Image before = Capture();
  const Rect button = ScreenRectOf("UI/PressButton");
  InputInjector::BeginTouch(0, button.center());
  Frames(1);
  InputInjector::EndTouch(0);
  Frames(2);
  EXPECT_EQ(AudioOutput::CountRequests("click"), 1);
  EXPECT_NE(Find("UI/StatusLine")->GetComponent<Text>()->text().find("pressed 1"),
            std::string::npos);
  const Image after = Capture();
  const Ink a = BrightIn(before, status, 0.5f), b = BrightIn(after, status, 0.5f);
  EXPECT_NE(a.count, b.count) << "the status line was redrawn with the new text";

  // Press a quarter along the slider: the value and the drawn fill follow.
  const Rect track = ScreenRectOf("UI/VolumeSlider");
  InputInjector::BeginTouch(0, {track.x + track.width * 0.25f, track.center().y});
  Frames(1);
  InputInjector::EndTouch(0);
  Frames(2);
  Slider* slider = Find("UI/VolumeSlider")->GetComponent<Slider>();
  EXPECT_NEAR(slider->value(), 0.25f, 0.01f);
  EXPECT_NEAR(AudioOutput::volume(), 0.25f, 0.01f);
  const Image img = Capture();
  int blue = 0, row = 0;
  const int y = static_cast<int>(track.center().y);
  for (int x = static_cast<int>(track.x); x < static_cast<int>(track.xMax()); ++x, ++row) {
    const glm::vec3 c = img.At(x, y);
    blue += c.b > 0.8f && c.r < 0.45f;
  }
  EXPECT_NEAR(static_cast<float>(blue) / row, 0.25f, 0.02f);
  AudioOutput::SetVolume(1);
}

TEST_F(ScreenshotTest, BoundKeyClicksTheButton) {
  app->BindKey(KeyCode::Space, "UI/PressButton");
  app->input().Key(KeyCode::Space, true);
  app->input().Key(KeyCode::Space, false);
  Frames(1);
  EXPECT_EQ(AudioOutput::CountRequests("click"), 1);
}

void PushText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
  SDL_PushEvent(&e);
}

void PushKey(SDL_Keycode key, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = key;
  SDL_PushEvent(&e);
}

// The window's own text events reach the box that has the keyboard, and only it: SDL's text
// input is on exactly while a box is focused, and typing a bound key fires no control.
TEST_F(ScreenshotTest, SdlTextEventsReachTheFocusedBox) {
  GameObject* ui = Find("UI");
  GameObject* box = CreateObject("NameBox", &ui->transform());
  auto* rt = box->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->anchoredPosition = {0, -120};
  rt->sizeDelta = {500, 70};
  GameObject* labelObject = CreateObject("Label", &box->transform());
  auto* labelRect = labelObject->AddComponent<RectTransform>();
  labelRect->anchorMin = {0, 0};
  labelRect->anchorMax = {1, 1};
  labelRect->sizeDelta = {0, 0};
  Text* label = labelObject->AddComponent<Text>();
  label->fontSize = 40;
  label->color = Colors::White;
  label->alignment = TextAnchor::MiddleCenter;
  // The box takes presses through a graphic of its own.
  Text* hitArea = box->AddComponent<Text>();
  hitArea->color = {0, 0, 0, 0};
  auto* field = box->AddComponent<InputField>();
  field->textComponent = label;
  field->caretBlinkRate = 0;
  app->BindKey(KeyCode::Space, "UI/PressButton");
  Frames(2);
  const Rect area = ScreenRectOf("UI/NameBox");
  const Image before = Capture();

  EXPECT_FALSE(SDL_IsTextInputActive());
  PushText("early");
  Frames(1);
  EXPECT_EQ(field->text(), "");

  InputInjector::BeginTouch(0, area.center());
  Frames(1);
  InputInjector::EndTouch(0);
  Frames(2);
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(SDL_IsTextInputActive());

  PushText("Ali");
  PushKey(SDLK_SPACE, true);
  PushText(" ");
  PushKey(SDLK_SPACE, false);
  PushText("\xff\x01");                  // broken bytes and a control character are dropped
  PushText("\xd8\xb9\xd9\x84\xdb\x8c");  // Persian "Ali"
  Frames(2);
  PushKey(SDLK_BACKSPACE, true);
  PushKey(SDLK_BACKSPACE, true, true);  // held: the keyboard repeats it
  PushKey(SDLK_BACKSPACE, false);
  Frames(2);
  EXPECT_EQ(field->text(), "Ali \xd8\xb9");
  EXPECT_EQ(AudioOutput::CountRequests("click"), 0) << "Space typed into the box pressed a button";
  const Ink typed = BrightIn(Capture(), area, 0.6f);
  EXPECT_GT(typed.count, BrightIn(before, area, 0.6f).count + 200) << "the typed name is drawn";

  PushKey(SDLK_RETURN, true);
  PushKey(SDLK_RETURN, false);
  Frames(2);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(SDL_IsTextInputActive());
  EXPECT_FALSE(TextInput::active());
}

// The running app is the render quality the game talks to: the machine is its device, and
// the low preset's frame-rate limit and detail reach the loop and the renderer.
TEST_F(ScreenshotTest, RenderQualityIsTheMachineAndDrivesTheApp) {
  RenderQuality& quality = RenderQuality::Current();
  const DeviceInfo device = quality.device();
  EXPECT_GT(device.systemMemorySize, 0);
  EXPECT_GT(device.processorCount, 0);
  EXPECT_FALSE(device.graphicsDeviceName.empty());
  EXPECT_NE(app->glRendererName().find(device.graphicsDeviceName), std::string::npos);

  quality.SetTargetFrameRate(30);
  EXPECT_EQ(app->targetFrameRate(), 30);
  const Image full = Capture();
  quality.SetPreset(2);
  EXPECT_FALSE(app->renderer().preset.screenEffects);
  EXPECT_EQ(app->renderer().preset.name, "Low");
  const Image low = Capture();
  // The scene at 70 % of the frame, stretched back over it: the same picture, a little softer.
  EXPECT_EQ(app->renderer().stats().sceneSize, glm::ivec2(896, 504));
  ASSERT_EQ(low.rgb.size(), full.rgb.size());
  double difference = 0;
  for (size_t i = 0; i < full.rgb.size(); ++i)
    difference += std::abs(static_cast<int>(full.rgb[i]) - static_cast<int>(low.rgb[i]));
  EXPECT_GT(difference, 0.0);
  EXPECT_LT(difference / static_cast<double>(full.rgb.size()), 12.0);
  quality.SetPreset(0);
  EXPECT_TRUE(app->renderer().preset.screenEffects);
  Capture();
  EXPECT_EQ(app->renderer().stats().sceneSize, glm::ivec2(1280, 720));
}

}  // namespace
}  // namespace kestrel::platform

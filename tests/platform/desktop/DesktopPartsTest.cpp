// Parts of the desktop front-end that need no display: PNG encoding, primitive meshes, the
// tone mixer, fonts and text shaping, and the mouse/keyboard to touch bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

#include "platform/camera/Screen.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/desktop/DesktopNotifier.h"
#include "platform/desktop/FontLocator.h"
#include "platform/desktop/InputBridge.h"
#include "platform/desktop/PngWriter.h"
#include "platform/desktop/PrimitiveMesh.h"
#include "platform/desktop/TextShaper.h"
#include "platform/desktop/ToneMixer.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kestrel::platform {
namespace {

TEST(Png, ChecksumsAndLayoutFollowTheFormat) {
  // Both expected sums are widely published results for these texts, so the functions are checked
  // against values from outside this code.
  const std::string check = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(check.data()), check.size()), 0xCBF43926u);
  const std::string wiki = "Wikipedia";
  EXPECT_EQ(Adler32(reinterpret_cast<const uint8_t*>(wiki.data()), wiki.size()), 0x11E60398u);

  const uint8_t pixels[2 * 2 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  const std::string png = EncodePng(pixels, 2, 2, 3);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // The first chunk follows the 8-byte signature and opens with a 4-byte length, so its type
  // stands at offset 12.
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // The closing chunk has no data: its type and 4-byte checksum are the last 8 bytes of the file.
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
  // A large image spans several stored blocks.
  std::vector<uint8_t> big(300 * 300 * 4, 7);
  // The pixels take 360000 bytes, and a stored deflate block holds at most 65535, so at least six
  // blocks are needed. Stored data is not compressed, hence the file is larger than its input.
  const std::string large = EncodePng(big.data(), 300, 300, 4);
  EXPECT_GT(large.size(), big.size());
  EXPECT_FALSE(WritePng("/nonexistent-dir/x.png", pixels, 2, 2, 3).ok());
  EXPECT_FALSE(WritePng("x.png", nullptr, 2, 2, 3).ok());
}

TEST(PrimitiveMeshes, HaveTheStatedSizesAndOutwardNormals) {
  struct Case {
    PrimitiveType type;
    glm::vec3 min, max;
  };
  const Case cases[] = {
      {PrimitiveType::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {PrimitiveType::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveType::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {PrimitiveType::Plane, {-5, 0, -5}, {5, 0, 5}},
      {PrimitiveType::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    const auto mesh = BuildPrimitiveMesh(c.type);
    SCOPED_TRACE(std::string(PrimitiveTypeName(c.type)));
    ASSERT_FALSE(mesh.empty());
    EXPECT_EQ(mesh.size() % 3, 0u);
    // Starting beyond every real coordinate lets the first vertex replace both bounds.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : mesh) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(lo[a], c.min[a], 1e-3f);
      EXPECT_NEAR(hi[a], c.max[a], 1e-3f);
    }
    // The flat shapes pass through the origin, so a direction from there lies within the surface
    // and cannot tell outward from inward.
    if (c.type != PrimitiveType::Plane && c.type != PrimitiveType::Quad) {
      for (size_t i = 0; i < mesh.size(); i += 3) {
        const glm::vec3 centre =
            (mesh[i].position + mesh[i + 1].position + mesh[i + 2].position) / 3.0f;
        // Outward: a face's normal points away from the body's axis (or centre).
        // Outward: away from the centre, or from the axis segment of round bodies.
        const glm::vec3 from = c.type == PrimitiveType::Cube || c.type == PrimitiveType::Sphere
                                   ? centre
                                   : centre - glm::vec3(0, std::clamp(centre.y, -0.5f, 0.5f), 0);
        EXPECT_GE(glm::dot(mesh[i].normal, from), -1e-3f) << "triangle " << i / 3;
      }
    }
  }
  // Six faces of two triangles with three vertices each: the mesh is a plain vertex list without
  // indices.
  EXPECT_EQ(BuildPrimitiveMesh(PrimitiveType::Cube).size(), 36u);
  EXPECT_TRUE(BuildPrimitiveMesh(PrimitiveType::None).empty());
}

// The finer ground shapes cover exactly what the primitive does: the same area facing each
// way, wound the same way (a hole, an overlap or a flipped cell would show on the map).
TEST(PrimitiveMeshes, GroundMeshesCoverTheSameFacesAsTheirPrimitive) {
  // Sums triangle areas by the direction they face. A unit cube gives six entries of area 1
  // however finely its faces are divided, so meshes with different triangle counts can be
  // compared.
  auto faces = [](const std::vector<MeshVertex>& mesh) {
    std::map<std::tuple<int, int, int>, float> area;
    for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
      const glm::vec3 cross = glm::cross(mesh[i + 1].position - mesh[i].position,
                                         mesh[i + 2].position - mesh[i].position);
      // Rounding gives exact integers for the map key, which works because the faces of these
      // shapes look along the axes.
      const glm::vec3 n = glm::round(mesh[i].normal);
      // The cross product follows the winding order, so a positive dot product means that winding
      // and stored normal agree.
      EXPECT_GT(glm::dot(cross, n), 0.0f) << "triangle " << i / 3;
      area[{static_cast<int>(n.x), static_cast<int>(n.y), static_cast<int>(n.z)}] +=
          glm::length(cross) * 0.5f;
    }
    return area;
  };
  for (PrimitiveType type : {PrimitiveType::Cube, PrimitiveType::Plane}) {
    SCOPED_TRACE(std::string(PrimitiveTypeName(type)));
    const auto fine = BuildGroundMesh(type, 8);
    EXPECT_GT(fine.size(), BuildPrimitiveMesh(type).size());
    const auto want = faces(BuildPrimitiveMesh(type)), got = faces(fine);
    // Equal counts rule out extra directions; in the loop below, at() throws if a wanted direction
    // is absent.
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [normal, area] : want) EXPECT_NEAR(got.at(normal), area, 1e-3f * area);
  }
  // A sphere is not divided further and keeps the vertex count of its primitive.
  EXPECT_EQ(BuildGroundMesh(PrimitiveType::Sphere, 8).size(),
            BuildPrimitiveMesh(PrimitiveType::Sphere).size());
}

TEST(Tones, EachClipHasItsPitchAndSoundsForItsLength) {
  EXPECT_EQ(ToneMixer::FrequencyOf("click"), ToneMixer::FrequencyOf("click"));
  EXPECT_GE(ToneMixer::FrequencyOf("x"), 220.0f);
  EXPECT_LE(ToneMixer::FrequencyOf("x"), 880.0f);
  // At 1000 samples per second a clip of 0.1 seconds fills exactly 100 samples, so the second half
  // of the buffer must be silent.
  ToneMixer mixer(1000);
  mixer.Start(1, "click", 1.0f, 1.0f, 0.1f);  // 100 samples
  std::vector<float> out(200);
  mixer.Mix(out.data(), 200);
  float early = 0, late = 0;
  for (int i = 0; i < 100; ++i) early = std::max(early, std::fabs(out[i]));
  for (int i = 100; i < 200; ++i) late = std::max(late, std::fabs(out[i]));
  EXPECT_GT(early, 0.05f);
  EXPECT_EQ(late, 0.0f);
  EXPECT_EQ(mixer.activeVoices(), 0);

  mixer.Start(2, "engine", 1.0f, 1.0f, 0);  // loops until stopped
  mixer.Mix(out.data(), 200);
  EXPECT_EQ(mixer.activeVoices(), 1);
  mixer.Stop(2);
  // The voice count is read only after another Mix, so the test does not require Stop to remove
  // the voice at once.
  mixer.Mix(out.data(), 200);
  EXPECT_EQ(mixer.activeVoices(), 0);
  mixer.SetMasterVolume(0);
  mixer.Start(3, "click", 1, 1, 0.1f);
  mixer.Mix(out.data(), 50);
  // Looks only at the 50 samples just mixed; the rest of the buffer still holds earlier output.
  EXPECT_EQ(*std::max_element(out.begin(), out.begin() + 50), 0.0f);
  // Looping voices do not end by themselves, so these starts pile up and the cap has to hold
  // without any Mix call in between.
  for (int i = 0; i < 40; ++i) mixer.Start(10 + i, "many", 1, 1, 0);
  EXPECT_LE(mixer.activeVoices(), ToneMixer::kMaxVoices);
}

class ShaperTest : public ::testing::Test {
 protected:
  // One shaper serves the whole suite. If fonts are missing or creation fails, the pointer stays
  // null and SetUp skips each test.
  static void SetUpTestSuite() {
    Result<FontSet> fonts = LocateFonts();
    if (!fonts)
      return;
    auto s = TextShaper::Create(*fonts);
    if (s)
      shaper_ = std::move(*s).release();
  }
  static void TearDownTestSuite() {
    // The suite took ownership with release(), so it must delete the shaper itself; deleting null
    // does nothing.
    delete shaper_;
    shaper_ = nullptr;
  }
  void SetUp() override {
    if (shaper_ == nullptr)
      GTEST_SKIP() << "no fonts installed (fonts-noto-core or fonts-dejavu-core)";
  }
  static TextShaper* shaper_;
};
TextShaper* ShaperTest::shaper_ = nullptr;

TEST_F(ShaperTest, PersianLettersJoinSoTheWordIsNarrowerThanItsLetters) {
  const float joined = shaper_->ShapedWidth("شروع بازی", 48);
  const float isolated = shaper_->IsolatedWidth("شروع بازی", 48);
  EXPECT_GT(joined, 100);
  EXPECT_LT(joined, isolated * 0.92f) << "joined " << joined << " isolated " << isolated;
  // The same letter takes a different (joined) glyph inside a word.
  const auto alone = shaper_->ShapedGlyphs("ب", 48);
  const auto word = shaper_->ShapedGlyphs("ببب", 48);
  // Three letters must stay three glyphs, so that index 1 is the middle one whichever direction
  // the list runs.
  ASSERT_EQ(alone.size(), 1u);
  ASSERT_EQ(word.size(), 3u);
  EXPECT_NE(word[1], alone[0]);
}

TEST_F(ShaperTest, MixedLinesAreOrderedByDirection) {
  // "abc" then a Persian word, in a left-to-right paragraph: Latin on the left.
  TextLayoutRequest rq;
  rq.runs.resize(1);
  rq.runs[0].text = "abc شروع";
  rq.pixelSize = 32;
  const TextLayout& ltr = shaper_->Layout(rq);
  // Gives the x of the first glyph made from the character at this index, or -1 if there is none.
  // In the text above, a, b and c are 0 to 2, the space is 3 and the Persian letters are 4 to 7.
  auto xOfChar = [](const TextLayout& l, int index) {
    for (const PlacedGlyph& g : l.glyphs)
      if (g.charIndex == index)
        return g.position.x;
    return -1.0f;
  };
  EXPECT_LT(xOfChar(ltr, 0), xOfChar(ltr, 4));
  // The Persian word reads right to left: its first letter is right of its last.
  EXPECT_GT(xOfChar(ltr, 4), xOfChar(ltr, 7));
  // In a right-to-left paragraph the first word, "abc", starts on the right.
  rq.rightToLeft = true;
  const TextLayout& rtl = shaper_->Layout(rq);
  // Rules out the not-found value before the comparisons below rely on this position.
  EXPECT_GT(xOfChar(rtl, 0), -1.0f);
  EXPECT_LT(xOfChar(rtl, 4), xOfChar(rtl, 0)) << "the Persian word follows 'abc' to its left";
  EXPECT_LT(xOfChar(rtl, 0), xOfChar(rtl, 2)) << "'abc' itself still reads left to right";
}

TEST_F(ShaperTest, WrapsAlignsAndCachesLayouts) {
  TextLayoutRequest rq;
  rq.runs.resize(1);
  rq.runs[0].text = "one two three four five six";
  rq.pixelSize = 20;
  rq.maxWidth = 90;
  rq.alignment = TextAnchor::UpperRight;
  rq.box = {90, 200};
  const TextLayout& wrapped = shaper_->Layout(rq);
  EXPECT_GT(wrapped.lineWidths.size(), 2u);
  // Allows half a pixel over the maximum width of 90.
  for (float w : wrapped.lineWidths) EXPECT_LE(w, 90.5f);
  // Right alignment: each line ends at the box's right edge.
  float right = 0;
  for (const PlacedGlyph& g : wrapped.glyphs) right = std::max(right, g.position.x);
  EXPECT_GT(right, 70);
  const size_t before = shaper_->cachedLayouts();
  const TextLayout& again = shaper_->Layout(rq);
  // The same address shows that the stored layout was returned instead of an equal new one.
  EXPECT_EQ(&again, &wrapped);
  EXPECT_EQ(shaper_->cachedLayouts(), before);
  // Two lines by a newline; the height grows by a line.
  TextLayoutRequest two;
  two.runs.resize(1);
  two.runs[0].text = "a\nb";
  two.pixelSize = 20;
  const TextLayout& l2 = shaper_->Layout(two);
  EXPECT_EQ(l2.lineWidths.size(), 2u);
  EXPECT_NEAR(l2.size.y, 2 * shaper_->LineHeight(20), 0.5f);
  const GlyphBitmap bm = shaper_->Rasterize(l2.glyphs[0].face, l2.glyphs[0].glyph, false);
  EXPECT_GT(bm.width, 0);
  EXPECT_GT(bm.height, 0);
}

TEST(Fonts, OverrideThatIsMissingFallsBackToTheInstalledFonts) {
  setenv("KESTREL_FONT_LATIN", "/nonexistent/font.ttf", 1);
  Result<FontSet> fonts = LocateFonts();
  // Removed straight after the call, so that neither the early return below nor a later test
  // leaves the override in the environment.
  unsetenv("KESTREL_FONT_LATIN");
  // Having no fonts at all is accepted, provided that the error tells the user what to install.
  if (!fonts) {
    EXPECT_NE(fonts.error().message.find("fonts-noto-core"), std::string::npos)
        << "the message names the package";
    return;
  }
  EXPECT_TRUE(std::filesystem::exists(fonts->latin));
  EXPECT_TRUE(std::filesystem::exists(fonts->arabic));
}

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetResolution(1280, 720);
    Input::ResetInputAxes();
    // Both sizes equal the screen resolution, so mouse positions in these tests need no scaling.
    bridge.SetWindowSize({1280, 720}, {1280, 720});
  }
  void TearDown() override { Screen::Reset(); }
  // Copies the touch into touch_ and returns its address, so a later call overwrites what an
  // earlier pointer shows. Null means that no current touch has this finger id.
  const Touch* TouchOf(int finger) {
    for (int i = 0; i < Input::touchCount(); ++i) {
      touch_ = Input::GetTouch(i);
      if (touch_.fingerId == finger)
        return &touch_;
    }
    return nullptr;
  }
  HeadlessRuntime runtime{EngineOptions{}, 0.02f};
  // Built from the runtime's engine, so it must be declared after runtime.
  EventSystem events{runtime.engine()};
  InputBridge bridge;
  Touch touch_;
};

TEST_F(BridgeTest, LeftDragIsFingerZeroWithTheScreenYUp) {
  bridge.MouseDown(0, {100, 20}, false);
  runtime.RunFrame();
  const Touch* t = TouchOf(0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->phase, TouchPhase::Began);
  EXPECT_NEAR(t->position.x, 100.5f, 1e-3f);
  // The mouse counts y from the top and touches count from the bottom. Half a pixel moves the
  // point to the pixel's centre: 720 - 20 - 0.5 = 699.5.
  EXPECT_NEAR(t->position.y, 720 - 20 - 0.5f, 1e-3f);
  bridge.MouseMove({150, 20});
  runtime.RunFrame();
  ASSERT_NE(TouchOf(0), nullptr);
  EXPECT_EQ(TouchOf(0)->phase, TouchPhase::Moved);
  EXPECT_NEAR(TouchOf(0)->deltaPosition.x, 50, 1e-3f);
  bridge.MouseUp(0, {150, 20});
  runtime.RunFrame();
  // A lifted finger is still listed for one frame, with the phase Ended.
  EXPECT_EQ(TouchOf(0)->phase, TouchPhase::Ended);
  bridge.MouseDown(1, {10, 10}, false);  // the right button is no finger
  runtime.RunFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(BridgeTest, ModifierAddsAMirroredSecondFingerForPinch) {
  bridge.MouseDown(0, {539.5f, 359.5f}, false);  // 100 px left of the centre
  runtime.RunFrame();
  bridge.PinchModifier(true);
  runtime.RunFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  ASSERT_NE(TouchOf(1), nullptr);
  // The first finger is at 539.5 + 0.5 = 540, which is 100 left of the centre at 640, so its
  // mirror image is at 740. Moving the mouse 50 further left puts the mirror at 790.
  EXPECT_NEAR(TouchOf(1)->position.x, 740, 1e-3f);
  bridge.MouseMove({489.5f, 359.5f});
  runtime.RunFrame();
  EXPECT_NEAR(TouchOf(1)->position.x, 790, 1e-3f) << "the fingers spread apart together";
  bridge.PinchModifier(false);
  runtime.RunFrame();
  EXPECT_EQ(TouchOf(1)->phase, TouchPhase::Ended);
  bridge.MouseUp(0, {489.5f, 359.5f});
  runtime.RunFrame();
  // The first frame reports the lifted finger as ended; only the second has no touches.
  runtime.RunFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(BridgeTest, WheelPlaysATwoFingerPinchOverThreeFrames) {
  bridge.Wheel(1);
  float before = 0, after = 0;
  // OnFrame goes before each RunFrame. The first pair puts two fingers down, the second moves them
  // apart, the third lifts them, and the fourth shows that nothing remains.
  bridge.OnFrame();
  runtime.RunFrame();
  ASSERT_EQ(Input::touchCount(), 2);
  before = std::fabs(TouchOf(InputBridge::kWheelFingerB)->position.x -
                     TouchOf(InputBridge::kWheelFingerA)->position.x);
  bridge.OnFrame();
  runtime.RunFrame();
  after = std::fabs(TouchOf(InputBridge::kWheelFingerB)->position.x -
                    TouchOf(InputBridge::kWheelFingerA)->position.x);
  EXPECT_GT(after, before) << "wheel up spreads the fingers (zoom in)";
  bridge.OnFrame();
  runtime.RunFrame();
  EXPECT_EQ(TouchOf(InputBridge::kWheelFingerA)->phase, TouchPhase::Ended);
  bridge.OnFrame();
  runtime.RunFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(BridgeTest, BoundKeyPressesAndReleasesItsButton) {
  GameObject* ui = CreateObject("UI");
  ui->AddComponent<Canvas>()->referenceResolution = {1280, 720};
  GameObject* fire = CreateObject("Fire", &ui->transform());
  fire->AddComponent<RectTransform>();
  fire->AddComponent<Image>();
  Button* button = fire->AddComponent<Button>();
  std::vector<std::string> log;
  button->onPress.AddListener([&](int f) { log.push_back("press " + std::to_string(f)); });
  button->onClick.AddListener([&] { log.push_back("click"); });
  // The button is named by its object path, root first, so the names given to CreateObject above
  // must match.
  bridge.BindKey(KeyCode::Space, "UI/Fire");
  bridge.BindKey(KeyCode::F, "UI/Missing");
  bridge.Key(KeyCode::Space, true);
  // The press takes effect within the Key call; no frame has run yet.
  EXPECT_TRUE(button->isPressed());
  bridge.Key(KeyCode::Space, false);
  bridge.Key(KeyCode::F, true);
  bridge.Key(KeyCode::F, false);
  // The key bound to a path without an object adds no entry, and releasing the bound key is what
  // produces the click.
  EXPECT_EQ(log, (std::vector<std::string>{"press 20", "click"}));
}

}  // namespace
}  // namespace kestrel::platform

namespace kestrel::platform {
namespace {

TEST(DesktopNotifier, WithoutADaemonNothingIsShownAndNothingFails) {
  // The test machines run no notification daemon (and no session bus).
  std::unique_ptr<DesktopNotifier> notifier = DesktopNotifier::Connect("kestrel-test");
  // Connect gives an object even when no daemon answers; available() tells the two cases apart.
  ASSERT_NE(notifier, nullptr);
  // With a daemon present, Show could put a real notification on the user's desktop.
  if (notifier->available())
    GTEST_SKIP() << "a notification daemon runs here";
  EXPECT_FALSE(notifier->Show(LocalNotification{1, "t", "b", DateTime::Now(), "game_channel"}));
}

}  // namespace
}  // namespace kestrel::platform

#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestScene.h"
#include "platform/camera/Screen.h"
#include "platform/ui/UiGraphics.h"

namespace kestrel::platform {
namespace {

using testing::UiTestScene;

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST(CanvasScale, FollowsTheReferenceResolutionByMatch) {
  UiTestScene scene;
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  const Case cases[] = {
      {1280, 720, 0.5f, 1.0f}, {2560, 1440, 0.5f, 2.0f},    {2560, 720, 0.0f, 2.0f},
      {2560, 720, 1.0f, 1.0f}, {2560, 720, 0.5f, 1.41421f},
  };
  for (const Case& c : cases) {
    Screen::SetResolution(c.w, c.h);
    scene.canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(scene.canvas->scaleFactor(), c.scale, 1e-4f)
        << c.w << "x" << c.h << " match " << c.match;
  }
  // Each input on its own after the scale was last asked for: the kept answer must not stick.
  scene.canvas->referenceResolution = {640, 360};
  EXPECT_NEAR(scene.canvas->scaleFactor(), 2.82843f, 1e-4f) << "reference resolution";
  scene.canvas->OverrideScreenSize({1280, 360});
  EXPECT_NEAR(scene.canvas->scaleFactor(), 1.41421f, 1e-4f) << "pinned screen size";
  scene.canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
  scene.canvas->constantScaleFactor = 3;
  EXPECT_FLOAT_EQ(scene.canvas->scaleFactor(), 3);
}

TEST(RectTransformLayout, AnchorsPivotSizeAndOffsetGiveTheScreenRect) {
  UiTestScene scene;
  RectTransform* rt = scene.Rect("r", {0, 0}, {100, 50});
  struct Case {
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Rect expected;
  };
  const Case cases[] = {
      // Centred in the canvas.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {590, 335, 100, 50}},
      // Top-right corner, pivot top-right, pulled in by 10.
      {{1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}, {1170, 660, 100, 50}},
      // Stretched across the width, 40 tall at the bottom, inset 20 on each side.
      {{0, 0}, {1, 0}, {0.5f, 0}, {-40, 40}, {0, 0}, {20, 0, 1240, 40}},
      // Fills the parent.
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
  };
  for (const Case& c : cases) {
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->anchoredPosition = c.anchored;
    SCOPED_TRACE(::testing::Message() << "expected x " << c.expected.x << " y " << c.expected.y);
    const Rect r = rt->GetScreenRect();
    ExpectRect(r, c.expected.x, c.expected.y, c.expected.width, c.expected.height);
  }
}

TEST(RectTransformLayout, NestsThroughParentsAndScalesWithTheCanvas) {
  UiTestScene scene;
  Screen::SetResolution(2560, 1440);  // scale factor 2
  RectTransform* parent = scene.Rect("parent", {100, 100}, {400, 200});
  RectTransform* child = scene.Rect("child", {0, 0}, {0, 0}, &parent->transform());
  child->anchorMin = {0.5f, 0};
  child->anchorMax = {1, 1};
  child->sizeDelta = {-20, -20};
  child->pivot = {0, 0};
  child->anchoredPosition = {10, 10};
  ExpectRect(child->rect(), 0, 0, 180, 180);
  ExpectRect(child->GetScreenRect(), 2 * (100 + 200 + 10), 2 * (100 + 10), 360, 360);
  EXPECT_EQ(child->canvas(), scene.canvas);
}

TEST(RectTransformLayout, ScreenPointsMapBackThroughScaleAndRotation) {
  UiTestScene scene;
  RectTransform* rt = scene.Rect("r", {0, 0}, {200, 100});
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->transform().SetLocalScale({2, 2, 1});
  rt->transform().SetLocalEulerAngles({0, 0, 90});
  // Rotated a quarter turn and doubled: 200 tall and 400 wide becomes 200 wide, 400 tall.
  ExpectRect(rt->GetScreenRect(), 540, 160, 200, 400);
  const glm::vec2 local{50, -20};
  const glm::vec2 screen = rt->LocalToScreenPoint(local);
  const auto back = rt->ScreenPointToLocalPoint(screen);
  ASSERT_TRUE(back.has_value());
  EXPECT_NEAR(back->x, local.x, 1e-3f);
  EXPECT_NEAR(back->y, local.y, 1e-3f);
  EXPECT_TRUE(rt->ContainsScreenPoint({640, 550}));   // up inside the turned rectangle
  EXPECT_FALSE(rt->ContainsScreenPoint({800, 360}));  // where the unturned one would reach
  rt->transform().SetLocalScale({0, 0, 1});
  EXPECT_FALSE(rt->ScreenPointToLocalPoint({640, 360}).has_value());
  EXPECT_FALSE(rt->ContainsScreenPoint({640, 360}));
}

// A turned element keeps its turn between placements; every new rotation must still be seen,
// including one back to none and one that leaves the angle about z at zero.
TEST(RectTransformLayout, EachNewTurnMovesTheScreenRect) {
  UiTestScene scene;
  RectTransform* rt = scene.Rect("r", {0, 0}, {200, 100});
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  struct Case {
    glm::vec3 euler;
    Rect expected;
  };
  const Case cases[] = {
      {{0, 0, 90}, {590, 260, 100, 200}},  {{0, 0, 90}, {590, 260, 100, 200}},
      {{0, 0, 0}, {540, 310, 200, 100}},   {{0, 0, 270}, {590, 260, 100, 200}},
      {{0, 0, 180}, {540, 310, 200, 100}}, {{0, 0, 90}, {590, 260, 100, 200}},
      {{180, 0, 0}, {540, 310, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.euler.x << "," << c.euler.z);
    rt->transform().SetLocalEulerAngles(c.euler);
    ExpectRect(rt->GetScreenRect(), c.expected.x, c.expected.y, c.expected.width,
               c.expected.height);
  }
}

// Hit tests and drawing place elements by walking down the tree; each element must land
// exactly where it places itself by climbing up to the canvas.
TEST(RectTransformLayout, TheWalkDownTheTreeAgreesWithEachElement) {
  UiTestScene scene;
  scene.canvas->referenceResolution = {640, 360};  // scale factor 2
  scene.canvas->rectTransform()->pivot = {0.25f, 0.75f};
  Image* a = scene.Panel("a", {20, 30}, {300, 200});
  RectTransform* turned = scene.Rect("turned", {40, 20}, {120, 60}, &a->transform());
  turned->anchorMin = {0.2f, 0.1f};
  turned->anchorMax = {0.8f, 0.9f};
  turned->pivot = {0.5f, 0.5f};
  turned->transform().SetLocalEulerAngles({0, 0, 30});
  turned->transform().SetLocalScale({1.5f, 0.5f, 1});
  Image* onTurned = turned->gameObject().AddComponent<Image>();
  GameObject* plain = CreateObject("plain", &turned->transform());
  Image* belowPlain = scene.Panel("belowPlain", {5, 5}, {10, 10}, &plain->transform());
  GameObject* nested = CreateObject("nested", &a->transform());
  nested->AddComponent<RectTransform>()->StretchToParent();
  nested->AddComponent<Canvas>();
  Image* inNested = scene.Panel("inNested", {0, 0}, {50, 50}, &nested->transform());
  Image* onRoot = scene.canvas->gameObject().AddComponent<Image>();

  const std::vector<UiGraphicEntry> entries = CollectUiGraphics();
  ASSERT_EQ(entries.size(), 5u);
  for (const Image* image : {onRoot, a, onTurned, belowPlain, inNested}) {
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&](const UiGraphicEntry& e) { return e.graphic == image; });
    ASSERT_NE(it, entries.end()) << image->gameObject().name();
    const auto walked = detail::ScreenCorners(it->frame);
    const auto own = image->rectTransform()->GetScreenCorners();
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(walked[i], own[i]) << image->gameObject().name() << " corner " << i;
    }
  }
}

TEST(RectTransformLayout, SetSizeAndOffsetsKeepTheOtherEdges) {
  UiTestScene scene;
  RectTransform* rt = scene.Rect("r", {0, 0}, {0, 0});
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 0};
  rt->SetSize({300, 40});
  ExpectRect(rt->rect(), 0, 0, 300, 40);
  rt->StretchToParent();
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  ExpectRect(rt->GetScreenRect(), 10, 20, 1240, 660);
}

TEST(RectTransformLayout, PivotCanBePutOnAScreenPoint) {
  UiTestScene scene;
  Screen::SetResolution(2560, 1440);  // scale factor 2
  RectTransform* parent = scene.Rect("parent", {100, 100}, {400, 200});
  RectTransform* marker = scene.Rect("marker", {0, 0}, {20, 20}, &parent->transform());
  marker->anchorMin = marker->anchorMax = {1, 1};
  marker->pivot = {0.5f, 0};
  marker->SetPivotScreenPosition({1000, 700});
  const glm::vec2 at = marker->pivotScreenPosition();
  EXPECT_NEAR(at.x, 1000, 1e-3f);
  EXPECT_NEAR(at.y, 700, 1e-3f);
  ExpectRect(marker->GetScreenRect(), 980, 700, 40, 40);
}

// Placing the pivot climbs once for both the root canvas and the frame the element lies in;
// each way those two can stand to each other must still put the pivot on the point.
TEST(RectTransformLayout, PivotLandsOnTheScreenPointWhereverTheRootCanvasIs) {
  UiTestScene scene;
  Screen::SetResolution(2560, 1440);  // scale factor 2
  RectTransform* panel = scene.Rect("panel", {100, 50}, {400, 300});
  panel->transform().SetLocalScale({1.5f, 0.5f, 1});
  GameObject* plain = CreateObject("plain", &panel->transform());
  RectTransform* nestedRt = scene.Rect("nested", {30, 20}, {200, 100}, &panel->transform());
  nestedRt->gameObject().AddComponent<Canvas>();
  // A rectangle above a canvas root without one: that canvas is the root, its area the frame.
  GameObject* outside = CreateObject("outside");
  RectTransform* outsideRt = outside->AddComponent<RectTransform>();
  outsideRt->anchoredPosition = {-500, 900};
  GameObject* bareRoot = CreateObject("bareRoot", &outside->transform());
  Canvas* bare = bareRoot->AddComponent<Canvas>();
  bare->referenceResolution = {1280, 720};
  struct Case {
    const char* name;
    Transform* parent;
    bool parentHoldsARect;
  };
  const Case cases[] = {
      {"on the canvas", &scene.canvas->transform(), true},
      {"in a scaled panel", &panel->transform(), true},
      {"below a plain object", &plain->transform(), false},
      {"in a nested canvas", &nestedRt->transform(), true},
      {"on a canvas root below a rectangle", &bareRoot->transform(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform* marker = scene.Rect("marker", {0, 0}, {20, 20}, c.parent);
    marker->anchorMin = marker->anchorMax = {0.25f, 0.75f};
    marker->pivot = {0.5f, 0};
    marker->SetPivotScreenPosition({1000, 700});
    glm::vec2 at = marker->pivotScreenPosition();
    EXPECT_NEAR(at.x, 1000, 1e-2f);
    EXPECT_NEAR(at.y, 700, 1e-2f);
    EXPECT_EQ(marker->SetPivotScreenPositionInParentRect({300, 200}), c.parentHoldsARect);
    at = marker->pivotScreenPosition();
    EXPECT_NEAR(at.x, c.parentHoldsARect ? 300 : 1000, 1e-2f);
    EXPECT_NEAR(at.y, c.parentHoldsARect ? 200 : 700, 1e-2f);
  }
  // The root canvas itself stays where it is.
  RectTransform* rootRt = scene.canvas->rectTransform();
  const glm::vec2 before = rootRt->anchoredPosition;
  rootRt->SetPivotScreenPosition({5, 5});
  EXPECT_EQ(rootRt->anchoredPosition, before);
}

// The canvas on an object is read from the list of canvases while that is short; it must be
// the one GetComponent finds whatever else is about.
TEST(CanvasLookup, FindsWhatGetComponentFinds) {
  UiTestScene scene;
  GameObject* two = CreateObject("two");
  Canvas* first = two->AddComponent<Canvas>();
  two->AddComponent<RectTransform>();
  Canvas* second = two->AddComponent<Canvas>();
  GameObject* none = CreateObject("none", &two->transform());
  const auto expectSame = [&](const char* step) {
    for (const GameObject* go : {&scene.canvas->gameObject(), two, none})
      EXPECT_EQ(Canvas::FirstOn(*go), go->GetComponent<Canvas>()) << step << " " << go->name();
  };
  expectSame("two on one object");
  EXPECT_EQ(Canvas::FirstOn(*two), first);
  Destroy(first);
  expectSame("the first destroyed");
  EXPECT_EQ(Canvas::FirstOn(*two), second);
  for (int i = 0; i < 10; ++i) CreateObject("more")->AddComponent<Canvas>();
  expectSame("many canvases");
  scene.runtime.RunFrame();
  expectSame("the first freed");
}

TEST(CanvasSafeArea, IsInCanvasUnits) {
  UiTestScene scene;
  Screen::SetResolution(2560, 1440);
  Screen::SetSafeArea(Rect{100, 0, 2360, 1400});
  const Rect safe = scene.canvas->safeArea();
  ExpectRect(safe, 50, 0, 1180, 700);
}

}  // namespace
}  // namespace kestrel::platform

/*
 * Checks that PlaceAtScreenPoint moves a UI element so that its pivot lands on a given screen
 * point, and that SetGraphicsVisible switches graphics and nothing else. The fixture builds a
 * 1280x720 canvas with a turned and scaled panel on a headless engine, and the tests hang markers
 * under these or under a canvas of their own. Results are compared with a separate calculation,
 * with the pivot read back in screen space, or with numbers worked out by hand.
 */
#include <optional>

#include <gtest/gtest.h>

#include "combat/ScreenPlacement.h"
#include "platform/base/Log.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kestrel {
namespace {

using platform::GameObject;
using platform::RectTransform;

// The placement worked out the long way: the parent's local point under the screen point,
// less the anchor's reference point in the parent's rectangle.
std::optional<glm::vec2> Expected(const RectTransform& element, glm::vec2 screen) {
  // Split anchors are reduced to their midpoint: {0.1, 0.2} and {0.9, 0.4} give {0.5, 0.3}.
  const glm::vec2 anchor = (element.anchorMin + element.anchorMax) * 0.5f;
  const RectTransform* parent = element.parentRectTransform();
  if (parent == nullptr)
    return std::nullopt;
  // When no local point can be found the placement must leave the element alone, so its present
  // position is the expected one.
  const std::optional<glm::vec2> local = parent->ScreenPointToLocalPoint(screen);
  if (!local)
    return element.anchoredPosition;
  const platform::Rect r = parent->rect();
  return *local - (r.position() + r.size() * anchor);
}

class ScreenPlacementTest : public ::testing::Test {
 protected:
  ScreenPlacementTest() {
    platform::SetLogEcho(false);
    GameObject* root = engine.CreateObject("HPBarCanvas");
    canvas = root->AddComponent<platform::Canvas>();
    canvas->OverrideScreenSize({1280, 720});
    root->AddComponent<RectTransform>();
    // A panel that is offset, scaled, turned and has its pivot off centre, so every term of
    // the parent's frame shows in the result.
    GameObject* panelObject = engine.CreateObject("Panel", &root->transform());
    panel = panelObject->AddComponent<RectTransform>();
    panel->anchorMin = {0.1f, 0.2f};
    panel->anchorMax = {0.7f, 0.9f};
    panel->pivot = {0.25f, 0.8f};
    panel->sizeDelta = {-13.0f, 7.5f};
    panel->anchoredPosition = {31.0f, -17.25f};
    panelObject->transform().SetLocalScale({1.3f, 0.7f, 1.0f});
    panelObject->transform().SetLocalEulerAngles({0.0f, 0.0f, 17.0f});
  }
  ~ScreenPlacementTest() override { platform::SetLogEcho(true); }

  RectTransform* Marker(GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                        glm::vec2 pivot) {
    GameObject* go = engine.CreateObject("Marker", &parent->transform());
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = {80, 10};
    return rt;
  }

  // runtime must stay above engine: members are initialised in declaration order, and the
  // reference is taken from the finished runtime.
  platform::HeadlessRuntime runtime{platform::EngineOptions{}, 0.02f};
  platform::Engine& engine = runtime.engine();
  platform::Canvas* canvas = nullptr;
  RectTransform* panel = nullptr;
};

TEST_F(ScreenPlacementTest, MarkerLandsWhereTheParentsFrameSaysForEveryLayout) {
  // Plain gets no RectTransform, yet the assert below demands a parent rectangle for its marker,
  // so the lookup has to see past such objects.
  GameObject* plain = engine.CreateObject("Plain", &panel->transform());
  struct Case {
    const char* name;
    GameObject* parent;
    glm::vec2 anchorMin, anchorMax, pivot;
  };
  const Case cases[] = {
      {"under the canvas, centred",
       &canvas->gameObject(),
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f}},
      {"under the canvas, corner anchor", &canvas->gameObject(), {0, 1}, {0, 1}, {0.2f, 0.9f}},
      {"under the panel, point anchor", &panel->gameObject(), {0.3f, 0.6f}, {0.3f, 0.6f}, {1, 0}},
      {"under the panel, stretched",
       &panel->gameObject(),
       {0.1f, 0.2f},
       {0.9f, 0.4f},
       {0.5f, 0.5f}},
      {"below a plain object", plain, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.3f, 0.3f}},
  };
  const glm::vec2 screens[] = {{0, 0}, {640.5f, 359.25f}, {1279, 1}, {-40, 900}};
  for (const float scale : {1.0f, 1.5f}) {
    // Scale 1.0 runs the mode that follows the screen size and 1.5 runs a constant factor, so both
    // ways of scaling the canvas are covered.
    canvas->scaleMode = scale == 1.0f ? platform::CanvasScaleMode::ScaleWithScreenSize
                                      : platform::CanvasScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = scale;
    for (const Case& c : cases) {
      RectTransform* marker = Marker(c.parent, c.anchorMin, c.anchorMax, c.pivot);
      // One marker takes all four points in turn, so each placement starts from the previous
      // result and must not add to it.
      for (const glm::vec2 screen : screens) {
        const std::optional<glm::vec2> expected = Expected(*marker, screen);
        ASSERT_TRUE(expected.has_value()) << c.name;
        PlaceAtScreenPoint(*marker, screen);
        // Equality is exact, so PlaceAtScreenPoint has to round just as Expected does; reordering
        // the float arithmetic in either can fail here. The pivot check below goes back through
        // rotation and scale, so it allows 0.01.
        EXPECT_EQ(marker->anchoredPosition.x, expected->x) << c.name << " scale " << scale;
        EXPECT_EQ(marker->anchoredPosition.y, expected->y) << c.name << " scale " << scale;
        // And it is where a marker must be: its pivot on the screen point.
        const glm::vec2 pivot = marker->pivotScreenPosition();
        EXPECT_NEAR(pivot.x, screen.x, 1e-2f) << c.name;
        EXPECT_NEAR(pivot.y, screen.y, 1e-2f) << c.name;
      }
    }
  }
}

TEST_F(ScreenPlacementTest, DegenerateParentLeavesTheMarkerWhereItWas) {
  // A zero x scale flattens the panel to a line, so a screen point no longer has one matching
  // local point.
  panel->transform().SetLocalScale({0.0f, 1.0f, 1.0f});
  for (const glm::vec2 anchor : {glm::vec2(0.5f), glm::vec2(0.25f, 0.75f)}) {
    RectTransform* marker = Marker(&panel->gameObject(), anchor, glm::vec2(0.5f), {0.5f, 0.5f});
    // A non-zero start tells a marker left alone from one reset to the origin.
    marker->anchoredPosition = {3, 4};
    PlaceAtScreenPoint(*marker, {100, 100});
    EXPECT_EQ(marker->anchoredPosition, glm::vec2(3, 4));
  }
}

TEST_F(ScreenPlacementTest, CanvasWithoutARectTransformPlacesInCanvasUnits) {
  GameObject* bare = engine.CreateObject("Bare");
  platform::Canvas* c = bare->AddComponent<platform::Canvas>();
  c->OverrideScreenSize({1280, 720});
  c->scaleMode = platform::CanvasScaleMode::ConstantPixelSize;
  c->constantScaleFactor = 3.0f;
  RectTransform* marker = Marker(bare, glm::vec2(0.5f), glm::vec2(0.5f), {0.5f, 0.5f});
  // The canvas is 1280/3 x 720/3 units; the centre anchor sits at half of that.
  const std::pair<glm::vec2, glm::vec2> cases[] = {
      {{200, 100}, {-146.6667f, -86.6667f}},
      {{1001, 7}, {120.3333f, -117.6667f}},
  };
  // For the point (200, 100): x is 200 / 3 - 1280 / 6 = 66.6667 - 213.3333 = -146.6667, and y is
  // 100 / 3 - 720 / 6 = 33.3333 - 120 = -86.6667.
  for (const auto& [screen, expected] : cases) {
    PlaceAtScreenPoint(*marker, screen);
    EXPECT_NEAR(marker->anchoredPosition.x, expected.x, 1e-3f) << screen.x;
    EXPECT_NEAR(marker->anchoredPosition.y, expected.y, 1e-3f) << screen.y;
  }
}

// Only graphics are switched, whatever state the other components are in.
TEST_F(ScreenPlacementTest, GraphicsAloneAreShownAndHidden) {
  GameObject* go = engine.CreateObject("Marker", &canvas->transform());
  RectTransform* rt = go->AddComponent<RectTransform>();
  auto* shown = go->AddComponent<platform::Image>();
  auto* hidden = go->AddComponent<platform::Image>();
  hidden->SetEnabled(false);
  // The RectTransform is put in the state opposite to each request, off before showing and on
  // before hiding, so a call that touched every component would be caught.
  rt->SetEnabled(false);
  SetGraphicsVisible(*go, true);
  EXPECT_TRUE(shown->enabled());
  EXPECT_TRUE(hidden->enabled());
  EXPECT_FALSE(rt->enabled()) << "not a graphic";
  rt->SetEnabled(true);
  SetGraphicsVisible(*go, false);
  EXPECT_FALSE(shown->enabled());
  EXPECT_FALSE(hidden->enabled());
  EXPECT_TRUE(rt->enabled()) << "not a graphic";
}

}  // namespace
}  // namespace kestrel

/*
 * Builds small UI trees, runs a layout pass and compares the resulting rectangles with sums worked
 * out by hand. Entries are added under one shared list, group and fitter settings are plain fields
 * set beforehand, and sizes are read only after a rebuild. That rebuild is either forced at once
 * through LayoutRebuilder or left to the runtime's frame. Screen positions have y pointing up, so
 * stacking from the top means going down from the list's upper edge.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace kestrel::platform {
namespace {

using testing::UiTestScene;

// Each test gets a fresh scene and list. The scene is declared before the list because members are
// initialised in that order and the list is created through it.
class LayoutTest : public ::testing::Test {
 protected:
  UiTestScene scene;
  // Position and size: the list spans x 100 to 400 and y 100 to 500 at the scene's starting scale,
  // which the expected values below build on.
  RectTransform* list = scene.Rect("list", {100, 100}, {300, 400});

  // Creates a child of the list. It does not lay anything out, so the child's final place is known
  // only after a rebuild.
  RectTransform* Entry(const std::string& name, glm::vec2 size) {
    return scene.Rect(name, {0, 0}, size, &list->transform());
  }
};

TEST_F(LayoutTest, VerticalGroupStacksFromTheTopWithPaddingAndSpacing) {
  auto* group = list->gameObject().AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom: 10 at each side leaves 300 - 20 = 280 for the children,
  // and the first one starts 20 below the top.
  group->padding = RectOffset{10, 10, 20, 0};
  group->spacing = 5;
  // Width is set by the group while height is not, so the entries lose their own 50 width but keep
  // heights of 40 and 60.
  group->childControlWidth = true;
  group->childControlHeight = false;
  group->childForceExpandHeight = false;
  RectTransform* a = Entry("a", {50, 40});
  RectTransform* b = Entry("b", {50, 60});
  RectTransform* hidden = Entry("hidden", {50, 60});
  hidden->gameObject().SetActive(false);
  RectTransform* skipped = Entry("skipped", {50, 60});
  skipped->gameObject().AddComponent<LayoutElement>()->ignoreLayout = true;

  LayoutRebuilder::ForceRebuildLayoutImmediate(*list);

  // The list's top edge is at 500 on screen.
  const Rect ra = a->GetScreenRect(), rb = b->GetScreenRect();
  EXPECT_FLOAT_EQ(ra.x, 110);
  EXPECT_FLOAT_EQ(ra.width, 280) << "width controlled and expanded to the padded width";
  EXPECT_FLOAT_EQ(ra.yMax(), 500 - 20);
  EXPECT_FLOAT_EQ(ra.height, 40);
  EXPECT_FLOAT_EQ(rb.yMax(), 500 - 20 - 40 - 5);
  EXPECT_FLOAT_EQ(rb.height, 60);
  EXPECT_EQ(skipped->GetScreenRect().x, 100) << "an ignored element keeps its own place";
}

TEST_F(LayoutTest, HorizontalGroupSharesSpareRoomByFlexibleWeight) {
  list->sizeDelta = {400, 100};
  auto* group = list->gameObject().AddComponent<HorizontalLayoutGroup>();
  group->childControlWidth = true;
  group->childControlHeight = true;
  group->childForceExpandWidth = false;
  group->childForceExpandHeight = true;
  group->spacing = 10;
  RectTransform* fixed = Entry("fixed", {0, 0});
  auto* fe = fixed->gameObject().AddComponent<LayoutElement>();
  // No flexible width is given and force expand is off, so this child takes no part of the spare
  // room.
  fe->preferredWidth = 90;
  RectTransform* one = Entry("one", {0, 0});
  auto* oe = one->gameObject().AddComponent<LayoutElement>();
  // A preferred width of 0 makes the final width purely the flexible share: 290 / 4 = 72.5 for
  // weight 1 and 3 x 72.5 = 217.5 for weight 3.
  oe->preferredWidth = 0;
  oe->flexibleWidth = 1;
  RectTransform* three = Entry("three", {0, 0});
  auto* te = three->gameObject().AddComponent<LayoutElement>();
  te->preferredWidth = 0;
  te->flexibleWidth = 3;

  LayoutRebuilder::ForceRebuildLayoutImmediate(*list);
  // 400 - 90 - 2 x 10 = 290 spare, split 1 : 3.
  EXPECT_FLOAT_EQ(fixed->GetScreenRect().width, 90);
  EXPECT_FLOAT_EQ(one->GetScreenRect().width, 72.5f);
  EXPECT_FLOAT_EQ(three->GetScreenRect().width, 217.5f);
  EXPECT_FLOAT_EQ(three->GetScreenRect().x, 100 + 90 + 10 + 72.5f + 10);
  EXPECT_FLOAT_EQ(one->GetScreenRect().height, 100);
}

// A child whose size the group leaves alone keeps the one its anchors give it in the list.
TEST_F(LayoutTest, UncontrolledChildKeepsTheSizeItsAnchorsSpan) {
  list->sizeDelta = {400, 100};
  auto* group = list->gameObject().AddComponent<HorizontalLayoutGroup>();
  group->childControlWidth = false;
  group->childControlHeight = false;
  group->childForceExpandWidth = false;
  RectTransform* spread = Entry("spread", {10, 20});
  spread->anchorMin = {0, 0};
  // Anchors that span part of the parent make sizeDelta an addition to that span. Taking sizeDelta
  // alone as the width would give 10 and put the next child at 110 instead of 210.
  spread->anchorMax = {0.25f, 1};
  spread->pivot = {0.3f, 0.6f};
  RectTransform* next = Entry("next", {50, 20});
  LayoutRebuilder::ForceRebuildLayoutImmediate(*list);
  // A quarter of the list's 400 plus its own 10, kept once the group anchors it top-left.
  EXPECT_FLOAT_EQ(spread->GetScreenRect().width, 110);
  EXPECT_FLOAT_EQ(next->GetScreenRect().x, 100 + 110);
}

TEST_F(LayoutTest, GridFillsRowsFromTheStartCorner) {
  auto* grid = list->gameObject().AddComponent<GridLayoutGroup>();
  grid->cellSize = {90, 50};
  grid->spacing = {10, 10};
  std::vector<RectTransform*> cells;
  // The entries start at 1 x 1, so the 90 width checked later can only come from cellSize.
  for (int i = 0; i < 7; ++i) cells.push_back(Entry("c" + std::to_string(i), {1, 1}));
  LayoutRebuilder::ForceRebuildLayoutImmediate(*list);
  // 300 wide fits three 90-wide cells with 10 between.
  EXPECT_EQ(grid->GridShape(7), glm::ivec2(3, 3));
  EXPECT_FLOAT_EQ(cells[0]->GetScreenRect().x, 100);
  EXPECT_FLOAT_EQ(cells[0]->GetScreenRect().yMax(), 500);
  // Two steps of 90 + 10 from the left edge at 100.
  EXPECT_FLOAT_EQ(cells[2]->GetScreenRect().x, 300);
  EXPECT_FLOAT_EQ(cells[3]->GetScreenRect().x, 100);
  // One row down: 500 - 50 - 10.
  EXPECT_FLOAT_EQ(cells[3]->GetScreenRect().yMax(), 440);
  EXPECT_FLOAT_EQ(cells[6]->GetScreenRect().width, 90);

  grid->startCorner = GridCorner::UpperRight;
  grid->constraint = GridConstraint::FixedColumnCount;
  grid->constraintCount = 2;
  LayoutRebuilder::ForceRebuildLayoutImmediate(*list);
  // Seven cells in two columns need four rows, the last holding a single cell.
  EXPECT_EQ(grid->GridShape(7), glm::ivec2(2, 4));
  // The start corner reverses the order within the block of columns; the block itself stays at the
  // list's left edge, so the right column is at 100 + 90 + 10 and not against the right edge.
  EXPECT_FLOAT_EQ(cells[0]->GetScreenRect().x, 100 + 100) << "first cell in the right column";
  EXPECT_FLOAT_EQ(cells[1]->GetScreenRect().x, 100);
}

TEST_F(LayoutTest, ContentSizeFitterGrowsAListWithItsEntries) {
  auto* group = list->gameObject().AddComponent<VerticalLayoutGroup>();
  group->childForceExpandHeight = false;
  group->spacing = 10;
  group->padding = RectOffset{0, 0, 5, 5};
  auto* fitter = list->gameObject().AddComponent<ContentSizeFitter>();
  // Only the vertical fit is set, and it replaces the list's initial height of 400 with what the
  // group asks for.
  fitter->verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 4; ++i) Entry("e" + std::to_string(i), {100, 30});
  LayoutRebuilder::ForceRebuildLayoutImmediate(*list);
  EXPECT_FLOAT_EQ(list->rect().height, 5 + 4 * 30 + 3 * 10 + 5);
  Entry("e4", {100, 30});
  // Until the next rebuild the list keeps its size; the frame's rebuild picks it up.
  EXPECT_FLOAT_EQ(list->rect().height, 160);
  // The fifth entry adds its 30 and one more gap of 10, so 160 becomes 200.
  scene.runtime.RunFrame();
  EXPECT_FLOAT_EQ(list->rect().height, 200);
}

// The frame's rebuild passes over hidden and disabled layouts; each catches up once it is live
// again, and a live list beside a hidden one is laid out all along.
TEST_F(LayoutTest, FrameRebuildRunsOnlyLiveLayoutsAndCatchesUpWhenOneComesBack) {
  // Makes a list as tall as its entries and returns the fitter, so that it can be switched off
  // later. With no spacing or padding set, the height is 30 per entry.
  const auto fittedList = [&](RectTransform* rt) {
    auto* group = rt->gameObject().AddComponent<VerticalLayoutGroup>();
    group->childForceExpandHeight = false;
    auto* fitter = rt->gameObject().AddComponent<ContentSizeFitter>();
    fitter->verticalFit = FitMode::PreferredSize;
    return fitter;
  };
  RectTransform* panel = scene.Rect("panel", {500, 100}, {300, 400});
  // Being a child of the panel, this list is hidden through its parent without its own object
  // being switched off.
  RectTransform* other = scene.Rect("other", {0, 0}, {300, 50}, &panel->transform());
  ContentSizeFitter* listFitter = fittedList(list);
  fittedList(other);
  const auto add = [&](RectTransform* parent, const std::string& name) {
    scene.Rect(name, {0, 0}, {100, 30}, &parent->transform());
  };
  add(list, "a");
  add(other, "x");
  scene.runtime.RunFrame();
  EXPECT_FLOAT_EQ(list->rect().height, 30);
  EXPECT_FLOAT_EQ(other->rect().height, 30);

  panel->gameObject().SetActive(false);
  // Added while hidden, so the change has to be noticed when the panel returns; nothing else
  // touches this list before the last check on it.
  add(other, "y");
  add(list, "b");
  scene.runtime.RunFrame();
  EXPECT_FLOAT_EQ(list->rect().height, 60) << "live beside a hidden one";
  EXPECT_FLOAT_EQ(other->rect().height, 30) << "hidden: left alone";
  panel->gameObject().SetActive(true);
  scene.runtime.RunFrame();
  EXPECT_FLOAT_EQ(other->rect().height, 60) << "shown again: laid out";

  // Only the fitter goes off; the group stays enabled. Switching the fitter back on must be enough
  // to bring in the third entry, with no further change to the list: 3 x 30 = 90.
  listFitter->SetEnabled(false);
  add(list, "c");
  scene.runtime.RunFrame();
  EXPECT_FLOAT_EQ(list->rect().height, 60) << "disabled fitter: size kept";
  listFitter->SetEnabled(true);
  scene.runtime.RunFrame();
  EXPECT_FLOAT_EQ(list->rect().height, 90);
}

TEST_F(LayoutTest, TextTakesItsPreferredSizeInALayout) {
  auto* group = list->gameObject().AddComponent<VerticalLayoutGroup>();
  group->childControlHeight = true;
  group->childControlWidth = true;
  group->childForceExpandHeight = false;
  RectTransform* label = Entry("label", {10, 10});
  Text* text = label->gameObject().AddComponent<Text>();
  text->fontSize = 20;
  // With height controlled by the group, the label's own 10 gives way to the text's preferred
  // height: 3 lines x 1.2 x font size 20 = 72.
  text->SetText("one\ntwo\nthree");
  LayoutRebuilder::ForceRebuildLayoutImmediate(*list);
  // Three lines of the estimate's 1.2 em.
  EXPECT_FLOAT_EQ(label->rect().height, 72);
}

}  // namespace
}  // namespace kestrel::platform

/*
 * Puts one UI scene through a long table of edits and checks after each that the kept graphics
 * list agrees with one collected without the cache. The scene is built once and the edits add up,
 * so a step works on what the earlier ones left behind and the order of the table matters. After
 * an edit both collectors run, their entries are compared field by field, and a grid of screen
 * points is sent through the event system and compared with targets picked from the uncached list.
 * The run stops at the first fatal mismatch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "platform/camera/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/UiGraphics.h"

namespace kestrel::platform {
namespace {

using testing::UiTestScene;

// The graphics list keeps the shape of the canvas trees between calls. Every change it depends
// on is made here one after another, and after each the kept list (and the hit tests that read
// it) must equal a walk over the whole tree, bit for bit.
class UiGraphicsTest : public ::testing::Test {
 protected:
  UiTestScene scene;

  Transform& Root() { return scene.canvas->transform(); }

  // Text for failure messages; equality is decided by Same. It prints a selection (red and alpha,
  // x and width, the translation part of toScreen) with six decimals, so two entries can read
  // alike here and still be unequal.
  static std::string Describe(const UiGraphicEntry& e) {
    std::string s = e.graphic->gameObject().name();
    s += " c=" + std::to_string(e.color.r) + "," + std::to_string(e.color.a);
    s += e.clip ? " clip=" + std::to_string(e.clip->x) + "," + std::to_string(e.clip->width)
                : std::string(" noclip");
    s += e.blocksRaycasts ? " blocks" : " passes";
    s += " order=" + std::to_string(e.canvasOrder);
    s += " rect=" + std::to_string(e.frame.rect.x) + "," + std::to_string(e.frame.rect.width);
    s += " at=" + std::to_string(e.frame.toScreen[2][0]) + "," +
         std::to_string(e.frame.toScreen[2][1]);
    return s;
  }

  // Floats are compared with == on purpose: a tolerance would hide a kept frame that is out of
  // date by a small amount. The has_value comparison comes first, so when a.clip is set b.clip is
  // known to be set too and both can be dereferenced.
  static bool Same(const UiGraphicEntry& a, const UiGraphicEntry& b) {
    const auto sameRect = [](const Rect& x, const Rect& y) {
      return x.x == y.x && x.y == y.y && x.width == y.width && x.height == y.height;
    };
    return a.graphic == b.graphic && a.color == b.color &&
           a.clip.has_value() == b.clip.has_value() && (!a.clip || sameRect(*a.clip, *b.clip)) &&
           a.blocksRaycasts == b.blocksRaycasts && a.canvasOrder == b.canvasOrder &&
           sameRect(a.frame.rect, b.frame.rect) && a.frame.toScreen == b.frame.toScreen;
  }

  // The targets under `p`, front to back, as the event system picks them from a fresh list.
  static std::vector<Graphic*> FreshHits(const std::vector<UiGraphicEntry>& fresh, glm::vec2 p) {
    std::vector<Graphic*> hits;
    // Entries are listed back to front, so the reverse walk puts the topmost hit first, which is
    // the one Raycast has to return.
    for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
      // An entry without a clip is limited by its own frame alone. With one, the point must lie in
      // both, so a part of a graphic cut off by a mask takes no hit.
      if (it->graphic->raycastTarget && it->blocksRaycasts &&
          (!it->clip || it->clip->Contains(p)) && detail::FrameContainsScreenPoint(it->frame, p))
        hits.push_back(it->graphic);
    }
    return hits;
  }

  void ExpectSameAsFreshWalk(const std::string& step) {
    // Adds the step's name to any failure below, which would otherwise show the same source line
    // for the whole table.
    SCOPED_TRACE(step);
    std::vector<UiGraphicEntry> kept, fresh;
    CollectUiGraphics(kept);
    detail::CollectUiGraphicsWithoutCache(fresh);
    std::string keptText, freshText;
    for (const auto& e : kept) keptText += Describe(e) + "\n";
    for (const auto& e : fresh) freshText += Describe(e) + "\n";
    // Fatal, because the loop below indexes both lists by the length of the kept one.
    ASSERT_EQ(kept.size(), fresh.size()) << "kept:\n" << keptText << "fresh:\n" << freshText;
    for (size_t i = 0; i < kept.size(); ++i)
      EXPECT_TRUE(Same(kept[i], fresh[i])) << i << "\nkept:\n"
                                           << keptText << "fresh:\n"
                                           << freshText;
    // Samples x = 5, 45 ... 1245 and y = 5, 45 ... 685, which is 32 x 18 = 576 points per step.
    // The grid stays the same while the screen is 1600x900, so that step is sampled over part of
    // the screen.
    for (float x = 5; x < 1280; x += 40) {
      for (float y = 5; y < 720; y += 40) {
        const std::vector<Graphic*> expected = FreshHits(fresh, {x, y});
        ASSERT_EQ(scene.events.Raycast({x, y}),
                  expected.empty() ? nullptr : &expected[0]->gameObject())
            << x << "," << y;
        // Raycast shows just the top target; the full list also catches a wrong order or a missing
        // graphic further down.
        std::vector<Graphic*> all;
        for (const RaycastResult& r : scene.events.RaycastAll({x, y}))
          all.push_back(r.graphic.Get());
        ASSERT_EQ(all, expected) << x << "," << y;
      }
    }
  }
};

// The pointers taken here are used by steps far below, so a step that destroys an object has to
// come after the last use of it and of its children. For example a1 is moved and reordered early
// and destroyed late.
TEST_F(UiGraphicsTest, KeptListMatchesAFreshWalkThroughEveryKindOfChange) {
  Image* panelA = scene.Panel("panelA", {0, 0}, {600, 400});
  CanvasGroup* group = panelA->gameObject().AddComponent<CanvasGroup>();
  Image* a1 = scene.Panel("a1", {20, 20}, {100, 100}, &panelA->transform());
  // Neither holder nor deep carries a graphic at first, so this branch adds nothing to the list
  // until later steps move p1 into it and put an Image on deep.
  RectTransform* holder = scene.Rect("holder", {300, 50}, {200, 200}, &panelA->transform());
  RectTransform* deep = scene.Rect("deep", {10, 10}, {50, 50}, &holder->transform());
  Image* panelB = scene.Panel("panelB", {400, 300}, {300, 300});
  RectMask2D* mask = panelB->gameObject().AddComponent<RectMask2D>();
  // Reaches from 200 to 500 inside a parent 300 wide and high, so the mask on panelB leaves 100 x
  // 100 of it and has something to cut off.
  Image* b1 = scene.Panel("b1", {200, 200}, {300, 300}, &panelB->transform());
  RectTransform* nestedRt = scene.Rect("nested", {800, 0}, {400, 400});
  Canvas* nested = nestedRt->gameObject().AddComponent<Canvas>();
  scene.Panel("n1", {0, 0}, {100, 100}, &nestedRt->transform());
  GameObject* plain = CreateObject("plain", &Root());  // no RectTransform of its own
  Image* p1 = scene.Panel("p1", {900, 500}, {100, 100}, &plain->transform());
  // A second canvas outside the scene's own tree. Later steps change its order, switch it off and
  // on, and move it below the other canvas and out again.
  GameObject* overlay = CreateObject("overlay");
  Canvas* top = overlay->AddComponent<Canvas>();
  top->referenceResolution = {1280, 720};
  top->sortingOrder = 1;
  overlay->AddComponent<RectTransform>();
  Image* cover = scene.Panel("cover", {0, 600}, {200, 100}, &overlay->transform());
  // These three stay null until the step that creates them has run. The steps capture by reference
  // and so see the value of that moment, not the null.
  GameObject* bare = nullptr;
  RectTransform* late = nullptr;
  GameObject* another = nullptr;

  // Name and edit, run from top to bottom. The first entry changes nothing: it has the list
  // collected once, so that the next edit meets a shape that is already kept.
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"as built", [] {}},
      {"panel deactivated", [&] { panelA->gameObject().SetActive(false); }},
      {"panel activated", [&] { panelA->gameObject().SetActive(true); }},
      {"graphic moved to another parent", [&] { a1->transform().SetParent(&panelB->transform()); }},
      {"siblings reordered", [&] { panelB->transform().SetAsFirstSibling(); }},
      {"sibling index set", [&] { a1->transform().SetSiblingIndex(0); }},
      {"graphic moved into a branch without one",
       [&] { p1->transform().SetParent(&deep->transform()); }},
      {"graphic added to an object holding none",
       [&] { deep->gameObject().AddComponent<Image>(); }},
      {"bare object and a rect below it created",
       [&] {
         // The rect is created here and its Image in the next step, with a collection in between.
         // The kept list thus first sees a branch without graphics and then has to notice one
         // appearing two levels below the canvas.
         bare = CreateObject("bare", &Root());
         late = CreateObject("late", &bare->transform())->AddComponent<RectTransform>();
         late->sizeDelta = {1280, 720};
       }},
      {"graphic added below the bare object", [&] { late->gameObject().AddComponent<Image>(); }},
      {"graphic before its rect",
       [&] {
         // Panel adds the RectTransform before the Image; here the Image goes onto an object that
         // was not given one.
         GameObject* go = CreateObject("late2", &bare->transform());
         go->AddComponent<Image>();
       }},
      {"second graphic on one object",
       [&] {
         // panelA already has an Image, so one object now carries two graphics, told apart here by
         // colour.
         panelA->gameObject().AddComponent<Image>()->color = Color{1, 0, 0, 1};
       }},
      {"graphic disabled", [&] { b1->SetEnabled(false); }},
      {"graphic enabled", [&] { b1->SetEnabled(true); }},
      {"colour, tint and raycast target",
       [&] {
         b1->color = Color{0.5f, 0.25f, 1, 0.75f};
         b1->SetTint(Color{0.5f, 0.5f, 0.5f, 1});
         late->GetComponent<Image>()->raycastTarget = false;
       }},
      {"no raycast target left in a branch",
       [&] {
         // p1 is among these, since an earlier step moved it below deep. The next step turns on p1
         // alone, so hit tests that pass over a branch without targets must find their way down
         // through holder and deep again.
         for (Image* image : panelA->gameObject().GetComponentsInChildren<Image>(true))
           image->raycastTarget = false;
       }},
      {"one raycast target back deep in that branch", [&] { p1->raycastTarget = true; }},
      {"raycast targets back",
       [&] {
         for (Image* image : panelA->gameObject().GetComponentsInChildren<Image>(true))
           image->raycastTarget = true;
       }},
      {"rects moved, resized, scaled and turned",
       [&] {
         panelB->rectTransform()->anchoredPosition = {350, 280};
         b1->rectTransform()->sizeDelta = {120, 80};
         holder->transform().SetLocalScale({2, 0.5f, 1});
         nestedRt->transform().SetLocalEulerAngles({0, 0, 30});
       }},
      // Hit tests keep each element's frame while nothing it is worked out from changes; each
      // of those alone must be seen.
      {"resized alone",
       [&] {
         deep->sizeDelta = {300, 300};
       }},
      {"anchors moved",
       [&] {
         b1->rectTransform()->anchorMin = {0.25f, 0};
       }},
      {"anchors spread",
       [&] {
         b1->rectTransform()->anchorMax = {1, 0.5f};
       }},
      {"pivot moved",
       [&] {
         panelB->rectTransform()->pivot = {0, 1};
       }},
      {"only the z scale changed",
       [&] {
         // x and y keep the 2 and 0.5 set earlier, so a change check that looked at those two
         // alone would notice nothing.
         holder->transform().SetLocalScale({2, 0.5f, 3});
       }},
      {"turned again",
       [&] {
         nestedRt->transform().SetLocalEulerAngles({0, 0, -75});
       }},
      {"screen resized", [&] { Screen::SetResolution(1600, 900); }},
      {"screen back", [&] { Screen::SetResolution(1280, 720); }},
      {"canvas pivot moved",
       [&] {
         scene.canvas->rectTransform()->pivot = {0.2f, 0.7f};
       }},
      {"group alpha and blocking",
       [&] {
         group->alpha = 0.5f;
         group->blocksRaycasts = false;
       }},
      {"group disabled", [&] { group->SetEnabled(false); }},
      {"group added that ignores the ones above",
       [&] {
         // The outer group returns with alpha 0.5 and blocking off, so the inner one has something
         // to ignore. Multiplying both alphas would give 0.5 x 0.25 = 0.125 below holder instead
         // of 0.25.
         group->SetEnabled(true);
         auto* inner = holder->gameObject().AddComponent<CanvasGroup>();
         inner->ignoreParentGroups = true;
         inner->alpha = 0.25f;
       }},
      {"mask disabled", [&] { mask->SetEnabled(false); }},
      {"mask added", [&] { panelA->gameObject().AddComponent<RectMask2D>(); }},
      {"nested canvas disabled", [&] { nested->SetEnabled(false); }},
      {"nested canvas enabled", [&] { nested->SetEnabled(true); }},
      {"canvas order changed", [&] { top->sortingOrder = -1; }},
      {"canvas deactivated", [&] { overlay->SetActive(false); }},
      {"canvas activated and graphic added to its root",
       [&] {
         overlay->SetActive(true);
         // Puts a graphic on the canvas object itself, at the top of the tree rather than on a
         // child.
         overlay->AddComponent<Image>();
       }},
      {"canvas root moved under the other canvas",
       [&] { overlay->transform().SetParent(&Root()); }},
      {"canvas root moved out again", [&] { overlay->transform().SetParent(nullptr); }},
      {"new canvas",
       [&] {
         another = CreateObject("another");
         another->AddComponent<Canvas>()->sortingOrder = 2;
         another->AddComponent<RectTransform>();
         scene.Panel("a", {0, 0}, {50, 50}, &another->transform());
       }},
      {"graphic moved to the other canvas",
       [&] { p1->transform().SetParent(&overlay->transform()); }},
      {"more canvases than the kept shapes have channels",
       [&] {
         std::vector<GameObject*> made;
         // Collecting inside the loop lets the list meet the canvases one at a time, until there
         // are at least four more than channels.
         for (int i = 0; i < GameObject::kStructureChannels + 4; ++i) {
           GameObject* go = CreateObject("many" + std::to_string(i));
           go->AddComponent<Canvas>()->sortingOrder = 10 + i;
           go->AddComponent<RectTransform>();
           scene.Panel("m", {10.0f * i, 0}, {5, 5}, &go->transform());
           made.push_back(go);
           std::vector<UiGraphicEntry> ignored;
           CollectUiGraphics(ignored);
         }
         // Frees the even-numbered canvases, leaving gaps among those already seen. Destroy only
         // marks them; the frame that follows frees them. made[1] has an odd index and survives to
         // take p1.
         for (size_t i = 0; i < made.size(); i += 2) Destroy(made[i]);
         scene.runtime.RunFrame();
         p1->transform().SetParent(&made[1]->transform());
       }},
      {"branch moved out of the canvas", [&] { plain->transform().SetParent(nullptr); }},
      {"branch moved back", [&] { plain->transform().SetParent(&Root()); }},
      {"component marked destroyed", [&] { Destroy(a1); }},
      {"component freed and another made in its place outside the canvas",
       [&] {
         // The frame frees a1, marked in the step before. The new Image may be given the same
         // address, so a list that knew components by address alone could take it for the old one.
         scene.runtime.RunFrame();
         CreateObject("elsewhere")->AddComponent<Image>();
       }},
      {"object made outside the canvas moved in",
       [&] {
         // The object is complete before it enters the canvas, so the change of parent is the one
         // event that can announce its graphic.
         GameObject* go = CreateObject("incoming");
         go->AddComponent<RectTransform>()->sizeDelta = {500, 500};
         go->AddComponent<Image>();
         go->transform().SetParent(&bare->transform());
       }},
      {"object marked destroyed", [&] { Destroy(&panelB->gameObject()); }},
      {"object freed", [&] { scene.runtime.RunFrame(); }},
      {"object freed and another made in its place",
       [&] {
         Destroy(&cover->gameObject());
         scene.runtime.RunFrame();
         // Same corner as the freed cover but 300 wide instead of 200, so an entry left over from
         // the old object would differ.
         scene.Panel("cover2", {0, 600}, {300, 100}, &overlay->transform());
       }},
      {"canvas freed and a bare one made in its place",
       [&] {
         Destroy(another);
         scene.runtime.RunFrame();
         // Has the same sorting order as the freed canvas but no graphic, so a shape remembered
         // from the old one would show up as an extra entry.
         GameObject* go = CreateObject("replacement");
         go->AddComponent<Canvas>()->sortingOrder = 2;
         go->AddComponent<RectTransform>();
       }},
  };
  for (const auto& [name, change] : steps) {
    change();
    ExpectSameAsFreshWalk(name);
    // A failed ASSERT leaves just the helper, not this loop. Without the check, the remaining
    // steps would run on and bury the first mismatch under later ones.
    if (HasFatalFailure())
      return;
  }
}

}  // namespace
}  // namespace kestrel::platform

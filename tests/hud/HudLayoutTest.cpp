// Lays the combat HUD and its end panels out at a desktop, a full-HD and a phone-shaped screen
// and measures every shown label with the front-end's own text shaper: a label that leaves its
// box is clipped or runs into its neighbour when drawn, so both are checked on every panel.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "effects/AnimationController.h"
#include "hud/GameMenuHandler.h"
#include "platform/base/ContentFile.h"
#include "platform/base/Json.h"
#include "platform/desktop/DesktopTextMeasurer.h"
#include "platform/desktop/FontLocator.h"
#include "platform/desktop/TextShaper.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/weapons/CombatFixture.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;
using platform::Rect;
using platform::Text;

// fa comes from the level's levelName and en from its levelNameEn. A name missing from the data is
// left empty, and an empty label is skipped when the labels are gathered.
struct LevelNames {
  std::string fa;
  std::string en;
};

// Gives an empty list when the file cannot be read or parsed. The failures are EXPECTs because
// ASSERT cannot be used in a function that returns a value; the caller asserts that the list is
// not empty and stops there.
std::vector<LevelNames> AuthoredLevelNames() {
  std::vector<LevelNames> names;
  auto text = platform::ReadContentFile(ContentDir() + "/levels/levels.json");
  EXPECT_TRUE(text.ok());
  if (!text.ok())
    return names;
  auto json = platform::ParseJson(*text, "levels.json");
  EXPECT_TRUE(json.ok());
  if (!json.ok())
    return names;
  if (const platform::Json* levels = platform::JsonMember(*json, "levels")) {
    for (const platform::Json& level : *levels)
      names.push_back({platform::JsonString(level, "levelName").value_or(""),
                       platform::JsonString(level, "levelNameEn").value_or("")});
  }
  return names;
}

// Which parts of the HUD are on screen together.
struct Screenful {
  const char* name;
  // Paths are relative to the HUD's root. A nested part needs its parent panel in the list too,
  // since a child of an inactive panel does not show.
  std::vector<const char*> shown;
  // Show switches off only the root's direct children, so a nested part left on by an earlier
  // screenful has to be named here to go away.
  std::vector<const char*> hidden;
};

// The names are more than captions for the report: the fit test repeats a screenful called start,
// or starting with complete or failed, for each level name. One renamed out of that pattern would
// be measured with the first level's name only.
const std::vector<Screenful>& Screenfuls() {
  static const std::vector<Screenful> all = {
      {"fight", {"MainGame", "CenterCross"}, {}},
      {"start",
       {"PanelStartPause", "PanelStartPause/StartMenu", "Currency"},
       {"PanelStartPause/PauseMenu"}},
      {"pause",
       {"PanelStartPause", "PanelStartPause/PauseMenu", "Currency"},
       {"PanelStartPause/StartMenu"}},
      {"tutorial", {"T02"}, {}},
      {"complete", {"PanelMissionComplete", "PanelMissionComplete/SubBadge", "Currency"}, {}},
      {"failed, friendly lost",
       {"PanelMissionFailed", "PanelMissionFailed/SubBadge", "PanelMissionFailed/FriendlyKilled",
        "Currency"},
       {"PanelMissionFailed/NoAmmo"}},
      {"failed, out of ammunition",
       {"PanelMissionFailed", "PanelMissionFailed/SubBadge", "PanelMissionFailed/NoAmmo",
        "Currency"},
       {"PanelMissionFailed/FriendlyKilled"}},
      {"loading", {"LoadingPanel"}, {}},
      {"network", {"NetworkPanel"}, {}},
      {"video coming soon", {"VideoComingSoon"}, {}},
  };
  return all;
}

// Also used for pictures, where text holds the sprite name and both rectangles are the same.
struct DrawnLabel {
  std::string path;
  std::string text;
  Rect box;    // the label's rectangle, screen pixels
  Rect drawn;  // where its shaped text lands inside it
};

// Walks up from the object and stops before the root, so the result has the same form as the paths
// in Screenfuls, such as PanelMissionFailed/VideoButton.
std::string PathOf(const GameObject& go, const GameObject& root) {
  std::string path = go.name();
  for (const platform::Transform* t = go.transform().parent();
       t != nullptr && &t->gameObject() != &root; t = t->parent())
    path = t->gameObject().name() + "/" + path;
  return path;
}

// The shaped size placed in the box the way the label's alignment places it.
Rect Place(const Rect& box, glm::vec2 size, platform::TextAnchor anchor) {
  // The anchors count row by row, three to a row: 5 gives column 2 and row 1, so fx is 1 and fy
  // 0.5, the right edge at middle height. Text larger than its box makes the difference negative
  // and so sticks out: 120 px centred in 100 px starts 10 px before the box.
  const int a = static_cast<int>(anchor);
  const float fx = static_cast<float>(a % 3) * 0.5f;
  const float fy = 1.0f - static_cast<float>(a / 3) * 0.5f;  // Upper row first; y grows upwards
  return Rect{box.x + (box.width - size.x) * fx, box.y + (box.height - size.y) * fy, size.x,
              size.y};
}

// The shared stretch must exceed the slack on both axes; it is negative where the rectangles lie
// apart. An edge at 10 against one at 9.6 shares 0.4 px and does not count, while one at 9 shares
// 1 px and does if the heights meet too.
bool Overlap(const Rect& a, const Rect& b) {
  constexpr float kSlack = 0.5f;  // shared edges and rounding are not an overlap
  return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > kSlack &&
         std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > kSlack;
}

class HudLayoutTest : public CombatFixture {
 protected:
  // The real text measurer has to be in place before Build, so that the HUD is built with the same
  // shaper the checks use. When no fonts are found the tests are skipped, not failed.
  void SetUp() override {
    auto fonts = platform::LocateFonts();
    if (!fonts.ok())
      GTEST_SKIP() << fonts.error().message;
    auto shaper = platform::TextShaper::Create(*fonts);
    ASSERT_TRUE(shaper.ok()) << shaper.error().message;
    shaper_ = std::move(*shaper);
    measurer_ = std::make_unique<platform::DesktopTextMeasurer>(*shaper_);
    platform::SetTextMeasurer(measurer_.get());
    platform::PlayerPrefs::SetInt("T02", 1);
    Build(/*withHud=*/true);
    hud = GameMenuHandler::instance();
    ASSERT_NE(hud, nullptr);
    canvas = hudObject->GetComponent<platform::Canvas>();
    ASSERT_NE(canvas, nullptr);
    FillWithLongestValues();
  }
  // The global measurer pointer must not outlive measurer_, which goes with the fixture.
  void TearDown() override { platform::SetTextMeasurer(nullptr); }

  void Set(const platform::Handle<Text>& h, const std::string& text) {
    Text* t = h.Get();
    ASSERT_NE(t, nullptr);
    t->SetText(text);
  }

  // The widest values a fight can put in the labels the HUD fills in.
  void FillWithLongestValues() {
    for (auto* h : {&hud->goldText, &hud->cashText}) Set(*h, "999999");
    Set(hud->energyText, "10/10");
    for (auto* h : {&hud->txtLevelNumStart, &hud->txtLevelNumComplete, &hud->txtLevelNumFailed})
      Set(*h, "99");
    for (auto* h : {&hud->txtNumPercent, &hud->txtNumPercentMissionComplete,
                    &hud->txtNumPercentMissionFailed, &hud->friendlyHpPercent})
      Set(*h, "100");
    for (auto* h : {&hud->txtRewardMissionComplete, &hud->txtRewardMissionFailed,
                    &hud->txtVideoRewardMissionComplete, &hud->txtVideoRewardMissionFailed,
                    &hud->txtMainRewardMissionComplete, &hud->txtMainRewardMissionFailed,
                    &hud->txtMainVideoRewardMissionComplete, &hud->txtMainVideoRewardMissionFailed,
                    &hud->txtCompleteScore, &hud->txtFailedScore})
      Set(*h, "99999");
    for (auto* h :
         {&hud->txtSoldierNumComplete, &hud->txtSoldierNumFailed, &hud->txtSoldierScoreComplete,
          &hud->txtSoldierScoreFailed, &hud->txtOtherNumComplete, &hud->txtOtherNumFailed,
          &hud->txtOtherScoreComplete, &hud->txtOtherScoreFailed, &hud->txtNewLevelScoreComplete,
          &hud->txtNewLevelScoreFailed})
      Set(*h, "9999");
    // A kill list as long as a busy level's, with the widest counts and rewards.
    for (const char* list : {"PanelMissionComplete/KillList", "PanelMissionFailed/KillList"}) {
      platform::Transform* parent = hudObject->transform().Find(list);
      ASSERT_NE(parent, nullptr) << list;
      for (int i = 0; i < 8; ++i) {
        GameObject* entry = platform::Instantiate("HudDieEnemyIcon", glm::vec3(0.0f),
                                                  glm::quat(1, 0, 0, 0), parent);
        ASSERT_NE(entry, nullptr);
        // Any name that is not empty will do here. ShownPictures passes over images without a
        // sprite, so an icon left blank would never be checked against the labels.
        entry->transform().Find("Icon")->gameObject().GetComponent<platform::Image>()->sprite =
            "unit";
        entry->transform().Find("Count")->gameObject().GetComponent<Text>()->SetText("x99");
        entry->transform().Find("Reward")->gameObject().GetComponent<Text>()->SetText("9999");
      }
    }
    // The start panel's list of the units to expect.
    platform::Transform* expected =
        hudObject->transform().Find("PanelStartPause/StartMenu/EnemyList");
    ASSERT_NE(expected, nullptr);
    for (int i = 0; i < 8; ++i) {
      GameObject* entry = platform::Instantiate("HudStartEnemyIcon", glm::vec3(0.0f),
                                                glm::quat(1, 0, 0, 0), expected);
      ASSERT_NE(entry, nullptr);
      entry->transform().Find("Icon")->gameObject().GetComponent<platform::Image>()->sprite =
          "unit";
    }
    Set(hud->FrameRate, "FPS: 144.0");
    Set(hud->zoomText, "x10");
  }

  void SetLevelNames(const LevelNames& n) {
    for (auto* h : {&hud->txtLevelNameStart, &hud->txtLevelNameComplete, &hud->txtLevelNameFailed})
      Set(*h, n.fa);
    for (auto* h :
         {&hud->txtLevelNameStartEn, &hud->txtLevelNameCompleteEn, &hud->txtLevelNameFailedEn})
      Set(*h, n.en);
  }

  void Show(const Screenful& s) {
    for (platform::Transform* child : hudObject->transform().children())
      child->gameObject().SetActive(false);
    for (const char* path : s.shown) {
      platform::Transform* t = hudObject->transform().Find(path);
      ASSERT_NE(t, nullptr) << path;
      t->gameObject().SetActive(true);
    }
    for (const char* path : s.hidden) {
      platform::Transform* t = hudObject->transform().Find(path);
      ASSERT_NE(t, nullptr) << path;
      t->gameObject().SetActive(false);
    }
    // Activation starts the animations, so they are settled after it, and the layout is rebuilt
    // last, once the set of active parts and their scales is final. The rebuild is immediate
    // because no frame runs before the measuring.
    SettleAnimations();
    platform::LayoutRebuilder::ForceRebuildLayoutImmediate(
        *hudObject->GetComponent<platform::RectTransform>());
  }

  // Opening a panel starts its pop-in and its buttons' pulses: the layout that counts is where
  // they come to rest, full size.
  void SettleAnimations() {
    for (AnimationController* a : hudObject->GetComponentsInChildren<AnimationController>()) {
      // Stopped before the scale is set, so the animation cannot write its own scale over it. A
      // panel caught at the start of its pop-in would otherwise be measured too small.
      a->StopAnimation();
      a->transform().SetLocalScale(glm::vec3(1.0f));
    }
  }

  std::vector<DrawnLabel> ShownLabels() {
    std::vector<DrawnLabel> labels;
    for (Text* t : hudObject->GetComponentsInChildren<Text>()) {
      if (!t->enabled() || !t->gameObject().activeInHierarchy() || t->plainText().empty())
        continue;
      const auto* rt = t->gameObject().GetComponent<platform::RectTransform>();
      const glm::mat3 m = rt->localToScreenMatrix();
      // The scale from canvas units to pixels is the square root of the area factor: a scale of
      // 1.5 has determinant 2.25 and gives 1.5. fabs covers a matrix that mirrors one axis, whose
      // determinant is negative.
      const float k = std::sqrt(std::fabs(glm::determinant(glm::mat2(m))));
      const Rect box = rt->GetScreenRect();
      // Shaped at the pixel size the renderer draws it at. The line height the shaper spaces
      // lines with allows for the tallest stacked Arabic marks (over three em with the installed
      // fonts), far above what a label's letters cover, so the height asked for is the letters'
      // own: 1.2 em per line.
      platform::TextLayoutRequest rq;
      rq.runs = t->runs();
      // Whole pixels, and at least 1: font size 20 at scale 1.33 is 26.6 and is shaped at 27.
      rq.pixelSize = std::max(1.0f, std::round(t->fontSize * k));
      rq.style = t->fontStyle;
      // The limit is in screen pixels, as the text is shaped at its drawn size. A label that does
      // not wrap gets 0, no limit, so its full width shows up in the check against the box.
      rq.maxWidth = t->horizontalOverflow == platform::HorizontalWrapMode::Wrap ? box.width : 0.0f;
      rq.lineSpacing = t->lineSpacing;
      rq.rightToLeft = t->isRightToLeft();
      const platform::TextLayout& layout = shaper_->Layout(rq);
      const float lines = static_cast<float>(std::max<size_t>(1, layout.lineWidths.size()));
      // The first line takes 1.2 em and each further one that much times the line spacing. At 30
      // px one line is 36 high, and three lines at spacing 0.8 are 36 * 2.6 = 93.6.
      const glm::vec2 size{layout.size.x,
                           rq.pixelSize * 1.2f * (1.0f + (lines - 1.0f) * rq.lineSpacing)};
      labels.push_back({PathOf(t->gameObject(), *hudObject), t->plainText(), box,
                        Place(box, size, t->alignment)});
    }
    return labels;
  }

  // Pictures (stars, icons) shown on screen; plain coloured backgrounds are meant to sit under
  // labels, pictures are not.
  std::vector<DrawnLabel> ShownPictures() {
    std::vector<DrawnLabel> pictures;
    for (platform::Image* image : hudObject->GetComponentsInChildren<platform::Image>()) {
      if (!image->enabled() || !image->gameObject().activeInHierarchy() || image->sprite.empty())
        continue;
      const Rect box = image->gameObject().GetComponent<platform::RectTransform>()->GetScreenRect();
      pictures.push_back({PathOf(image->gameObject(), *hudObject), image->sprite, box, box});
    }
    return pictures;
  }

  // Every problem of one screenful, one line each.
  std::vector<std::string> Problems(const char* where) {
    std::vector<std::string> problems;
    const std::vector<DrawnLabel> labels = ShownLabels();
    for (const DrawnLabel& picture : ShownPictures()) {
      // The slash matters in the prefix: a label at Panel/IconText is not inside Panel/Icon and is
      // still checked.
      for (const DrawnLabel& label : labels) {
        // A label inside a picture (a caption on an icon) belongs there.
        if (label.path.starts_with(picture.path + "/") || !Overlap(label.drawn, picture.drawn))
          continue;
        problems.push_back(std::string(where) + ": " + label.path + " \"" + label.text +
                           "\" runs into the picture " + picture.path);
      }
    }
    for (size_t i = 0; i < labels.size(); ++i) {
      const DrawnLabel& a = labels[i];
      constexpr float kSlack = 1.0f;
      if (a.drawn.width > a.box.width + kSlack || a.drawn.height > a.box.height + kSlack)
        problems.push_back(std::string(where) + ": " + a.path + " \"" + a.text + "\" needs " +
                           std::to_string(static_cast<int>(a.drawn.width)) + "x" +
                           std::to_string(static_cast<int>(a.drawn.height)) + " px, has " +
                           std::to_string(static_cast<int>(a.box.width)) + "x" +
                           std::to_string(static_cast<int>(a.box.height)));
      // Starting after i reports each pair once. The drawn areas are compared, not the boxes, so
      // boxes may overlap as long as their letters keep apart.
      for (size_t j = i + 1; j < labels.size(); ++j) {
        if (Overlap(a.drawn, labels[j].drawn))
          problems.push_back(std::string(where) + ": " + a.path + " \"" + a.text + "\" runs into " +
                             labels[j].path + " \"" + labels[j].text + "\"");
      }
    }
    return problems;
  }

  // Declared before measurer_, which is built on it, so that it is destroyed after it.
  std::unique_ptr<platform::TextShaper> shaper_;
  std::unique_ptr<platform::DesktopTextMeasurer> measurer_;
  GameMenuHandler* hud = nullptr;
  platform::Canvas* canvas = nullptr;
};

TEST_F(HudLayoutTest, EveryLabelFitsAndNoneRunsIntoAnotherAtEveryScreenShape) {
  const std::vector<LevelNames> levels = AuthoredLevelNames();
  ASSERT_FALSE(levels.empty());
  std::vector<std::string> problems;
  for (const glm::vec2 screen :
       {glm::vec2(1280, 720), glm::vec2(1920, 1080), glm::vec2(2400, 1080)}) {
    canvas->OverrideScreenSize(screen);
    for (const Screenful& s : Screenfuls()) {
      Show(s);
      const bool namesShown = std::string(s.name) == "start" ||
                              std::string(s.name).starts_with("complete") ||
                              std::string(s.name).starts_with("failed");
      // Screenfuls without a level name need only one round. That round still reads levels[0],
      // which is why the list must not be empty.
      const size_t rounds = namesShown ? levels.size() : 1;
      for (size_t l = 0; l < rounds; ++l) {
        SetLevelNames(levels[l]);
        const std::string where = std::to_string(static_cast<int>(screen.x)) + "x" +
                                  std::to_string(static_cast<int>(screen.y)) + " " + s.name +
                                  (namesShown ? ", level " + std::to_string(l + 1) : "");
        for (std::string& p : Problems(where.c_str())) {
          // Entries of the same list can share path and text and so yield identical lines; each
          // line is kept once.
          if (std::find(problems.begin(), problems.end(), p) == problems.end())
            problems.push_back(std::move(p));
        }
      }
    }
  }
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " layout problems:\n" << all;
}

// A button whose caption the fight overwrites with a number loses what it does.
TEST_F(HudLayoutTest, EndPanelButtonsKeepTheirLabelsWhenTheRewardIsFilledIn) {
  // SetUp has already filled the reward labels with digits, so a caption that doubles as a reward
  // label would hold only 99999 by now and have no letter left.
  for (const char* panel : {"PanelMissionComplete", "PanelMissionFailed"}) {
    for (const char* button : {"LeaveButton", "VideoButton"}) {
      const platform::Transform* b = hudObject->transform().Find(std::string(panel) + "/" + button);
      ASSERT_NE(b, nullptr) << panel << "/" << button;
      bool hasWords = false;
      // Passing true includes inactive labels, as no screenful has been shown here.
      for (const Text* t : b->gameObject().GetComponentsInChildren<Text>(true)) {
        const std::string& s = t->plainText();
        // Only Latin letters count as words; a caption in another script alone would fail.
        hasWords = hasWords || std::any_of(s.begin(), s.end(), [](char c) {
                     return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                   });
      }
      EXPECT_TRUE(hasWords) << panel << "/" << button << " shows no words";
    }
  }
}

}  // namespace
}  // namespace kestrel::testing

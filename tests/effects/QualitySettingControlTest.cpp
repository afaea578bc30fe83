/*
 * Opens the real menu with the render quality control in it and checks that the stored level, the
 * marks beside the buttons and the active quality stay in step. The menu's start either sends a
 * stored level or, when there is none, stores one chosen for the device without sending. After
 * that, clicks on the buttons change the level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../menus/MenuFixture.h"
#include "effects/AdaptiveRenderScale.h"
#include "effects/EffectsContent.h"
#include "effects/QualitySettingControl.h"
#include "platform/present/RenderQuality.h"
#include "platform/ui/Button.h"

namespace kestrel {
namespace {

// The real menu with the effects content's render quality beside it, as the menu scene
// builds them.
class QualitySettingControlTest : public testing::MenuFixture {
 protected:
  // The effects content has to be loaded before its template can be created. A failed check here
  // leaves this helper but not the calling test, so control may still be null afterwards. The
  // search includes inactive objects because the settings panel starts closed.
  void OpenWithQuality() {
    const platform::ContentErrors errors = LoadEffectsContent(testing::MenuContentDir());
    ASSERT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].ToString());
    Open();
    platform::Instantiate("MenuRenderQuality", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    runtime.RunFrame();
    control = platform::FindObjectOfType<QualitySettingControl>(true);
  }
  // Counts recorded service calls by their exact name, so the spelling here must match the one the
  // service records.
  int Sends() const {
    return static_cast<int>(
        std::count(services.calls.begin(), services.calls.end(), "NetHandler.QualitySettinf"));
  }
  bool Marked(int index) const { return control->marks[index]->activeSelf(); }

  platform::RenderQuality quality;
  QualitySettingControl* control = nullptr;
};

// Stored levels count from 1 and buttons and marks from 0, so level 2 is mark 1 and button 2
// stores 3. Presets run the other way, with level 3 giving preset 0.
TEST_F(QualitySettingControlTest, MenuReappliesTheStoredLevelAndTheButtonsChangeIt) {
  platform::PlayerPrefs::SetInt("quality", 2);
  OpenWithQuality();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(Sends(), 1);  // the menu's start sends the stored level
  EXPECT_EQ(control->transform().parent()->gameObject().name(), "SettingPanel");
  EXPECT_TRUE(Marked(1));
  EXPECT_FALSE(Marked(2));

  // The player opens the settings panel.
  for (platform::Transform* t = control->transform().parent(); t != nullptr; t = t->parent())
    t->gameObject().SetActive(true);
  runtime.RunFrame();
  control->buttons[2]->GetComponent<platform::Button>()->Click();
  EXPECT_EQ(platform::PlayerPrefs::GetInt("quality"), 3);
  EXPECT_EQ(Sends(), 2);
  EXPECT_EQ(quality.presetIndex(), 0);
  EXPECT_TRUE(Marked(2));
  EXPECT_FALSE(Marked(1));

  control->buttons[0]->GetComponent<platform::Button>()->Click();
  EXPECT_EQ(quality.targetFrameRate(), 30);
  EXPECT_TRUE(Marked(0));
}

TEST_F(QualitySettingControlTest, FirstStartStoresTheDeviceLevelWithoutSending) {
  // The device must be described before the menu opens, since the level is chosen while it starts.
  quality.headlessDevice = {4000, 8, 2000, "Mali-G57"};
  OpenWithQuality();
  EXPECT_EQ(platform::PlayerPrefs::GetInt("quality"), 2);
  EXPECT_EQ(Sends(), 0);
  EXPECT_TRUE(Marked(1));
}

}  // namespace
}  // namespace kestrel

// The gun tab, the shop and the simulated rewarded video on the desktop front-end, drawn with
// software OpenGL. CTest runs it under Xvfb; the pictures are kept next to the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "ads/AdAdmin.h"
#include "ads/RewardedAdHandler.h"
#include "backend/NetHandler.h"
#include "cards/CardsManager.h"
#include "cards/PlayerCardManager.h"
#include "combat/LevelContent.h"
#include "effects/EffectsComponents.h"
#include "menus/MainMenu.h"
#include "menus/MenuComponents.h"
#include "menus/MenuUi.h"
#include "menus/Shop.h"
#include "menus/UpgradeGunItems.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/AdSimulator.h"
#include "platform/ui/RectTransform.h"
#include "sim/FightSimulation.h"
#include "state/GameManager.h"
#include "state/Infos.h"
#include "tests/platform/desktop/ScreenshotSupport.h"

namespace kestrel {
namespace {

using screen::Picture;
using screen::Rgb;

// Near the lower-left corner of a UI element, clear of its texts.
Rgb InsideCornerOf(const Picture& picture, const platform::GameObject* ui) {
  return picture.At(screen::Inside(*ui, 0.06f, 0.06f));
}

// Within a tolerance of a colour authored as fractions.
::testing::AssertionResult Near(Rgb got, float r, float g, float b) {
  // Fractions become 0 to 255 and are cut to whole numbers: 0.14 gives 35, so drawn values from 5
  // to 65 pass. The three channels are checked separately, and one outside its range fails the
  // colour.
  const int want[] = {static_cast<int>(r * 255), static_cast<int>(g * 255),
                      static_cast<int>(b * 255)};
  const int have[] = {got.r, got.g, got.b};
  for (int i = 0; i < 3; ++i) {
    if (std::abs(want[i] - have[i]) > 30)
      return ::testing::AssertionFailure()
             << "drawn " << got.r << "," << got.g << "," << got.b << "; expected about " << want[0]
             << "," << want[1] << "," << want[2];
  }
  return ::testing::AssertionSuccess();
}

// The pictures come from one running session, so the steps build on each other: the gold set at
// the start is what the video's bonus is added to at the end.
TEST(MenuScreenshotTest, GunTabShopAndSimulatedVideo) {
  platform::SetLogEcho(false);
  // Set up before the preferences are touched and, being declared ahead of the app, removed after
  // it.
  platform::ScopedTempDataFolder folder;
  platform::PlayerPrefs::DeleteAll();
  for (const char* key : {"ChangeForamtDone", "T01", "T02", "T03", "T04", "T05"})
    platform::PlayerPrefs::SetInt(key, 1);
  auto created = screen::CreateScreenApp();
  ASSERT_TRUE(created.ok()) << created.error().message;
  std::unique_ptr<platform::DesktopApp> app = std::move(created).value();
  // Built on the app's engine, so it must be declared after `app` in order to be destroyed before
  // it.
  platform::TweenManager tweens(app->engine());
  // Component types are registered before the content is loaded and instantiated, because the
  // templates refer to them.
  RegisterGameComponents();
  RegisterCardsComponents();
  RegisterMenuComponents();
  RegisterAdsComponents();
  // The menu's content carries the backend's waiting countdown and the animation presets.
  RegisterBackendComponents();
  RegisterEffectsComponents();
  const std::string content = std::string(KESTREL_SOURCE_DIR) + "/content";
  auto& library = platform::TemplateLibrary::Instance();
  library.Clear();
  // The loaders return the problems they found, so an empty result means that the content loaded.
  ASSERT_TRUE(LoadFightContent(content).empty());
  ASSERT_TRUE(library.LoadFolder(content + "/menus").empty());

  // The state and ad objects are complete before MainMenuScene is instantiated below, so the menu
  // comes up with these levels and balances.
  platform::GameObject* state = platform::CreateObject("GameManager");
  Infos* infos = state->AddComponent<Infos>();
  GameManager* manager = state->AddComponent<GameManager>();
  state->AddComponent<PlayerCardManager>();
  LevelContent::Current().ApplyTo(*manager);
  manager->currentlevel = 1;
  manager->smallGunCurrentLevel = 4;
  manager->mediumGunCurrentLevel = 2;
  manager->largeGunCurrentLevel = 0;
  infos->energy = 10;
  infos->cash = 5000;
  infos->gold = 700;
  infos->showVideo = true;
  platform::GameObject* ads = platform::CreateObject("Ads");
  ads->AddComponent<platform::AdSimulator>();
  ads->AddComponent<AdAdmin>();
  ads->AddComponent<RewardedAdHandler>()->shopGold = "fedcba9876543210fedcba98";
  platform::Instantiate("MainMenuScene", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
  // Runs fixed steps of a sixtieth of a second, so 0.5 means 30 frames however fast the machine
  // draws.
  auto frames = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) app->RunFrame(1.0f / 60.0f);
  };
  frames(0.5f);
  MainMenu* menu = MainMenu::instance();
  ASSERT_NE(menu, nullptr);

  menu->OpenTab(MainMenu::kGunTab);
  frames(1.0f);
  // The picture is saved before its colours are checked, so a failed check leaves an image to look
  // at.
  ASSERT_TRUE(app->SaveScreenshot("menu_guns.png").ok());
  {
    // Taken from the app after the frames above have run. Each tab needs its own, since a picture
    // does not follow later drawing.
    const Picture picture(*app);
    UpgradeGunItems* guns = UpgradeGunItems::instance();
    ASSERT_NE(guns, nullptr);
    EXPECT_TRUE(Near(InsideCornerOf(picture, guns->upgradeGunBtns[0].Get()), 0.14f, 0.18f, 0.26f))
        << "the small gun's card";
    // The cover is expected near 12, 12, 20 and the small gun's card near 35, 45, 66. Green and
    // blue differ by 33 and 46, more than the tolerance of 30, so the card's colour would not pass
    // for the cover.
    EXPECT_TRUE(Near(InsideCornerOf(picture, guns->missileLock.Get()), 0.05f, 0.05f, 0.08f))
        << "the missile launcher under its cover";
  }

  menu->OpenTab(MainMenu::kShopTab);
  frames(1.0f);
  ASSERT_TRUE(app->SaveScreenshot("menu_shop.png").ok());
  Shop* shop = Shop::instance();
  ASSERT_NE(shop, nullptr);
  {
    const Picture picture(*app);
    EXPECT_TRUE(Near(InsideCornerOf(picture, shop->bronze1Btn.Get()), 0.55f, 0.35f, 0.2f))
        << "the first bronze chest offer";
  }

  // The click and the 0.6 seconds after it bring the shop to the section with the gold video,
  // whose button is pressed next.
  ASSERT_TRUE(menu_ui::Click(shop->shopButtons[1]));
  frames(0.6f);
  ASSERT_TRUE(menu_ui::Click(shop->goldVideoBtn));
  frames(1.0f);  // the simulated network fills after half a second
  auto* simulator = ads->GetComponent<platform::AdSimulator>();
  // Stops the test here if no video is up, since the screenshot and the Watch button below depend
  // on it.
  ASSERT_TRUE(simulator->playing());
  ASSERT_TRUE(app->SaveScreenshot("menu_video.png").ok());
  {
    const Picture picture(*app);
    EXPECT_TRUE(Near(InsideCornerOf(picture, simulator->watchButton().Get()), 0.25f, 0.45f, 0.75f))
        << "the simulated video's Watch button";
  }
  ASSERT_TRUE(menu_ui::Click(simulator->watchButton()));
  frames(0.2f);
  // 700 at the start plus the 40 of the gold video. The single click on Watch both pays the reward
  // and ends the video.
  EXPECT_EQ(infos->gold, 740);
  EXPECT_FALSE(simulator->playing());
}

}  // namespace
}  // namespace kestrel

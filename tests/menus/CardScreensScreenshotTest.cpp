// The two card screens, the card detail sheet and the chest room half-way through its reveal as
// a desktop player sees them, with the game started through the composition root against a
// development server on loopback, drawn with software OpenGL. Each screen is saved as a PNG
// beside the test. CTest runs it under Xvfb.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "apps/game/FrameAction.h"
#include "apps/game/GameRoot.h"
#include "apps/game/HeadlessGame.h"
#include "cards/PlayerCardManager.h"
#include "combat/GameScenes.h"
#include "menus/ActiveCardUI.h"
#include "menus/BtnCard.h"
#include "menus/CardScreen.h"
#include "menus/ChestDropController.h"
#include "menus/ChestRoom.h"
#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "menus/Support.h"
#include "menus/Upgrade.h"
#include "platform/base/DataFolder.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/backend/DevServerProcess.h"
#include "tests/platform/desktop/ScreenshotSupport.h"

namespace kestrel {
namespace {

using platform::GameObject;
using platform::PlayerPrefs;

std::array<int, 3> PixelAt(const platform::DesktopApp& app, const std::vector<uint8_t>& pixels,
                           glm::vec2 at) {
  const glm::ivec2 size = app.drawableSize();
  const int x = std::clamp(static_cast<int>(at.x), 0, size.x - 1);
  const int y = std::clamp(size.y - 1 - static_cast<int>(at.y), 0, size.y - 1);
  const size_t i = (static_cast<size_t>(y) * size.x + x) * 3;
  return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

glm::vec2 Inside(GameObject& go, float fx, float fy) {
  const platform::Rect r = go.GetComponent<platform::RectTransform>()->GetScreenRect();
  return {r.x + r.width * fx, r.y + r.height * fy};
}

TEST(CardScreensScreenshotTest, CardScreensDetailSheetAndChestRoom) {
  platform::SetLogEcho(std::getenv("KESTREL_TEST_LOG") != nullptr);
  testing::DevServerProcess server{testing::DevServerProcess::Options{}};
  ASSERT_TRUE(server.ok()) << server.error();

  platform::ScopedTempDataFolder folder;
  PlayerPrefs::DeleteAll();
  platform::CurlHttpTransport transport{testing::QuickRetries()};
  GameRootOptions options;
  options.contentFolder = std::string(KESTREL_SOURCE_DIR) + "/content";
  options.backendUrl = server.url();
  options.transport = &transport;
  options.loadingBarSeconds = 0.0f;
  {
    HeadlessGame first(options, 0.02f);
    ASSERT_TRUE(first.Start().ok());
    ASSERT_TRUE(
        first.RunUntil([&] { return first.engine().activeSceneName() == kMainMenuScene; }, 500, 1));
  }
  PlayerPrefs::Reload();
  // Past the tutorial, so its hints do not cover the screens.
  for (const char* step : {"T01", "T02", "T03", "T04", "T05"}) PlayerPrefs::SetInt(step, 1);
  // A drone slot holding a card, one open, the rest locked; a reinforcement in a high slot.
  PlayerPrefs::SetString("upgradDrone4", "DR03");
  PlayerPrefs::SetString("upgradDrone3", "");
  PlayerPrefs::SetString("upgradsReinforcement4", "RE01");

  auto created = screen::CreateScreenApp();
  ASSERT_TRUE(created.ok()) << created.error().message;
  std::unique_ptr<platform::DesktopApp> app = std::move(created).value();
  platform::TweenManager tweens(app->engine());
  GameRoot root(options);
  ASSERT_TRUE(root.Start(app->engine()).ok());
  const auto settle = [&](const std::function<bool()>& done, int atLeast = 1) {
    return screen::Settle(*app, transport, done, atLeast);
  };
  ASSERT_TRUE(settle([&] { return app->engine().activeSceneName() == kMainMenuScene; }));
  ASSERT_TRUE(settle([&] { return transport.pendingCount() == 0; }, 10));
  MainMenu* menu = MainMenu::instance();
  ASSERT_NE(menu, nullptr);
  PlayerCardManager* cards = PlayerCardManager::Instance();
  ASSERT_NE(cards, nullptr);
  for (const char* id : {"DR01", "DR03", "DR07", "RE01", "RE02"}) cards->AddOrUpgradeCard(id);

  // The upgrade screen's drone tab: a filled slot, an open one, locked ones, the card strip.
  FrameAction::Queue([&] { menu->OpenTab(MainMenu::kUpgradeTab); });
  ASSERT_TRUE(settle([] { return true; }, 30));
  ASSERT_TRUE(app->SaveScreenshot("menu_upgrade_cards.png").ok());
  auto* upgrade = static_cast<Upgrade*>(CardScreen::Of(true));
  ASSERT_NE(upgrade, nullptr);
  {
    ActiveCardUI* filled = upgrade->DroneCardUI4.Get();
    ASSERT_TRUE(filled->selected.Get()->activeInHierarchy());
    EXPECT_EQ(filled->TittleEN.Get()->text(), cards->GetOwnedCardById("DR03")->card().TitleEN);
    EXPECT_TRUE(upgrade->DroneCardUI3.Get()->empty.Get()->activeInHierarchy());
    EXPECT_TRUE(upgrade->DroneCardUI1.Get()->locked.Get()->activeInHierarchy());
    const std::vector<uint8_t> pixels = app->ReadPixels();
    const auto empty =
        PixelAt(*app, pixels, Inside(*upgrade->DroneCardUI3.Get()->empty.Get(), 0.1f, 0.1f));
    const auto locked =
        PixelAt(*app, pixels, Inside(*upgrade->DroneCardUI1.Get()->locked.Get(), 0.1f, 0.1f));
    EXPECT_GT(empty[2], locked[2]) << "the open slot is drawn lighter than the locked one";
  }

  // The detail sheet, opened from the strip's first tile to equip.
  BtnCard* tile = nullptr;
  for (platform::Transform* t : upgrade->listParent.Get()->transform().children()) {
    if (BtnCard* b = t->gameObject().GetComponent<BtnCard>(); b != nullptr && b->id == "DR07")
      tile = b;
  }
  ASSERT_NE(tile, nullptr);
  FrameAction::Queue([&] { tile->BtnClicked(); });
  ASSERT_TRUE(settle([] { return true; }, 30));
  ASSERT_TRUE(app->SaveScreenshot("menu_card_detail.png").ok());
  ActiveCardUI* sheet = ActiveCardUI::Sheet();
  ASSERT_NE(sheet, nullptr);
  {
    ASSERT_TRUE(sheet->equipBtn.Get()->activeInHierarchy());
    EXPECT_FALSE(sheet->removeBtn.Get()->activeInHierarchy());
    EXPECT_EQ(sheet->TittleEN.Get()->text(), cards->GetOwnedCardById("DR07")->card().TitleEN);
    const std::vector<uint8_t> pixels = app->ReadPixels();
    const auto equip = PixelAt(*app, pixels, Inside(*sheet->equipBtn.Get(), 0.05f, 0.5f));
    EXPECT_GT(equip[1], equip[0]) << "the green equip button";
  }
  FrameAction::Queue([&] { menu_ui::Click(sheet->equipBtn); });
  ASSERT_TRUE(settle([] { return true; }, 5));
  EXPECT_EQ(PlayerPrefs::GetString("upgradDrone3"), "DR07");

  // The support screen's reinforcement tab, with the card in slot 4.
  FrameAction::Queue([&] { menu->OpenTab(MainMenu::kSupportTab); });
  ASSERT_TRUE(settle([] { return true; }, 30));
  ASSERT_TRUE(app->SaveScreenshot("menu_support_cards.png").ok());
  auto* support = static_cast<Support*>(CardScreen::Of(false));
  ASSERT_NE(support, nullptr);
  EXPECT_TRUE(support->supportCardUI4.Get()->selected.Get()->activeInHierarchy());
  EXPECT_TRUE(support->supportCardUI5.Get()->empty.Get()->activeInHierarchy());

  // The chest room: a gold chest of three, the first card revealed, the box still opening.
  FrameAction::Queue([&] { ChestRoom::OpenChest(1, 3); });
  ASSERT_TRUE(settle([] { return true; }, 200));  // the box has landed and opened
  ChestRoom* room = ChestRoom::OfMenu();
  ASSERT_NE(room, nullptr);
  FrameAction::Queue([&] { room->openChest(); });
  ASSERT_TRUE(settle([&] { return room->count() == 1; }, 10));
  ASSERT_TRUE(app->SaveScreenshot("menu_chest_room.png").ok());
  {
    // The box has landed below the revealed card and shows its open button.
    ChestDropController* box = room->boxChestG.Get()->GetComponent<ChestDropController>();
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->chestParent.Get()->transform().position().y, box->dropHeight, 1e-3f);
    EXPECT_TRUE(box->rewardButton.Get()->activeInHierarchy());
    const std::vector<uint8_t> pixels = app->ReadPixels();
    const auto gold = PixelAt(*app, pixels, Inside(*box->chestParent.Get(), 0.5f, 0.8f));
    EXPECT_GT(gold[0], gold[2] + 60) << "the gold box is drawn";
  }
  EXPECT_EQ(room->Counter.Get()->text(), "1/3");
  EXPECT_TRUE(room->cardObject.Get()->activeInHierarchy());
  EXPECT_TRUE(room->boxChestG.Get()->activeInHierarchy());
  EXPECT_EQ(room->TittleEN.Get()->text(), room->draw().cards()[0].card().TitleEN);
  root.Shutdown();
  platform::SetLogEcho(true);
}

}  // namespace
}  // namespace kestrel

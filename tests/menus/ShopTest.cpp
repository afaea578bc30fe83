/*
 * Opens the main menu on the shop tab, presses its buttons or calls the shop directly, and
 * compares gold, owned cards, visible panels and recorded service calls with the expected outcome.
 * OpenShop has to run first in each case, because it fills the shop pointer that the other steps
 * and helpers use. Starting state goes into the callback that OpenShop hands to Open, while later
 * changes are written straight to the shared infos. The chest offers run one test body over a
 * table of sizes and prices.
 */
#include "menus/Shop.h"

#include <gtest/gtest.h>

#include "menus/ChestRoom.h"
#include "menus/MenuUi.h"
#include "menus/ShopItem.h"
#include "platform/net/NetworkReachability.h"
#include "platform/ui/Clipboard.h"
#include "state/RewardedVideos.h"
#include "tests/menus/MenuFixture.h"

namespace kestrel::testing {
namespace {

using platform::GameObject;
using platform::Handle;

class VideoRequests : public RewardedVideos {
 public:
  // The view is copied into an owned string, so the recorded name stays valid after the caller's
  // buffer is gone.
  void ShowPlacement(std::string_view placement) override { shown.emplace_back(placement); }
  std::vector<std::string> shown;
};

class ShopTest : public MenuFixture {
 protected:
  void OpenShop(const std::function<void()>& before = {}) {
    Open(before);
    menu->OpenTab(MainMenu::kShopTab);
    runtime.RunFrame();
    shop = Shop::instance();
    ASSERT_NE(shop, nullptr);
  }
  // A missing chest room counts as 0 rows, so a chest that never opened fails the row comparison
  // instead of dereferencing null.
  size_t ChestRows() {
    const ChestRoom* room = ChestRoom::OfMenu();
    return room != nullptr ? static_cast<size_t>(room->max()) : 0u;
  }
  // Searches in list order and skips empty handles. The first match wins, and null means that no
  // item carries the id.
  ShopItem* Offer(std::string_view productid) {
    for (const Handle<ShopItem>& item : shop->items) {
      if (item.Get() != nullptr && item.Get()->productid == productid)
        return item.Get();
    }
    return nullptr;
  }

  Shop* shop = nullptr;
};

TEST_F(ShopTest, TemplateWiresEveryReference) {
  OpenShop();
  for (const Handle<GameObject>* h :
       {&shop->bronze1Btn, &shop->bronze10Btn, &shop->silver2Btn, &shop->silver20Btn,
        &shop->gold5Btn, &shop->gold50Btn, &shop->goldVideoBtn, &shop->cashVideoBtn, &shop->copyBtn,
        &shop->copiedNotice})
    EXPECT_NE(h->Get(), nullptr);
  EXPECT_EQ(shop->goldVideoBtn, menu->goldVideoBtn) << "the menu counts down on the same buttons";
  EXPECT_NE(shop->copyText.Get(), nullptr);
  ASSERT_EQ(shop->items.size(), 10u);
  for (const Handle<ShopItem>& item : shop->items) {
    // This has to be a fatal check, since the next line dereferences the item.
    ASSERT_NE(item.Get(), nullptr);
    EXPECT_NE(item.Get()->Price.Get(), nullptr) << item.Get()->productid;
  }
}

struct ChestCase {
  const char* name;
  // A pointer to member lets the table name a button before any Shop exists; the test binds it
  // later with shop->*c.button.
  Handle<GameObject> Shop::*button;
  int32_t cards;
  int32_t gold;
};

class ChestOffers : public ShopTest, public ::testing::WithParamInterface<ChestCase> {};

// Clicks the same button twice, one gold short and then with the exact price. For Bronze10, 499
// gold stays 499 and no chest room appears; then 500 drops to 0 and the room has 10 rows.
TEST_P(ChestOffers, OpensForExactlyItsPriceAndNotForOneGoldLess) {
  const ChestCase& c = GetParam();
  OpenShop([&] { infos->gold = c.gold - 1; });
  const auto owned = cards->ownedCards();
  ASSERT_TRUE(menu_ui::Click(shop->*c.button));
  EXPECT_EQ(infos->gold, c.gold - 1);
  EXPECT_FALSE(Shown(menu->chestRoomUI));
  EXPECT_EQ(cards->ownedCards(), owned);

  infos->gold = c.gold;
  services.Clear();
  ASSERT_TRUE(menu_ui::Click(shop->*c.button));
  EXPECT_EQ(infos->gold, 0);
  EXPECT_TRUE(Shown(menu->chestRoomUI));
  EXPECT_EQ(ChestRows(), static_cast<size_t>(c.cards));
  EXPECT_EQ(TextOf(menu->goldText), "0") << "the currencies are redrawn";
}

// The larger chest gives no discount: 600 / 5 and 6000 / 50 are both 120 gold per card. The names
// become test name suffixes, so they must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Shop, ChestOffers,
                         ::testing::Values(ChestCase{"Bronze1", &Shop::bronze1Btn, 1, 50},
                                           ChestCase{"Bronze10", &Shop::bronze10Btn, 10, 500},
                                           ChestCase{"Silver2", &Shop::silver2Btn, 2, 200},
                                           ChestCase{"Silver20", &Shop::silver20Btn, 20, 2000},
                                           ChestCase{"Gold5", &Shop::gold5Btn, 5, 600},
                                           ChestCase{"Gold50", &Shop::gold50Btn, 50, 6000}),
                         [](const auto& info) { return std::string(info.param.name); });

// The amounts are passed directly because the silver buttons offer 2 or 20 cards and the gold ones
// 5 or 50. With 100000 gold, lack of money cannot be the reason that nothing is bought.
TEST_F(ShopTest, AnAmountTheShopDoesNotSellOnlyRefreshesTheCurrencies) {
  OpenShop([&] { infos->gold = 100000; });
  // Forgets the calls made while opening, so the UpdateCurrency found below comes from the two
  // refused requests.
  services.Clear();
  const auto owned = cards->ownedCards();
  shop->SilverChest(3);
  shop->GoldChest(1);
  EXPECT_EQ(infos->gold, 100000);
  EXPECT_FALSE(Shown(menu->chestRoomUI));
  EXPECT_EQ(cards->ownedCards(), owned);
  EXPECT_TRUE(services.Contains("NetHandler.UpdateCurrency"));
}

TEST_F(ShopTest, GoldIsTakenAndSavedBeforeAnyCardIsGranted) {
  OpenShop([&] { infos->gold = 600; });
  const auto owned = cards->ownedCards();
  std::vector<std::pair<int32_t, bool>> atSave;  // gold, cards unchanged
  // The end state cannot show the order of payment and grant, so the hook samples gold and cards
  // in the middle of the purchase, at each save or currency update.
  services.onCall = [&](std::string_view call) {
    if (call == "OfflineSaveSystem.SaveProgressIfReady" || call == "NetHandler.UpdateCurrency")
      atSave.emplace_back(infos->gold, cards->ownedCards() == owned);
  };
  shop->GoldChest(5);
  // The hook captures locals by reference, so it is detached before they go out of scope.
  services.onCall = nullptr;
  // Calling front() on an empty vector is undefined, so the test must stop here if nothing was
  // sampled.
  ASSERT_FALSE(atSave.empty());
  EXPECT_EQ(atSave.front().first, 0) << "the first save already holds the payment";
  EXPECT_TRUE(atSave.front().second) << "and no card yet";
  EXPECT_NE(cards->ownedCards(), owned);
}

TEST_F(ShopTest, SectionButtonsScrollTheListAndMarkOnlyTheirOwnButton) {
  OpenShop();
  platform::RectTransform* list = shop->shopList.Get();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(shop->shopButtons.size(), 4u);
  ASSERT_TRUE(menu_ui::Click(shop->shopButtons[3]));
  // Gives the scroll time to finish before its position is read.
  runtime.RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(list->anchoredPosition.x, -5035.006f);
  for (size_t i = 0; i < 4; ++i) {
    // The mark is the first child of each button, and exactly one of the four may be active.
    const GameObject* mark = &shop->shopButtons[i].Get()->transform().GetChild(0)->gameObject();
    EXPECT_EQ(mark->activeSelf(), i == 3) << i;
  }
  // Showing the tab again starts from the first section.
  menu->OpenTab(MainMenu::kHomeTab);
  menu->OpenTab(MainMenu::kShopTab);
  runtime.RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(list->anchoredPosition.x, 0.0f);
  EXPECT_TRUE(shop->shopButtons[0].Get()->transform().GetChild(0)->gameObject().activeSelf());
}

TEST_F(ShopTest, OfferTextsComeFromTheCatalogueWithGroupsOfThree) {
  // Set before the shop opens, so the offers find the catalogue when they are shown. The 1800
  // comes back as a gold reward, 1234567 as a cash reward, and the price 999 is too short for a
  // separator.
  services.products = {{"gold_pack_1", 1800, 0, 12000, 0}, {"cash_pack_2", 0, 1234567, 999, 0}};
  OpenShop();
  ASSERT_NE(Offer("gold_pack_1"), nullptr);
  EXPECT_EQ(TextOf(Offer("gold_pack_1")->Price), "12,000");
  EXPECT_EQ(TextOf(Offer("gold_pack_1")->GoldReward), "1,800");
  EXPECT_EQ(TextOf(Offer("cash_pack_2")->CashReward), "1,234,567");
  EXPECT_EQ(TextOf(Offer("cash_pack_2")->Price), "999");
  // Not in the catalogue: the authored texts stay.
  EXPECT_EQ(TextOf(Offer("gold_pack_3")->Price), "299,000");

  ASSERT_TRUE(menu_ui::Click(Handle<GameObject>(&Offer("gold_pack_1")->gameObject())));
  EXPECT_TRUE(Shown(menu->comingSoon)) << "there is no store to buy through";
}

TEST_F(ShopTest, VideoButtonsAskForTheirPlacementWhenOnline) {
  VideoRequests videos;
  // Declared after videos and therefore destroyed before it, so the service entry never outlives
  // the object it points to.
  ScopedService<RewardedVideos> entry(&GameServices::Current().rewardedVideos, &videos);
  OpenShop();
  {
    // The inner block limits the offline state to this one click; the same button is pressed again
    // after it ends.
    platform::ScopedNetworkReachability offline(platform::NetworkReachability::NotReachable);
    ASSERT_TRUE(menu_ui::Click(shop->goldVideoBtn));
    EXPECT_TRUE(Shown(menu->networkPanel));
    EXPECT_TRUE(videos.shown.empty());
  }
  ASSERT_TRUE(menu_ui::Click(shop->goldVideoBtn));
  ASSERT_TRUE(menu_ui::Click(shop->cashVideoBtn));
  // Must add no placement: the list below holds only the two from the button clicks.
  shop->AdBtn(102);
  EXPECT_EQ(videos.shown, (std::vector<std::string>{"shopGold", "shopCash"}));
}

TEST_F(ShopTest, WithoutAVideoServiceTheButtonsSaySo) {
  OpenShop();
  ASSERT_TRUE(menu_ui::Click(shop->cashVideoBtn));
  EXPECT_TRUE(Shown(menu->videoComingSoon));
}

TEST_F(ShopTest, CopyButtonPutsThePlayerTagOnTheClipboard) {
  platform::MemoryClipboard clipboard;
  platform::ScopedClipboard installed(clipboard);
  platform::PlayerPrefs::SetString("Tag", "K7Q2Z");
  OpenShop();
  ASSERT_TRUE(menu_ui::Click(shop->copyBtn));
  EXPECT_EQ(clipboard.GetText(), "K7Q2Z");
  EXPECT_TRUE(Shown(shop->copiedNotice));
  // Long enough for the notice to hide itself again.
  runtime.RunSeconds(2.5f);
  EXPECT_FALSE(Shown(shop->copiedNotice));
}

}  // namespace
}  // namespace kestrel::testing

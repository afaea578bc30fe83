/*
 * Sells chests for gold, starts the rewarded videos, fills the texts of the currency offers and
 * slides the list between its sections. Awake claims the single instance and binds the buttons,
 * Start binds the section buttons, and each enabling refills the texts and returns to the first
 * section. The chest buttons end in BuyChest(), which checks the offer, the gold and the card
 * catalogue before it takes anything. A copy that fails to claim the instance keeps installed_
 * false and does nothing in the later callbacks.
 */
#include "menus/Shop.h"

#include <optional>

#include "cards/CardDatabase.h"
#include "cards/PlayerCardManager.h"
#include "cards/RuntimeCard.h"
#include "menus/ChestRoom.h"
#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "menus/ShopItem.h"
#include "platform/base/Log.h"
#include "platform/base/TextFormat.h"
#include "platform/core/SingleInstance.h"
#include "platform/net/NetworkReachability.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "state/GameServices.h"
#include "state/Infos.h"

namespace kestrel {

using menu_ui::SetText;
using menu_ui::Show;
using platform::SingleInstance;

namespace {

// Each row is cards, gold, chest type. The counts passed by the chest buttons in Awake must match
// a row exactly: BronzeChest(10) finds {10, 500, kBronzeChest}, while a count of 9 would find
// nothing and sell nothing.
constexpr Shop::ChestOffer kOffers[] = {
    {1, 50, Shop::kBronzeChest},    {10, 500, Shop::kBronzeChest}, {2, 200, Shop::kSilverChest},
    {20, 2000, Shop::kSilverChest}, {5, 600, Shop::kGoldChest},    {50, 6000, Shop::kGoldChest},
};

void RefreshCurrencies() {
  if (MainMenu* menu = MainMenu::instance())
    menu->SetCurrency();
}

void SaveProgress() {
  if (ProgressSaver* saver = GameServices::Current().saver)
    saver->SaveProgressIfReady();
}

std::string Grouped(int32_t value) {
  return platform::FormatNumber(value, "N0");
}

}  // namespace

Shop* Shop::instance() {
  return SingleInstance<Shop>::Get();
}

// The result points into the constant table, so it stays valid and the caller must not free it.
const Shop::ChestOffer* Shop::FindOffer(int32_t chestType, int32_t cards) {
  for (const ChestOffer& offer : kOffers) {
    if (offer.chestType == chestType && offer.cards == cards)
      return &offer;
  }
  return nullptr;
}

void Shop::Awake() {
  if (!SingleInstance<Shop>::Claim(*this))
    return;
  installed_ = true;
  menu_ui::OnClick(bronze1Btn, this, [this] { BronzeChest(1); });
  menu_ui::OnClick(bronze10Btn, this, [this] { BronzeChest(10); });
  menu_ui::OnClick(silver2Btn, this, [this] { SilverChest(2); });
  menu_ui::OnClick(silver20Btn, this, [this] { SilverChest(20); });
  menu_ui::OnClick(gold5Btn, this, [this] { GoldChest(5); });
  menu_ui::OnClick(gold50Btn, this, [this] { GoldChest(50); });
  menu_ui::OnClick(goldVideoBtn, this, [this] { AdBtn(kGoldVideoId); });
  menu_ui::OnClick(cashVideoBtn, this, [this] { AdBtn(kCashVideoId); });
  menu_ui::OnClick(copyBtn, this, [this] {
    // The label is read at the moment of the click, so a text set after waking is the one copied.
    const platform::Text* t = copyText.Get();
    CopyToClipboard(t != nullptr ? t->text() : std::string());
  });
  for (const H<ShopItem>& item : items) {
    if (ShopItem* offer = item.Get()) {
      // No store is part of this game: an offer only says that buying comes later.
      menu_ui::OnClick(H<GO>(&offer->gameObject()), this, [] {
        if (MainMenu* menu = MainMenu::instance())
          Show(menu->comingSoon, true);
      });
    }
  }
}

void Shop::OnDestroy() {
  if (installed_)
    SingleInstance<Shop>::Release(*this);
}

void Shop::Start() {
  if (!installed_)
    return;
  // Stops at the shorter of the two lists: a fifth button would get no handler, since there is no
  // position for it.
  for (size_t i = 0; i < shopButtons.size() && i < std::size(kSectionPositions); ++i) {
    const auto index = static_cast<int32_t>(i);
    menu_ui::OnClick(shopButtons[i], this,
                     [this, index] { JumpToShopSection(kSectionPositions[index], index); });
  }
}

void Shop::OnEnable() {
  if (!installed_)
    return;
  setInfo();
  JumpToShopSection(kSectionPositions[0], 0);
}

// Slides the list to a horizontal position and moves the "selected" mark to the button at that
// index. The two arguments are independent, so callers must pass a matching pair.
void Shop::JumpToShopSection(float position, int32_t index) {
  if (platform::RectTransform* list = shopList.Get()) {
    // An earlier slide is ended first, or two tweens would pull the list towards different
    // positions.
    platform::KillTweens(list->gameObject());
    // The callbacks hold a handle instead of the raw pointer, because the list may be destroyed
    // while the slide is still running.
    const H<platform::RectTransform> h(list);
    platform::FloatTo(
        list->gameObject().id(), [h] { return h ? h->anchoredPosition.x : 0.0f; },
        [h](float x) {
          if (platform::RectTransform* r = h.Get())
            r->anchoredPosition.x = x;
        },
        position, kJumpSeconds)
        .SetEase(platform::Ease::OutBack);
  }
  for (size_t i = 0; i < shopButtons.size(); ++i) {
    platform::GameObject* button = shopButtons[i].Get();
    if (button == nullptr || button->transform().childCount() == 0)
      continue;
    button->transform().GetChild(0)->gameObject().SetActive(static_cast<int32_t>(i) == index);
  }
}

// Matches each offer to a catalogue product by id and takes the first match. Without a backend the
// texts stay as they are.
void Shop::setInfo() {
  BackendClient* backend = GameServices::Current().backend;
  if (backend == nullptr)
    return;
  const std::vector<Product>& products = backend->Products();
  for (const H<ShopItem>& handle : items) {
    const ShopItem* item = handle.Get();
    if (item == nullptr)
      continue;
    const Product* found = nullptr;
    for (const Product& p : products) {
      if (p.id == item->productid) {
        found = &p;
        break;
      }
    }
    if (found == nullptr)
      continue;  // keeps its authored texts
    SetText(item->Price, Grouped(found->price));
    // The product's Gem amount is shown as the gold reward and its Chat amount as the cash reward.
    SetText(item->GoldReward, Grouped(found->Gem));
    SetText(item->CashReward, Grouped(found->Chat));
  }
}

// Checks the connection first, then the id, then the video service. Offline, even an unknown id
// brings up the network panel; online, it is ignored.
void Shop::AdBtn(int32_t id) {
  MainMenu* menu = MainMenu::instance();
  if (platform::CurrentNetworkReachability() == platform::NetworkReachability::NotReachable) {
    if (menu != nullptr)
      Show(menu->networkPanel, true);
    return;
  }
  std::string_view placement;
  if (id == kCashVideoId)
    placement = "shopCash";
  else if (id == kGoldVideoId)
    placement = "shopGold";
  else
    return;
  RewardedVideos* videos = GameServices::Current().rewardedVideos;
  if (videos == nullptr) {
    platform::LogInfo(std::string("Rewarded video \"") + std::string(placement) +
                      "\" is not available");
    if (menu != nullptr)
      Show(menu->videoComingSoon, true);
    return;
  }
  videos->ShowPlacement(placement);
}

void Shop::BronzeChest(int32_t num) {
  BuyChest(kBronzeChest, num);
}
void Shop::SilverChest(int32_t num) {
  BuyChest(kSilverChest, num);
}
void Shop::GoldChest(int32_t num) {
  BuyChest(kGoldChest, num);
}

// Refusals leave the gold untouched and only refresh the shown currencies. Gold equal to the price
// is enough: 600 gold buys the five-card gold chest and leaves 0.
void Shop::BuyChest(int32_t chestType, int32_t num) {
  const ChestOffer* offer = FindOffer(chestType, num);
  Infos* infos = Infos::Instance();
  PlayerCardManager* cards = PlayerCardManager::Instance();
  if (offer == nullptr || infos == nullptr || infos->gold < offer->gold) {
    RefreshCurrencies();
    return;
  }
  // Checked before the payment, because an empty catalogue would leave nothing to draw for the
  // gold.
  if (cards == nullptr || cards->cardDatabase == nullptr || cards->cardDatabase->empty()) {
    platform::LogError("Shop: no card catalogue to draw from; the chest was not sold");
    RefreshCurrencies();
    return;
  }
  // Paid and saved first: a run that ends while the cards are drawn leaves gold spent on
  // cards not all given, never cards given for gold not spent.
  infos->gold -= offer->gold;
  SaveProgress();
  ChestRoom::OpenChest(offer->chestType, offer->cards);
  RefreshCurrencies();
}

void Shop::CopyToClipboard(std::string_view text) {
  platform::Clipboard::Current().SetText(text);
  Show(copiedNotice, true);
  // Drops the hide still waiting from an earlier copy. Otherwise a second copy after 1.5 seconds
  // would lose its notice half a second later instead of keeping it for the full two.
  CancelInvoke("HideCopied");
  Invoke(
      "HideCopied", [this] { Show(copiedNotice, false); }, kCopiedSeconds);
}

}  // namespace kestrel

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class RectTransform;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

class MainMenu;
class ShopItem;

// The shop tab: a horizontal list in four sections, the six chest offers for gold, the two
// free videos (gold and cash, one shared cooldown) and the currency offers filled from the
// product catalogue. One per menu scene; a second copy destroys its object.
class Shop : public platform::Component {
 public:
  template <class T>
  using H = platform::Handle<T>;
  using GO = platform::GameObject;

  static constexpr float kSectionPositions[4] = {0.0f, -1380.0f, -2800.0f, -5035.006f};
  static constexpr float kJumpSeconds = 0.3f;
  static constexpr float kCopiedSeconds = 2.0f;
  static constexpr int32_t kGoldVideoId = 100;
  static constexpr int32_t kCashVideoId = 101;

  // A chest offer: how many cards, for how much gold, from which chest type.
  struct ChestOffer {
    int32_t cards;
    int32_t gold;
    int32_t chestType;
  };
  static constexpr int32_t kBronzeChest = 3, kSilverChest = 2, kGoldChest = 1;

  static Shop* instance();

  std::vector<H<GO>> shopButtons;  // each one's first child is its "selected" mark
  H<platform::RectTransform> shopList;
  std::vector<H<ShopItem>> items;

  // Controls it answers (bound when it wakes).
  H<GO> bronze1Btn, bronze10Btn, silver2Btn, silver20Btn, gold5Btn, gold50Btn;
  H<GO> goldVideoBtn, cashVideoBtn;
  H<GO> copyBtn;
  H<platform::Text> copyText;  // what the copy button copies
  H<GO> copiedNotice;          // shown for a moment after a copy

  void JumpToShopSection(float position, int32_t index);
  void setInfo();
  void AdBtn(int32_t id);
  void BronzeChest(int32_t num);
  void SilverChest(int32_t num);
  void GoldChest(int32_t num);
  void CopyToClipboard(std::string_view text);

  // The offer of a chest type for a card count, or nullptr when the shop sells no such chest.
  static const ChestOffer* FindOffer(int32_t chestType, int32_t cards);

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void BuyChest(int32_t chestType, int32_t num);

  bool installed_ = false;
};

}  // namespace kestrel

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cards/RuntimeCard.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Image;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

class CardScreen;

// One equip slot on a card screen (locked, empty or holding a card), and also the card detail
// sheet the main menu keeps as `mainCardBack`. A slot whose card the player no longer owns
// (the owned-cards file was lost, or the catalogue dropped the card) shows as a neutral filled
// slot that can still be removed; its stored key is left as it is.
class ActiveCardUI : public platform::Component {
 public:
  template <class T>
  using H = platform::Handle<T>;
  using GO = platform::GameObject;

  bool subObj = false;
  bool cardSGun = false, cardMGun = false, cardLGun = false;
  int32_t unlockCardLevel = 0;
  std::string id;
  int32_t price = 0;
  H<platform::Image> frameCategory, imgTop, imgTopLevelBack;
  H<platform::Text> priceTxt;
  H<GO> selected, empty, locked;
  H<GO> sub;
  H<platform::Text> lockedText, lockedNumText;
  H<GO> unlockBtn;
  H<GO> F01, F02;
  H<GO> imgPanelInfo, panelNoEmptySlot;
  H<GO> mainCards;
  H<GO> removeBtn, equipBtn;
  platform::TemplateRef Sfx, Sfx2;
  H<platform::Image> icon;
  H<platform::Text> TittleFA, TittleEN, categoryFA, categoryEN, level;
  H<platform::Text> value1tittle1FA, value1tittle1EN, value1_1;
  H<platform::Text> value1tittleFA, value1tittleEN, value1, value2tittleFA, value2tittleEN, value2;
  H<platform::Text> desFA, desEN;
  std::optional<RuntimeCard> card;
  std::string prefsname;
  int32_t ite = 0;
  bool upgrade = true, support = false;
  // The sheet's button that closes the no-free-slot notice.
  H<GO> okBtn;

  void SetInfo(std::string_view id_, bool upgrade_);
  void SetLocked();
  void SetEmpty();
  void SeSelected();
  void setcatgory();
  void SelectCard();
  void BuyClick();

  void setMainCard(std::string_view id_, bool upgrade_);
  void setMainCardRemove(std::string_view id_, bool upgrade_);
  void setprefsname();
  void BtnEquip();
  void RemoveBtn();
  void OKBtn();

  // The sheet of the running menu (its `mainCardBack`), or nullptr.
  static ActiveCardUI* Sheet();

  void Awake() override;
  void Start() override;

 private:
  // Fills icon, titles, category and values from `card`; a card not owned leaves them neutral.
  void ShowCard(bool withDescriptions);
  void FillSheet(std::string_view id_, bool upgrade_, bool removing);
  CardScreen* Screen() const;
  void PlaySfx(const platform::TemplateRef& sfx);
};

}  // namespace kestrel

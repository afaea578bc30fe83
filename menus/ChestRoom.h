#pragma once

#include <string>

#include "cards/ChestDraw.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace kestrel::platform {
class Image;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

// The chest room: every card of the chest is drawn and granted when it is prepared, then each
// tap reveals the next one (a tap while a reveal is on its way is ignored) until the last tap
// closes the room back to the shop tab.
class ChestRoom : public platform::Component {
 public:
  template <class T>
  using H = platform::Handle<T>;
  using GO = platform::GameObject;

  H<platform::Image> frameCategory, imgTop, imgTopLevelBack;
  H<GO> boxChestB, boxChestS, boxChestG;
  H<GO> cardObject;
  H<GO> F01, F02;
  platform::TemplateRef SfxOpen;
  H<platform::Image> icon;
  H<platform::Text> TittleFA, TittleEN, categoryFA, categoryEN, level, value1tittle1FA,
      value1tittle1EN, value1tittleFA, value1tittleEN, value2tittleFA, value2tittleEN, value1_1,
      value1, value2, desFA, desEN;
  H<platform::Text> Counter;
  // What a tap reaches: the boxes and the revealed card.
  H<GO> tapArea;

  // Draws and grants `num` cards of the chest type (1 gold, 2 silver, else bronze).
  void SetChestInfo(int chestType, int num);
  void openChest();

  // Opens the menu's chest room and prepares a chest there. Without a chest room (a menu
  // built without one) the cards are still drawn and granted, so a paid chest is never lost.
  // Returns how many cards were drawn.
  static int OpenChest(int chestType, int num);
  // The chest room of the running menu (under its `chestRoomUI`), or nullptr.
  static ChestRoom* OfMenu();

  const ChestDraw& draw() const { return draw_; }
  int count() const { return draw_.count(); }
  int max() const { return draw_.max(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  platform::Routine RevealRoutine();
  void ShowPending();

  ChestDraw draw_;
};

}  // namespace kestrel

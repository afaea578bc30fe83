/*
 * Runs the chest screen from preparation to closing. OpenChest has the menu show the room and then
 * prepares the draw, and each tap asks the draw whether to reveal a card or close. A reveal takes
 * two steps: the tap starts a routine, which fills and shows the pending card at the end of the
 * frame and then completes it. That pending card holds back further taps and lets OnEnable resume
 * an interrupted reveal.
 */
#include "menus/ChestRoom.h"

#include "cards/PlayerCardManager.h"
#include "menus/CardView.h"
#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace kestrel {

using menu_ui::SetText;
using menu_ui::Show;

ChestRoom* ChestRoom::OfMenu() {
  MainMenu* menu = MainMenu::instance();
  GO* ui = menu != nullptr ? menu->chestRoomUI.Get() : nullptr;
  return ui != nullptr ? ui->GetComponentInChildren<ChestRoom>(true) : nullptr;
}

int ChestRoom::OpenChest(int chestType, int num) {
  if (MainMenu* menu = MainMenu::instance())
    menu->OpenChestRoom();
  if (ChestRoom* room = OfMenu()) {
    room->SetChestInfo(chestType, num);
    return room->max();
  }
  platform::LogWarning("Chest room: the menu has none; the chest's cards are granted unseen");
  if (PlayerCardManager* cards = PlayerCardManager::Instance()) {
    ChestDraw draw;
    draw.Prepare(*cards, chestType, num);
    return draw.max();
  }
  return 0;
}

void ChestRoom::Awake() {
  menu_ui::OnClick(tapArea, this, [this] { openChest(); });
}

void ChestRoom::OnEnable() {
  // A reveal cut short by hiding the room is finished when it shows again, so no card is lost
  // from view and the taps are not blocked for good.
  if (draw_.Pending() != nullptr)
    StartRoutine(RevealRoutine());
}

void ChestRoom::OnDisable() {
  StopAllRoutines();
}

void ChestRoom::SetChestInfo(int chestType, int num) {
  // Showing the room just before this call may have restarted a reveal left from the previous
  // chest, so it is stopped before the draw is replaced.
  StopAllRoutines();
  const ChestBox box = ChestDraw::BoxForType(chestType);
  Show(boxChestB, box == ChestBox::Bronze);
  Show(boxChestS, box == ChestBox::Silver);
  Show(boxChestG, box == ChestBox::Gold);
  Show(cardObject, false);
  PlayerCardManager* cards = PlayerCardManager::Instance();
  if (cards == nullptr) {
    platform::LogError("Chest room: no card manager; the chest of " + std::to_string(num) +
                       " cards is empty");
    // An empty draw replaces the old one, so no card of an earlier chest can be revealed under
    // this one.
    draw_ = ChestDraw();
  } else {
    draw_.Prepare(*cards, chestType, num);
  }
  SetText(Counter, draw_.CounterText());
}

void ChestRoom::openChest() {
  // Tested before anything else, so a tap during a reveal neither plays the sound nor advances the
  // draw.
  if (draw_.Pending() != nullptr)
    return;
  Show(cardObject, false);
  if (!SfxOpen.empty())
    platform::Instantiate(SfxOpen.name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
  switch (draw_.OnTap()) {
    case ChestDraw::Tap::Reveal:
      StartRoutine(RevealRoutine());
      break;
    case ChestDraw::Tap::Close:
      if (MainMenu* menu = MainMenu::instance())
        menu->CloseChestRoom();
      break;
    case ChestDraw::Tap::Ignored:
      break;
  }
}

platform::Routine ChestRoom::RevealRoutine() {
  co_await platform::WaitForEndOfFrame{};
  ShowPending();
}

void ChestRoom::ShowPending() {
  const RuntimeCard* card = draw_.Pending();
  if (card == nullptr)
    return;
  // The initialisers are matched by position with the fields of CardViewTexts. All have the same
  // handle type, so a swapped pair would still compile and put text in the wrong place.
  CardViewTexts texts{TittleFA,       TittleEN,        categoryFA,      categoryEN,
                      level,          value1tittle1FA, value1tittle1EN, value1_1,
                      value1tittleFA, value1tittleEN,  value1,          value2tittleFA,
                      value2tittleEN, value2,          desFA,           desEN};
  FillCardView(card, icon, texts, F01, F02, true);
  Show(cardObject, true);
  draw_.CompleteReveal();
  SetText(Counter, draw_.CounterText());
  TintCategory(card, {frameCategory, imgTop, imgTopLevelBack}, categoryFA);
}

}  // namespace kestrel

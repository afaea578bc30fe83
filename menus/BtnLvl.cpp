/*
 * Shows one level button as passed, current or locked and makes it the selected one on a press.
 * SetInfo derives the state from the stored progress, and ShowSelected updates the header, preview
 * and goal list in the shared HomeItems. A press first clears the mark on the strip's buttons,
 * then marks this one.
 */
#include "menus/BtnLvl.h"

#include <algorithm>
#include <cstdio>

#include "combat/LevelRecords.h"
#include "menus/HomeItems.h"
#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "menus/PlayableLevels.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "state/GameManager.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using menu_ui::SetText;
using menu_ui::Show;

namespace {

std::string TwoDigits(int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

void SetColour(const platform::Handle<platform::Text>& text, platform::Color colour) {
  if (platform::Text* t = text.Get())
    t->color = colour;
}

void ShowNumber(const platform::Handle<platform::Text>& text, bool on) {
  if (platform::Text* t = text.Get())
    t->gameObject().SetActive(on);
}

void SetButtonEnabled(platform::GameObject& go, bool on) {
  if (auto* button = go.GetComponent<platform::Button>())
    button->SetInteractable(on);
}

}  // namespace

void BtnLvl::Awake() {
  if (auto* button = gameObject().GetComponent<platform::Button>())
    button->onClick.AddListener(this, [this] { SelecteBtn(); });
}

void BtnLvl::SetInfo(int32_t index_) {
  index = index_;
  HomeItems* home = HomeItems::instance();
  const GameManager* manager = GameManager::instance();
  const int32_t playable = PlayableLevels::Count();
  // A stored value outside 0 to playable is pulled into range. With nothing playable, current
  // becomes -1 and matches no button, and the branch below locks them.
  const int32_t completed =
      std::clamp(platform::PlayerPrefs::GetInt(PrefsKeys::Level, 0), 0, playable);
  // The level to play next; once every level is done it is the last one, never one past it.
  const int32_t current = std::min(completed, playable - 1);
  SetText(lvlText, std::to_string(index + 1));
  ShowNumber(lvlText, true);
  Show(lockObj, false);
  SetButtonEnabled(gameObject(), true);
  locked_ = false;
  // With 10 playable levels and 3 completed, indexes 0 to 2 are passed, 3 is current and 4 onwards
  // is locked. With all 10 completed, index 9 is both passed and current, so this block and the
  // next both run and the selected look wins.
  if (index < completed) {
    Show(pass, true);
    Show(active, false);
    SetColour(lvlText, c);
    if (home != nullptr) {
      home->currentLevel = index + 1;
      Show(notif, home->creatGoalList());
    }
  }
  if (index == current) {
    Show(pass, true);
    ShowSelected(true);
  } else if (index > completed || index >= playable) {
    Show(active, false);
    Show(pass, false);
    Show(lockObj, true);
    SetButtonEnabled(gameObject(), false);
    ShowNumber(lvlText, false);
    locked_ = true;
  }
  // Test mode comes last so that it overrides the lock set above.
  if (manager != nullptr && manager->test) {
    Show(pass, true);
    Show(lockObj, false);
    SetButtonEnabled(gameObject(), true);
    ShowNumber(lvlText, true);
    locked_ = false;
  }
}

void BtnLvl::SelecteBtn() {
  HomeItems* home = HomeItems::instance();
  // index counts from 0, level numbers from 1.
  if (!PlayableLevels::Contains(index + 1)) {
    if (home != nullptr) {
      if (MainMenu* menu = home->mainmenu.Get())
        Show(menu->comingSoon, true);
    }
    return;
  }
  if (home != nullptr) {
    // This button may be among those cleared, so ShowSelected must come after the loop.
    for (int32_t i = 0; i < HomeItems::kButtonCount; ++i) {
      if (BtnLvl* other = home->LevelButton(i))
        other->DeActive();
    }
  }
  ShowSelected(true);
}

void BtnLvl::ShowSelected(bool setCurrentLevel) {
  Show(active, true);
  SetColour(lvlText, grey);
  HomeItems* home = HomeItems::instance();
  if (home == nullptr)
    return;
  if (const LevelDetaile* level = HomeItems::Level(index + 1)) {
    SetText(home->levelName, level->levelName);
    SetText(home->levelNameEn, level->levelNameEn);
  }
  SetText(home->levelNum, TwoDigits(index + 1));
  if (setCurrentLevel)
    home->currentLevel = index + 1;
  home->ShowPreview(index);
  Show(notif, home->creatGoalList());
}

void BtnLvl::DeActive() {
  Show(active, false);
  // The number of a locked button is hidden, so its colour is left alone.
  if (!locked_)
    SetColour(lvlText, c);
}

}  // namespace kestrel

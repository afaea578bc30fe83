/*
 * Fills the profile from the preferences and the session's Infos at each enabling, and carries the
 * player's changes back to them. An avatar choice is applied locally and then passed to the
 * backend. A name goes through SetPlayerName(), whose answer leads to StoreName() or
 * NameRefused(). While the name box is open the main menu's tutorial hints are held back, and the
 * open, close, enable and disable paths have to keep that hold matched to the box.
 */
#include "menus/ProfilePanel.h"

#include "menus/Avatar.h"
#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "menus/RankSystemPanel.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "state/GameServices.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using menu_ui::SetText;
using menu_ui::Show;
using platform::PlayerPrefs;

namespace {
// The name as the player's: stored, in the session's info and on the main menu.
void KeepName(const std::string& name) {
  // Infos and the main menu may each be absent; the preferences take the name in any case. The
  // menu is told last, as setPlayerName() is not passed the name.
  PlayerPrefs::SetString(PrefsKeys::playerName, name);
  if (Infos* infos = Infos::Instance())
    infos->playername = name;
  if (MainMenu* menu = MainMenu::instance())
    menu->setPlayerName();
}
}  // namespace

void ProfilePanel::Awake() {
  menu_ui::OnClick(changeNameBtn, this, [this] { OpenChangeNamePanel(); });
  // The box closes without waiting for the server's answer; NameRefused() brings it back if the
  // answer is no.
  menu_ui::OnClick(saveNameBtn, this, [this] {
    SetPlayerName();
    CloseChangeNamePanel();
  });
  menu_ui::OnClick(cancelNameBtn, this, [this] { CloseChangeNamePanel(); });
  if (platform::InputField* input = nameInput.Get()) {
    input->onSubmit.AddListener(this, [this](const std::string&) {
      SetPlayerName();
      CloseChangeNamePanel();
    });
  }
  for (size_t i = 0; i < avatarButtons.size(); ++i) {
    // The button's position in the list is the avatar's id, so the list must follow the order of
    // the sprites.
    const auto id = static_cast<int32_t>(i);
    menu_ui::OnClick(avatarButtons[i], this, [this, id] { ChooseAvatar(id); });
  }
}

void ProfilePanel::OnEnable() {
  // A profile left with the name box open comes back with it open. OnDisable() let the hints go,
  // so they are held again here.
  if (const platform::GameObject* box = changeNamePanel.Get();
      box != nullptr && box->activeSelf()) {
    if (MainMenu* menu = MainMenu::instance())
      menu->HoldTutorialHints(true);
  }
  const std::string name = PlayerPrefs::GetString(PrefsKeys::playerName);
  SetText(nameText, name);
  if (platform::InputField* input = nameInput.Get())
    input->SetText(name);
  // Clears a refusal left from an earlier visit.
  SetText(nameRefused, "");
  SetText(levelText, std::to_string(PlayerPrefs::GetInt(PrefsKeys::Level, 0)));
  // Without Infos the medal texts keep what they showed before.
  if (const Infos* infos = Infos::Instance()) {
    SetText(medal1, std::to_string(infos->medal1));
    SetText(medal2, std::to_string(infos->medal2));
    SetText(medal3, std::to_string(infos->medal3));
  }
  checkRank();
}

void ProfilePanel::checkRank() {
  const int32_t level = PlayerPrefs::GetInt(PrefsKeys::Level, 0);
  // The rank button needs at least 2 completed levels, the first rank-up threshold.
  menu_ui::SetInteractable(rankBtn, level > 1);
  // Level 5 gives index 2, the third entry, since index 0 stands for no rank yet.
  const auto index = static_cast<size_t>(RankSystemPanel::ProfileRankIndex(level));
  const MainMenu* menu = MainMenu::instance();
  std::string sprite, title;
  // The menu's list is used for badge and title together, or not at all. In the panel's own lists
  // each is looked up separately, and an index past the end leaves it empty.
  if (menu != nullptr && index < menu->rankSprite.size()) {
    sprite = menu->rankSprite[index].sprite;
    title = menu->rankSprite[index].name;
  } else {
    if (index < rankSprites.size())
      sprite = rankSprites[index];
    if (index < rankNames.size())
      title = rankNames[index];
  }
  if (platform::Image* image = rankImage.Get())
    image->sprite = sprite;
  SetText(rankTitle, title);
}

void ProfilePanel::ChooseAvatar(int32_t id) {
  const Avatar* own = avatar.Get();
  // The range comes from the small avatar's sprites; an id outside it, or a missing avatar,
  // changes nothing anywhere.
  if (id < 0 || own == nullptr || static_cast<size_t>(id) >= own->sprites.size())
    return;
  if (Avatar* a = avatar.Get())
    a->setAvatar(id);
  if (Avatar* a = bigAvatar.Get())
    a->setAvatar(id);
  // Infos and the preferences are set before the backend is called, because updateuserinfo() is
  // not passed the id.
  if (Infos* infos = Infos::Instance())
    infos->avatar = id;
  PlayerPrefs::SetInt(PrefsKeys::avatar, id);
  if (BackendClient* backend = GameServices::Current().backend)
    backend->updateuserinfo();
}

void ProfilePanel::SetPlayerName() {
  const platform::InputField* input = nameInput.Get();
  const std::string name = input != nullptr ? input->text() : std::string();
  SetText(nameRefused, "");
  BackendClient* backend = GameServices::Current().backend;
  if (backend == nullptr) {
    StoreName(name);
    return;
  }
  // The answer may come after the panel is destroyed, so the callback holds a handle and a copy of
  // the name instead of `this`.
  const platform::Handle<ProfilePanel> self(this);
  backend->SendPlayerName(name, [self, name](const NameAnswer& answer) {
    ProfilePanel* panel = self.Get();
    switch (answer.kind) {
      case NameAnswer::Kind::Accepted:
        // A live panel also updates its name label; without one the name is still kept for the
        // rest of the game.
        if (panel != nullptr)
          panel->StoreName(name);
        else
          KeepName(name);  // the server has it already
        break;
      case NameAnswer::Kind::Refused:
        // With the panel gone there is nothing to undo, because the name was never stored.
        if (panel != nullptr)
          panel->NameRefused(name);
        break;
      // The backend is looked up again when the answer arrives, since the one that was asked may
      // have been replaced or cleared meanwhile.
      case NameAnswer::Kind::NotSent:
        if (panel != nullptr)
          panel->StoreName(name);
        else
          KeepName(name);
        // Saves the progress with the new name; the next start sends it.
        if (BackendClient* later = GameServices::Current().backend)
          later->updateuserinfo();
        break;
    }
  });
}

void ProfilePanel::StoreName(const std::string& name) {
  KeepName(name);
  SetText(nameText, name);
}

void ProfilePanel::NameRefused(const std::string& name) {
  // The old name stays everywhere; the box comes back with what was typed, to be mended.
  OpenChangeNamePanel();
  if (platform::InputField* input = nameInput.Get())
    input->SetText(name);
  SetText(nameRefused, nameRefusedMessage);
}

void ProfilePanel::OpenChangeNamePanel() {
  Show(changeNamePanel, true);
  Show(mainPanel, false);
  // The menu's tutorial hints draw over every screen; over the name box they would hide its
  // Save and Cancel.
  if (MainMenu* menu = MainMenu::instance())
    menu->HoldTutorialHints(true);
}

void ProfilePanel::CloseChangeNamePanel() {
  Show(changeNamePanel, false);
  Show(mainPanel, true);
  if (MainMenu* menu = MainMenu::instance())
    menu->HoldTutorialHints(false);
}

void ProfilePanel::OnDisable() {
  // Leaving the profile with the name box open must not keep the hints away for good.
  const platform::GameObject* box = changeNamePanel.Get();
  // Reads the box's own flag, which stays set when only a parent is switched off. The box itself
  // is left open, and OnEnable() relies on that.
  if (box != nullptr && box->activeSelf()) {
    if (MainMenu* menu = MainMenu::instance())
      menu->HoldTutorialHints(false);
  }
}

}  // namespace kestrel

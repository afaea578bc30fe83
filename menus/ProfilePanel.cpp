#include "menus/ProfilePanel.h"

#include "menus/Avatar.h"
#include "menus/MainMenu.h"
#include "menus/MenuUi.h"
#include "menus/RankSystemPanel.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/GameServices.h"
#include "state/Infos.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using menu_ui::SetText;
using menu_ui::Show;
using platform::PlayerPrefs;

void ProfilePanel::Awake() {
  menu_ui::OnClick(changeNameBtn, this, [this] { OpenChangeNamePanel(); });
  menu_ui::OnClick(saveNameBtn, this, [this] {
    SetPlayerName();
    CloseChangeNamePanel();
  });
  menu_ui::OnClick(cancelNameBtn, this, [this] { CloseChangeNamePanel(); });
  for (size_t i = 0; i < avatarButtons.size(); ++i) {
    const auto id = static_cast<int32_t>(i);
    menu_ui::OnClick(avatarButtons[i], this, [this, id] { ChooseAvatar(id); });
  }
}

void ProfilePanel::OnEnable() {
  const std::string name = PlayerPrefs::GetString(PrefsKeys::playerName);
  SetText(nameText, name);
  SetText(nameInput, name);
  SetText(levelText, std::to_string(PlayerPrefs::GetInt(PrefsKeys::Level, 0)));
  if (const Infos* infos = Infos::Instance()) {
    SetText(medal1, std::to_string(infos->medal1));
    SetText(medal2, std::to_string(infos->medal2));
    SetText(medal3, std::to_string(infos->medal3));
  }
  checkRank();
}

void ProfilePanel::checkRank() {
  const int32_t level = PlayerPrefs::GetInt(PrefsKeys::Level, 0);
  menu_ui::SetInteractable(rankBtn, level > 1);
  const auto index = static_cast<size_t>(RankSystemPanel::ProfileRankIndex(level));
  const MainMenu* menu = MainMenu::instance();
  std::string sprite, title;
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
  if (id < 0 || own == nullptr || static_cast<size_t>(id) >= own->sprites.size())
    return;
  if (Avatar* a = avatar.Get())
    a->setAvatar(id);
  if (Avatar* a = bigAvatar.Get())
    a->setAvatar(id);
  if (Infos* infos = Infos::Instance())
    infos->avatar = id;
  PlayerPrefs::SetInt(PrefsKeys::avatar, id);
  if (BackendClient* backend = GameServices::Current().backend)
    backend->updateuserinfo();
}

void ProfilePanel::SetPlayerName() {
  const platform::Text* input = nameInput.Get();
  const std::string name = input != nullptr ? input->text() : std::string();
  PlayerPrefs::SetString(PrefsKeys::playerName, name);
  if (Infos* infos = Infos::Instance())
    infos->playername = name;
  SetText(nameText, name);
  if (MainMenu* menu = MainMenu::instance())
    menu->setPlayerName();
  if (BackendClient* backend = GameServices::Current().backend)
    backend->updateuserinfo();
}

void ProfilePanel::OpenChangeNamePanel() {
  Show(changeNamePanel, true);
  Show(mainPanel, false);
}

void ProfilePanel::CloseChangeNamePanel() {
  Show(changeNamePanel, false);
  Show(mainPanel, true);
}

}  // namespace kestrel

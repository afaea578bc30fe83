#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menus/MenuRecords.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Image;
class InputField;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

class Avatar;

// The player's profile: name, completed levels, medals and the rank badge with its title, the
// name change and the avatar choice. Filled every time it is shown.
//
// A new name typed into `nameInput` is saved with the save button or Enter. Online, the server
// has the last word: the name is stored only once it accepts it; a refusal reopens the name
// box with the typed name and `nameRefusedMessage` in `nameRefused`, and the old name stays.
// Offline (or when the request does not get through) the name is stored at once and the next
// start sends it.
class ProfilePanel : public platform::Component {
 public:
  platform::Handle<platform::Text> nameText, levelText, medal1, medal2, medal3;
  platform::Handle<platform::InputField> nameInput;
  platform::Handle<platform::Text> nameRefused;
  std::string nameRefusedMessage;
  platform::Handle<platform::GameObject> rankBtn;
  platform::Handle<platform::Image> rankImage;
  platform::Handle<platform::Text> rankTitle;
  platform::Handle<Avatar> avatar, bigAvatar;
  platform::Handle<platform::GameObject> mainPanel, changeNamePanel;
  platform::Handle<platform::GameObject> changeNameBtn, saveNameBtn, cancelNameBtn;
  std::vector<platform::Handle<platform::GameObject>> avatarButtons;
  // The eight badges by profile rank, unless the main menu has its own list of eight.
  std::vector<std::string> rankSprites;
  std::vector<std::string> rankNames;

  void checkRank();
  void ChooseAvatar(int32_t id);
  void SetPlayerName();
  void OpenChangeNamePanel();
  void CloseChangeNamePanel();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StoreName(const std::string& name);
  void NameRefused(const std::string& name);
};

}  // namespace kestrel

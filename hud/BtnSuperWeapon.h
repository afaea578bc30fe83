#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Image;
}

namespace kestrel {

// A reinforcement or super-weapon button of the combat HUD: shows the card's in-game icon and
// fires the card once.
class BtnSuperWeapon : public platform::Component {
 public:
  platform::Handle<platform::Image> icon;
  std::string Id;

  // A card the player does not own (a lost cards file) keeps the template's icon.
  void setinfo(std::string_view id);
  // The press: spends the button unless the ability could not run at all.
  void btnFun();
  bool spent() const { return spent_; }

  void Awake() override;

 private:
  bool spent_ = false;
};

}  // namespace kestrel

#pragma once

#include <string>

#include "cards/RuntimeCard.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Image;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

// One tile of a card screen's strip: an owned card (tapping it opens the detail sheet to equip
// it) or a disabled placeholder for a card not yet found.
class BtnCard : public platform::Component {
 public:
  template <class T>
  using H = platform::Handle<T>;
  using GO = platform::GameObject;

  H<platform::Image> frameCategory, topLevelBack;
  H<GO> deAvtive, active;
  std::string id;
  H<platform::Text> lvl, tittleFA, tittleEN, categoryFA, categoryEN;
  H<platform::Image> sprite;
  bool upgrade = true;

  void SetInfo(const RuntimeCard& card, bool upgrade_);
  void SetDeactive();
  void BtnClicked();

  void Awake() override;
};

}  // namespace kestrel

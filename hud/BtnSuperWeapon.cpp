/*
 * Ties a HUD button to one card and lets it fire successfully once. Awake connects the click to
 * btnFun, and setinfo must supply the Id that btnFun later hands to the SuperWeaponsList. A
 * successful use sets spent_, after which further presses return at once.
 */
#include "hud/BtnSuperWeapon.h"

#include "cards/PlayerCardManager.h"
#include "effects/AnimationController.h"
#include "hud/SuperWeaponsList.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace kestrel {

void BtnSuperWeapon::Awake() {
  if (platform::Button* button = GetComponent<platform::Button>())
    button->onClick.AddListener(this, [this] { btnFun(); });
}

void BtnSuperWeapon::setinfo(std::string_view id) {
  // The id is stored before the card lookup, so a press still has it when no icon can be found.
  Id = std::string(id);
  const PlayerCardManager* cards = PlayerCardManager::Instance();
  if (cards == nullptr)
    return;
  if (std::optional<RuntimeCard> card = cards->GetOwnedCardById(id)) {
    if (platform::Image* image = icon.Get(); image != nullptr && !card->card().inGameIcon.empty())
      image->sprite = card->card().inGameIcon;
  }
}

void BtnSuperWeapon::btnFun() {
  if (spent_)
    return;
  SuperWeaponsList* list = SuperWeaponsList::instance();
  if (list == nullptr)
    return;
  platform::Button* button = GetComponent<platform::Button>();
  // The button is locked before the card is used and released only if the use fails.
  if (button != nullptr)
    button->SetInteractable(false);
  if (!list->use(Id)) {
    if (button != nullptr)
      button->SetInteractable(true);
    return;
  }
  spent_ = true;
  // A spent strike no longer asks for a press: its ready pulse stops at rest size.
  if (AnimationController* pulse = GetComponent<AnimationController>()) {
    pulse->StopAnimation();
    transform().SetLocalScale(glm::vec3(1.0f));
  }
  if (platform::Image* own = GetComponent<platform::Image>())
    own->SetColor(platform::Color{0, 0, 0, 0});
}

}  // namespace kestrel

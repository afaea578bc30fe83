#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"

namespace kestrel {

// One button on the combat HUD for each equipped reinforcement and super-weapon card, in slot
// order (reinforcement 1, super weapon 1, reinforcement 2, ...). Each button fires its card's
// ability once per level.
class SuperWeaponsList : public platform::Component {
 public:
  static SuperWeaponsList* instance();

  platform::Handle<platform::GameObject> list;
  platform::TemplateRef weapon;

  // The card ids of the buttons, in order, as read from the slots.
  static std::vector<std::string> EquippedInOrder();

  // The name of the helicopter card's button, for a key binding.
  static constexpr std::string_view kSupportHelicopterButton = "SupportHelicopterButton";
  static bool IsHelicopterCard(std::string_view id);

  // Runs the card's ability. False when the press must not spend the button: the weapon it
  // needs could not be launched, or the card has no value to fire with.
  bool use(std::string_view id);
  bool TryInvoke(std::string_view methodName);

  void RE01();
  void RE02();
  void RE05();
  // The support helicopter: value1 is its damage per shot, value2 how long it fights.
  void RE07();
  void RE11();
  void SU02();
  void SU03();
  void SU05();
  void SU13();
  void SU14();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Heal(std::string_view id);
  void Launched(std::string_view id, const platform::GameObject* made);
  bool keep_ = false;
};

}  // namespace kestrel

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class AudioSource;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

class UpgradeManager;

// The gun tab: the three guns with level, damage, ammunition and next price, their upgrades
// for cash, and the unlocks of the medium gun (1000 cash) and the large gun (10000 cash). The
// small gun's first upgrades complete the menu tutorial's step T04. One per menu scene.
//
// A refused click (too little cash, a locked gun, a gun at its maximum) marks the button's
// UpgradeManager so that the click plays no effect.
class UpgradeGunItems : public platform::Component {
 public:
  template <class T>
  using H = platform::Handle<T>;
  using GO = platform::GameObject;

  static constexpr int32_t kRocketUnlockCash = 1000;
  static constexpr int32_t kMissileUnlockCash = 10000;
  static constexpr float kSlideSeconds = 0.3f;
  static constexpr float kSlideStagger = 0.08f;
  static constexpr float kSlideFromY = 1500.0f;

  static UpgradeGunItems* instance();

  H<GO> rocketLock, missileLock;
  H<platform::Text> smallGunNum, smallGunDamage, SmallGunPrice, smallGunLevel;
  H<GO> smallGunAdd;
  H<platform::Text> mediumGunNum, mediumGunDamage, mediumGunPrice, mediumGunLevel;
  H<GO> mediumGunAdd;
  H<platform::Text> largeGunNum, largeGunDamage, largeGunPrice, largeGunLevel;
  H<GO> largeGunAdd;
  H<platform::Text> card1UnlockLevelS, card2UnlockLevelS, card3UnlockLevelS;
  H<platform::Text> card1UnlockLevelM, card2UnlockLevelM, card3UnlockLevelM;
  H<platform::Text> card1UnlockLevelL, card2UnlockLevelL, card3UnlockLevelL;
  std::vector<H<GO>> upgradeGunBtns;  // 0 small, 1 medium, 2 large
  H<platform::AudioSource> Sfx;
  // The unlock buttons on the two covers.
  H<GO> unlockRocketBtn, unlockMissileBtn;
  std::string tutorial04Token = "tfour";

  void SetInfo();
  void upgradeSmallGun();
  void upgradeMediumGun();
  void upgradeLargeGun();
  void unlockRocket();
  void unlockMissile();

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  enum class Gun { Small = 0, Medium = 1, Large = 2 };
  void Upgrade(Gun gun);
  void Unlock(Gun gun);
  // Marks the click on this gun's button as refused, so its effect stays still.
  void Refuse(Gun gun);
  void ShowAmmoAdd();
  void SlideButtonsIn();
  void CompleteTutorialStep();
  H<GO> Button(Gun gun) const;

  bool installed_ = false;
};

}  // namespace kestrel

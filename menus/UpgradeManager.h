#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/base/Easing.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {
class Image;
class ParticleEffect;
class RectTransform;
class ScreenEffect;
}  // namespace kestrel::platform

namespace kestrel {

// The effect of one gun's upgrade button: a shake of the button's frame, a flash, the arrow
// particles, a shine and two rising edge lights. It answers the same click as the upgrade
// screen, after it, and stays still for a click the screen refused (`dontUpgradeBool`).
class UpgradeManager : public platform::Component {
 public:
  template <class T>
  using H = platform::Handle<T>;
  using GO = platform::GameObject;

  H<GO> upgradeButton;
  std::vector<H<platform::RectTransform>> edgeLights;
  H<platform::ParticleEffect> arrowUpgrade;
  H<platform::Image> shader;
  H<platform::ScreenEffect> advancedUIShineController;
  platform::Ease easeAnimation = platform::Ease::OutQuad;
  bool dontUpgradeBool = false;
  glm::vec2 upgradeButtonPos{0, 0};
  H<platform::RectTransform> buttonRectTransfom;

  // How many times the effect has played (a refused click does not count).
  int playCount() const { return playCount_; }

  void Upgrade();

  void Start() override;

 private:
  int playCount_ = 0;
};

}  // namespace kestrel

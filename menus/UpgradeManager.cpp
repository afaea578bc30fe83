/*
 * Plays the effect that follows a click on a gun's upgrade button. Start hooks Upgrade to the
 * click; Upgrade first spends the `dontUpgradeBool` mark, then restarts the frame's shake, the
 * flash, the particles, the shine and the edge lights. Each part is optional and left out when its
 * handle is empty. The tween callbacks hold handles and look the object up again on each call, as
 * it may be gone before the tween ends.
 */
#include "menus/UpgradeManager.h"

#include <cmath>

#include "menus/MenuUi.h"
#include "platform/base/Random.h"
#include "platform/present/ParticleEffect.h"
#include "platform/present/ScreenEffect.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace kestrel {

using platform::Ease;
using platform::Handle;
using platform::RectTransform;

namespace {

constexpr float kShakeSeconds = 0.5f;
constexpr float kShakeStrength = 6.0f;
constexpr int kShakeVibrato = 10;
constexpr float kFlashAlpha = 0.3f;
constexpr float kFlashSeconds = 0.5f;
constexpr float kLightScaleSeconds = 0.4f;
constexpr float kLightRiseSeconds = 0.8f;
constexpr float kLightTopY = 300.0f;
// Two start points, so Upgrade moves at most two edge lights, however many are assigned.
const glm::vec2 kLightStarts[] = {{220.0f, -326.0f}, {-220.0f, -326.0f}};

// A fading shake of a rectangle's anchored position: jolts about `kShakeVibrato` times over
// the run, each turned away from the last, back at `rest` when it ends (or is cut short).
void Shake(RectTransform& rect, glm::vec2 rest) {
  const Handle<RectTransform> target(&rect);
  auto jolt = std::make_shared<glm::vec2>(0.0f);
  auto lastStep = std::make_shared<int>(-1);
  platform::FloatValue(
      0.0f, 1.0f, kShakeSeconds,
      [target, rest, jolt, lastStep](float t) {
        RectTransform* r = target.Get();
        if (r == nullptr)
          return;
        // `t` is the eased progress, and OutQuad runs fastest at first, so the jolts crowd into
        // the start of the run. A step is a tenth of `t`: 0.37 gives step 3.
        const int step = static_cast<int>(t * kShakeVibrato);
        if (step != *lastStep) {
          *lastStep = step;
          // Roughly opposite the previous jolt, within 90 degrees either way.
          const float previous = std::atan2(jolt->y, jolt->x);
          const float turn = platform::Random::Shared().Range(-1.5707964f, 1.5707964f);
          const float angle = previous + 3.1415927f + turn;
          *jolt = glm::vec2(std::cos(angle), std::sin(angle));
        }
        // The jolt's length shrinks with `t`: 6 units at 0, 3 at 0.5, none at 1.
        r->anchoredPosition = rest + *jolt * (kShakeStrength * (1.0f - t));
      },
      rect.gameObject().id())
      .SetEase(Ease::OutQuad)
      .OnKill([target, rest] {
        if (RectTransform* r = target.Get())
          r->anchoredPosition = rest;
      });
}

}  // namespace

void UpgradeManager::Start() {
  if (upgradeButton.IsGone())
    upgradeButton = Handle<GO>(&gameObject());
  menu_ui::OnClick(upgradeButton, this, [this] { Upgrade(); });
}

void UpgradeManager::Upgrade() {
  // The mark holds for one click: it is cleared here, so the next click plays again unless it is
  // refused anew.
  if (dontUpgradeBool) {
    dontUpgradeBool = false;
    return;
  }
  ++playCount_;
  if (RectTransform* frame = buttonRectTransfom.Get()) {
    // The old shake has to end before the new one starts: both write the same position, and the
    // old one's OnKill would put the frame back at rest in the middle of the new run.
    platform::KillTweens(frame->gameObject(), true);
    Shake(*frame, upgradeButtonPos);
  }
  if (platform::Image* flash = shader.Get()) {
    const Handle<platform::Image> image(flash);
    platform::FadeTo(
        flash->id(), [image] { return image ? image->color.a : 0.0f; },
        [image](float a) {
          if (platform::Image* i = image.Get())
            i->SetAlpha(a);
        },
        kFlashAlpha, kFlashSeconds)
        .SetEase(Ease::InOutBack)
        .OnComplete([image] {
          // The fade ends at alpha 0.3, so without this the flash would stay on the screen.
          if (platform::Image* i = image.Get())
            i->SetAlpha(0.0f);
        });
  }
  if (platform::ParticleEffect* arrows = arrowUpgrade.Get())
    arrows->Play();
  if (platform::ScreenEffect* shine = advancedUIShineController.Get())
    shine->Play();
  for (size_t i = 0; i < edgeLights.size() && i < std::size(kLightStarts); ++i) {
    RectTransform* light = edgeLights[i].Get();
    if (light == nullptr)
      continue;
    platform::KillTweens(light->gameObject());
    light->anchoredPosition = kLightStarts[i];
    // Two yoyo loops go out and back in 2 x 0.4 = 0.8 seconds, as long as the rise below.
    platform::ScaleTo(light->transform(), glm::vec3(0.6f, 0.65f, 1.0f), kLightScaleSeconds)
        .SetLoops(2, platform::LoopType::Yoyo)
        .SetEase(easeAnimation);
    const Handle<RectTransform> h(light);
    platform::FloatTo(
        light->gameObject().id(), [h] { return h ? h->anchoredPosition.y : 0.0f; },
        [h](float y) {
          if (RectTransform* r = h.Get())
            r->anchoredPosition.y = y;
        },
        kLightTopY, kLightRiseSeconds)
        .SetEase(easeAnimation);
  }
}

}  // namespace kestrel

#include "effects/EffectsComponents.h"

#include <string>
#include <utility>
#include <vector>

#include "effects/AdaptiveRenderScale.h"
#include "effects/AnimationController.h"
#include "effects/QualitySettingControl.h"
#include "platform/core/ComponentRegistry.h"

namespace kestrel {

namespace {

std::vector<std::pair<std::string, platform::Ease>> EaseNames() {
  std::vector<std::pair<std::string, platform::Ease>> names;
  for (int i = 0; i <= static_cast<int>(platform::Ease::InOutBounce); ++i) {
    const auto ease = static_cast<platform::Ease>(i);
    names.emplace_back(std::string(platform::EaseName(ease)), ease);
  }
  return names;
}

const std::vector<std::pair<std::string, platform::LoopType>> kLoopTypes = {
    {"Restart", platform::LoopType::Restart}, {"Yoyo", platform::LoopType::Yoyo}};

}  // namespace

void RegisterEffectsComponents() {
  auto& registry = platform::ComponentRegistry::Instance();
  const auto eases = EaseNames();
#define ANIM_FIELD(name) .Field(#name, &AnimationController::name)
  registry.Register<AnimationController>("AnimationController")
      .Enum("mode", &AnimationController::mode,
            {{"Single", AnimationMode::Single}, {"Combined", AnimationMode::Combined}})
      .Enum("animationType", &AnimationController::animationType,
            {{"None", AnimationType::None},
             {"Scale", AnimationType::Scale},
             {"Fade", AnimationType::Fade},
             {"Move", AnimationType::Move},
             {"Rotate", AnimationType::Rotate},
             {"Punch", AnimationType::Punch},
             {"Shake", AnimationType::Shake},
             {"Color", AnimationType::Color}})
      .Enum("scaleEase", &AnimationController::scaleEase, eases)
      .Enum("scaleLoopType", &AnimationController::scaleLoopType, kLoopTypes)
      .Enum("fadeEase", &AnimationController::fadeEase, eases)
      .Enum("moveEase", &AnimationController::moveEase, eases)
      .Enum("rotateEase", &AnimationController::rotateEase, eases)
      .Enum("rotateMode", &AnimationController::rotateMode,
            {{"Fast", platform::RotateMode::Fast},
             {"FastBeyond360", platform::RotateMode::FastBeyond360}})
      .Enum("colorEase", &AnimationController::colorEase, eases)
      // clang-format off
      ANIM_FIELD(playOnStart) ANIM_FIELD(playOnEnable) ANIM_FIELD(singleAnimationDelay)
      ANIM_FIELD(targetScale) ANIM_FIELD(scaleDuration) ANIM_FIELD(scaleLoops)
      ANIM_FIELD(targetAlpha) ANIM_FIELD(fadeDuration)
      ANIM_FIELD(targetPosition) ANIM_FIELD(moveDuration) ANIM_FIELD(relativePosition)
      ANIM_FIELD(targetRotation) ANIM_FIELD(rotateDuration)
      ANIM_FIELD(punchStrength) ANIM_FIELD(punchDuration) ANIM_FIELD(punchVibrato)
      ANIM_FIELD(punchElasticity)
      ANIM_FIELD(shakeStrength) ANIM_FIELD(shakeDuration) ANIM_FIELD(shakeVibrato)
      ANIM_FIELD(targetColor) ANIM_FIELD(colorDuration);
  // clang-format on
#undef ANIM_FIELD
  registry.Register<AdaptiveRenderScale>("AdaptiveRenderScale")
      .Field("lowActiveObj", &AdaptiveRenderScale::lowActiveObj)
      .Field("mediumActiveObj", &AdaptiveRenderScale::mediumActiveObj)
      .Field("highActiveObj", &AdaptiveRenderScale::highActiveObj)
      .Field("reapplyOnStart", &AdaptiveRenderScale::reapplyOnStart);
  registry.Register<QualitySettingControl>("QualitySettingControl")
      .Field("quality", &QualitySettingControl::quality)
      .Field("buttons", &QualitySettingControl::buttons)
      .Field("marks", &QualitySettingControl::marks)
      .Field("settingsPanelPath", &QualitySettingControl::settingsPanelPath);
}

}  // namespace kestrel

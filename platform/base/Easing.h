#pragma once

#include <optional>
#include <string_view>

namespace kestrel::platform {

// The standard easing curves (Penner's set).
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr float kDefaultElasticPeriod = 0.3f;

// The eased fraction for t in [0, 1] (t is clamped). Every curve gives 0 at t = 0 and 1 at
// t = 1. `overshoot` is how far the Back curves pull past their ends and, for the Elastic
// curves, the amplitude of the swing (values below 1 count as 1); `period` is the Elastic
// curves' period as a fraction of the whole (0 or less means the default 0.3).
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot,
                float period = kDefaultElasticPeriod);

// "OutBack" -> Ease::OutBack; letter case is ignored. nullopt for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace kestrel::platform

/*
 * Turns a progress fraction into an eased fraction and converts curves to and from their names.
 * EaseValue settles both ends before its switch, so the formulas only see t strictly between 0 and
 * 1. The bounce and elastic curves go through small helpers, while the rest are computed in place.
 * ParseEase and EaseName both treat the numeric value of Ease as an index into one name table.
 * Nothing is stored between calls, so they may come in any order.
 */
#include "platform/base/Easing.h"

#include <array>
#include <cmath>

namespace kestrel::platform {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr float kHalfPi = 0.5f * kPi;

// Four parabolas of the same steepness, each shifted to its own low point. Because n equals d
// squared, neighbouring pieces meet at exactly 1: at t = 2/d the second gives 0.25 + 0.75 and the
// third 0.0625 + 0.9375. For t = 0.5 the second piece applies and gives about 0.0156 + 0.75 =
// 0.7656.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d)
    return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float InBounce(float t) {
  return 1.0f - OutBounce(1.0f - t);
}

// Phase is in the same unit as period. It is chosen so that the sine at the wave's start is
// -1/amplitude, which makes the swing meet the curve's end exactly.
struct ElasticShape {
  float amplitude;
  float period;
  float phase;
};

// A period that is zero, negative or NaN becomes the default, so callers can divide by it. For
// amplitude 1 the asin branch would also give a quarter period; below 1 its argument would leave
// asin's domain.
ElasticShape Elastic(float overshoot, float period) {
  ElasticShape shape{overshoot, period > 0.0f ? period : kDefaultElasticPeriod, 0};
  if (shape.amplitude < 1.0f) {
    shape.amplitude = 1.0f;
    shape.phase = shape.period / 4.0f;
  } else {
    shape.phase = shape.period / kTwoPi * std::asin(1.0f / shape.amplitude);
  }
  return shape;
}

float Pow2(float exponent) {
  return std::pow(2.0f, exponent);
}

// Must stay in the order of Ease, since positions are cast to and from the enum.
constexpr std::array<std::string_view, 31> kNames = {
    "Linear",    "InSine",     "OutSine",    "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
    "InCubic",   "OutCubic",   "InOutCubic", "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
    "OutQuint",  "InOutQuint", "InExpo",     "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
    "InOutCirc", "InBack",     "OutBack",    "InOutBack", "InElastic", "OutElastic", "InOutElastic",
    "InBounce",  "OutBounce",  "InOutBounce"};

}  // namespace

float EaseValue(Ease ease, float t, float overshoot, float period) {
  if (!(t > 0.0f))
    return 0.0f;  // also NaN
  // Returned directly because some formulas miss the end: OutExpo would give 1 - 2^-10, about
  // 0.999.
  if (t >= 1.0f)
    return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // The first half is the In curve at double speed and half height; the second is its mirror
      // image. At t = 0.75 the base is 0.5, giving 1 - 0.25 / 2 = 0.875.
      return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      const float u = t - 1.0f;
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart:
      return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      const float u = t - 1.0f;
      return u * u * u * u * u + 1.0f;
    }
    case Ease::InOutQuint:
      return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
    case Ease::InExpo:
      return Pow2(10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return 1.0f - Pow2(-10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? Pow2(20.0f * t - 10.0f) / 2.0f : (2.0f - Pow2(-20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: {
      const float u = t - 1.0f;
      return std::sqrt(1.0f - u * u);
    }
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                      : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
    case Ease::InBack:
      // Negative until t reaches overshoot / (overshoot + 1), about 0.63 with the default, which
      // is the pull backwards.
      return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
    }
    case Ease::InOutBack: {
      // Both halves must use the same s. At t = 0.5 it cancels out and each gives 0.5, so the
      // curve has no jump.
      const float s = overshoot * 1.525f;
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return u * u * ((s + 1.0f) * u - s) / 2.0f;
      }
      const float u = 2.0f * t - 2.0f;
      return (u * u * ((s + 1.0f) * u + s) + 2.0f) / 2.0f;
    }
    case Ease::InElastic: {
      const ElasticShape e = Elastic(overshoot, period);
      const float u = t - 1.0f;
      return -(e.amplitude * Pow2(10.0f * u) * std::sin((u - e.phase) * kTwoPi / e.period));
    }
    case Ease::OutElastic: {
      const ElasticShape e = Elastic(overshoot, period);
      return e.amplitude * Pow2(-10.0f * t) * std::sin((t - e.phase) * kTwoPi / e.period) + 1.0f;
    }
    case Ease::InOutElastic: {
      const ElasticShape e = Elastic(overshoot, period);
      // Runs from -1 to 1, so the swing grows up to the middle and fades after it. At u = 0 both
      // branches give 0.5.
      const float u = 2.0f * t - 1.0f;
      const float wave = std::sin((u - e.phase) * kTwoPi / e.period);
      if (u < 0.0f)
        return -0.5f * e.amplitude * Pow2(10.0f * u) * wave;
      return 0.5f * e.amplitude * Pow2(-10.0f * u) * wave + 1.0f;
    }
    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? InBounce(2.0f * t) * 0.5f : OutBounce(2.0f * t - 1.0f) * 0.5f + 0.5f;
  }
  // Reached only by a value outside the enumerators, which then behaves as Linear, as it does in
  // EaseName.
  return t;
}

std::optional<Ease> ParseEase(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    const std::string_view candidate = kNames[i];
    if (candidate.size() != name.size())
      continue;
    bool same = true;
    for (size_t c = 0; c < name.size() && same; ++c) {
      // Folds ASCII letters only, independent of the locale. Blanks are not trimmed, so a padded
      // name is unknown.
      const auto lower = [](char ch) {
        return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
      };
      same = lower(candidate[c]) == lower(name[c]);
    }
    if (same)
      return static_cast<Ease>(i);
  }
  return std::nullopt;
}

std::string_view EaseName(Ease ease) {
  // A negative value becomes a huge size_t, so the single comparison below covers both ends of the
  // table.
  const auto index = static_cast<size_t>(ease);
  return index < kNames.size() ? kNames[index] : std::string_view("Linear");
}

}  // namespace kestrel::platform

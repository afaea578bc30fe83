/*
 * Tells the component registry which fields templates may set on the presentation components, and
 * how to read the nested presets of combined animations. A table built once lists the members of
 * every preset record, each with a function that checks a JSON value and one that stores it. The
 * `animations` binding walks that table twice: its check reports the first problem with its place
 * in the JSON, and its apply stores the values. Apply reports nothing and skips names it does not
 * know, so it depends on check having accepted the same JSON first.
 */
#include "effects/EffectsComponents.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "effects/AdaptiveRenderScale.h"
#include "effects/AnimationController.h"
#include "effects/QualitySettingControl.h"
#include "platform/core/ComponentRegistry.h"

namespace kestrel {

namespace {

// Counts through the enum from 0 to InOutBounce, so the values must be contiguous and InOutBounce
// must stay last. An ease placed after it could not be named in a template.
std::vector<std::pair<std::string, platform::Ease>> EaseNames() {
  std::vector<std::pair<std::string, platform::Ease>> names;
  for (int i = 0; i <= static_cast<int>(platform::Ease::InOutBounce); ++i) {
    const auto ease = static_cast<platform::Ease>(i);
    names.emplace_back(std::string(platform::EaseName(ease)), ease);
  }
  return names;
}

// This table and the next are built during static initialisation. Registration must therefore not
// be called from a static initialiser in another source file, which may run before them.
const std::vector<std::pair<std::string, platform::LoopType>> kLoopTypes = {
    {"Restart", platform::LoopType::Restart}, {"Yoyo", platform::LoopType::Yoyo}};

// A new type has to be added here and also to the error text in AnimationsField, which spells the
// names out by hand.
const std::vector<std::pair<std::string, AnimationType>> kAnimationTypes = {
    {"None", AnimationType::None},     {"Scale", AnimationType::Scale},
    {"Fade", AnimationType::Fade},     {"Move", AnimationType::Move},
    {"Rotate", AnimationType::Rotate}, {"Punch", AnimationType::Punch},
    {"Shake", AnimationType::Shake},   {"Color", AnimationType::Color}};

using platform::Json;

// One member of a preset's kind record: how to check it and how to store it.
struct RecordField {
  // The exact JSON key, including case: "InitialScale" begins with a capital but "initialRotation"
  // does not.
  std::string name;
  // Returns an empty string when the value is acceptable, otherwise the text of the problem.
  std::function<std::string(const Json&)> check;
  std::function<void(AnimationData&, const Json&, const platform::InstantiationContext&)> apply;
};

// Builds a field from two member pointers: `record` picks the kind's struct within AnimationData
// and `member` the value within that struct. R and V are deduced from them, so the codec that
// checks and the one that reads always match the member's type.
template <class R, class V>
RecordField Value(std::string name, R AnimationData::*record, V R::*member) {
  RecordField f;
  f.name = std::move(name);
  f.check = [](const Json& j) { return platform::FieldCodec<V>::Check(j); };
  f.apply = [record, member](AnimationData& d, const Json& j,
                             const platform::InstantiationContext& ctx) {
    (d.*record).*member = platform::FieldCodec<V>::Read(j, ctx);
  };
  return f;
}

// The counterpart of Value for enums, which templates write by name. The names are taken by value
// and copied into both lambdas, because the fields stay in a static table long after the caller's
// local lists are gone.
template <class R, class E>
RecordField Named(std::string name, R AnimationData::*record, E R::*member,
                  std::vector<std::pair<std::string, E>> names) {
  RecordField f;
  f.name = std::move(name);
  f.check = [names](const Json& j) -> std::string {
    for (const auto& [n, v] : names) {
      // A JSON value that is not a string equals none of the names, so it too ends in the error
      // text below.
      if (j == n)
        return "";
    }
    std::string all;
    // The separator is left out while the text is still empty, so the loop types give "expected
    // one of Restart, Yoyo".
    for (const auto& [n, v] : names) all += (all.empty() ? "" : ", ") + n;
    return "expected one of " + all;
  };
  f.apply = [record, member, names](AnimationData& d, const Json& j,
                                    const platform::InstantiationContext&) {
    // A name that matches nothing leaves the member at its default.
    for (const auto& [n, v] : names) {
      if (j == n)
        (d.*record).*member = v;
    }
  };
  return f;
}

// The outer keys are the record names used in templates. Every call returns the same map, which is
// what lets callers compare a find result from one call with end() from another.
const std::map<std::string, std::vector<RecordField>>& RecordFields() {
  static const std::map<std::string, std::vector<RecordField>> fields = [] {
    const auto eases = EaseNames();
    const std::vector<std::pair<std::string, platform::RotateMode>> modes = {
        {"Fast", platform::RotateMode::Fast},
        {"FastBeyond360", platform::RotateMode::FastBeyond360}};
    // A member added to one of the record structs must be listed here as well, otherwise check
    // rejects it as unknown and templates cannot set it.
    std::map<std::string, std::vector<RecordField>> m;
    using D = AnimationData;
    m["scale"] = {Value("InitialScale", &D::scale, &ScaleAnimationData::InitialScale),
                  Value("targetScale", &D::scale, &ScaleAnimationData::targetScale),
                  Value("duration", &D::scale, &ScaleAnimationData::duration),
                  Named("easeType", &D::scale, &ScaleAnimationData::easeType, eases),
                  Value("loops", &D::scale, &ScaleAnimationData::loops),
                  Named("loopType", &D::scale, &ScaleAnimationData::loopType, kLoopTypes)};
    m["fade"] = {Value("targetAlpha", &D::fade, &FadeAnimationData::targetAlpha),
                 Value("duration", &D::fade, &FadeAnimationData::duration),
                 Named("easeType", &D::fade, &FadeAnimationData::easeType, eases)};
    m["move"] = {Value("targetPosition", &D::move, &MoveAnimationData::targetPosition),
                 Value("duration", &D::move, &MoveAnimationData::duration),
                 Named("easeType", &D::move, &MoveAnimationData::easeType, eases),
                 Value("relativePosition", &D::move, &MoveAnimationData::relativePosition)};
    m["rotate"] = {Value("initialRotation", &D::rotate, &RotateAnimationData::initialRotation),
                   Value("targetRotation", &D::rotate, &RotateAnimationData::targetRotation),
                   Value("duration", &D::rotate, &RotateAnimationData::duration),
                   Named("easeType", &D::rotate, &RotateAnimationData::easeType, eases),
                   Named("rotateMode", &D::rotate, &RotateAnimationData::rotateMode, modes)};
    m["punch"] = {Value("strength", &D::punch, &PunchAnimationData::strength),
                  Value("duration", &D::punch, &PunchAnimationData::duration),
                  Value("vibrato", &D::punch, &PunchAnimationData::vibrato),
                  Value("elasticity", &D::punch, &PunchAnimationData::elasticity)};
    m["shake"] = {Value("strength", &D::shake, &ShakeAnimationData::strength),
                  Value("duration", &D::shake, &ShakeAnimationData::duration),
                  Value("vibrato", &D::shake, &ShakeAnimationData::vibrato)};
    m["color"] = {Value("targetColor", &D::color, &ColorAnimationData::targetColor),
                  Value("duration", &D::color, &ColorAnimationData::duration),
                  Named("easeType", &D::color, &ColorAnimationData::easeType, eases)};
    return m;
  }();
  return fields;
}

// Combined mode's presets: [{"animationType": "Scale", "delay": 0.2,
//                            "scale": {"InitialScale": [0, 0, 0], "duration": 0.4}}, ...]
platform::FieldBinding AnimationsField() {
  platform::FieldBinding b;
  b.name = "animations";
  b.typeName = "list of {animationType, delay, scale, fade, move, rotate, punch, shake, color}";
  // Stops at the first problem and returns its path, as in "[1].scale.loopType: expected one of
  // Restart, Yoyo" for the second preset. An empty list passes, and so does an empty object, which
  // yields a preset made of defaults.
  b.check = [](const Json& j) -> std::string {
    if (!j.is_array())
      return "expected a list of presets";
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string at = "[" + std::to_string(i) + "]";
      if (!j[i].is_object())
        return at + ": expected an object";
      for (auto it = j[i].begin(); it != j[i].end(); ++it) {
        const std::string& key = it.key();
        // The two plain members are handled before the table lookup. Without their `continue` they
        // would fall through to it and be reported as unknown.
        if (key == "animationType") {
          bool known = false;
          for (const auto& [n, v] : kAnimationTypes) known = known || it.value() == n;
          if (!known)
            return at +
                   ".animationType: expected None, Scale, Fade, Move, Rotate, Punch, "
                   "Shake or Color";
          continue;
        }
        if (key == "delay") {
          if (std::string p = platform::CheckFloat(it.value()); !p.empty())
            return at + ".delay: " + p;
          continue;
        }
        auto record = RecordFields().find(key);
        if (record == RecordFields().end())
          return at + ": unknown member \"" + key + "\"";
        if (!it.value().is_object())
          return at + "." + key + ": expected an object";
        for (auto m = it.value().begin(); m != it.value().end(); ++m) {
          // Here the JSON members are walked and looked up in the table, so a misspelt key is
          // found. Apply goes the other way round and would pass over it silently.
          auto f = std::find_if(record->second.begin(), record->second.end(),
                                [&](const RecordField& r) { return r.name == m.key(); });
          if (f == record->second.end())
            return at + "." + key + ": unknown member \"" + m.key() + "\"";
          if (std::string p = f->check(m.value()); !p.empty())
            return at + "." + key + "." + m.key() + ": " + p;
        }
      }
    }
    return "";
  };
  b.apply = [](platform::Component& c, const Json& j, const platform::InstantiationContext& ctx) {
    // The cast is unchecked, so this binding may only be registered for AnimationController, as
    // RegisterEffectsComponents does.
    auto& controller = static_cast<AnimationController&>(c);
    controller.animations.clear();
    for (const Json& preset : j) {
      // The reference is valid until the list grows again, which is not before the next preset, so
      // it must not be kept beyond this iteration.
      AnimationData& data = controller.animations.emplace_back();
      for (auto it = preset.begin(); it != preset.end(); ++it) {
        if (it.key() == "animationType") {
          for (const auto& [n, v] : kAnimationTypes) {
            if (it.value() == n)
              data.animationType = v;
          }
        } else if (it.key() == "delay") {
          data.delay = it.value().get<float>();
        } else if (auto record = RecordFields().find(it.key()); record != RecordFields().end()) {
          // Members missing from the JSON are not touched. A preset with "scale": {"duration":
          // 0.4} gets that duration and keeps the target of 2, 2, 2 and the OutBack ease from the
          // struct.
          for (const RecordField& f : record->second) {
            if (auto m = it.value().find(f.name); m != it.value().end())
              f.apply(data, *m, ctx);
          }
        }
      }
    }
  };
  // Presets hold numbers, names and colours but no template names, so there is nothing to report.
  b.templateRefs = [](const Json&) { return std::vector<std::string>{}; };
  return b;
}

}  // namespace

void RegisterEffectsComponents() {
  auto& registry = platform::ComponentRegistry::Instance();
  const auto eases = EaseNames();
// The member's C++ name becomes its template key through #name. Renaming such a member therefore
// also renames the key, and templates that use the old one no longer match.
#define ANIM_FIELD(name) .Field(#name, &AnimationController::name)
  // Enum members go through Enum with a name table and the preset list through Custom; members of
  // plain types use the macro. A member missing from this chain cannot be set from a template.
  registry.Register<AnimationController>("AnimationController")
      .Enum("mode", &AnimationController::mode,
            {{"Single", AnimationMode::Single}, {"Combined", AnimationMode::Combined}})
      .Enum("animationType", &AnimationController::animationType, kAnimationTypes)
      .Custom(AnimationsField())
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

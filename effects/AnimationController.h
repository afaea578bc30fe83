/*
 * Holds the settings a template can author for tweens and declares the component that plays them.
 * Single mode keeps its settings in the flat fields of the component, while combined mode keeps
 * one record per kind in each entry of `animations`, with `animationType` naming the kind. The two
 * sets mirror each other and start from the same values, so a default changed in one must be
 * changed in the other to keep both modes alike. BuildTween takes its settings as an AnimationData
 * and hands back a handle that can be null, which callers have to allow for.
 */
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/base/Easing.h"
#include "platform/core/Component.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Event.h"
#include "platform/ui/UiTypes.h"

namespace kestrel {

enum class AnimationMode { Single = 0, Combined = 1 };
enum class AnimationType {
  None = 0,
  Scale = 1,
  Fade = 2,
  Move = 3,
  Rotate = 4,
  Punch = 5,
  Shake = 6,
  Color = 7
};

// With the defaults the target is twice the normal size and OutBack runs past it before settling.
// InitialScale has no counterpart among the flat scale fields of AnimationController.
struct ScaleAnimationData {
  glm::vec3 InitialScale{0, 0, 0};
  glm::vec3 targetScale{2, 2, 2};
  float duration = 1;
  platform::Ease easeType = platform::Ease::OutBack;
  int loops = 0;
  platform::LoopType loopType = platform::LoopType::Restart;
};

struct FadeAnimationData {
  float targetAlpha = 0;
  float duration = 1;
  platform::Ease easeType = platform::Ease::Linear;
};

struct MoveAnimationData {
  glm::vec3 targetPosition{0, 0, 0};
  float duration = 1;
  platform::Ease easeType = platform::Ease::InOutQuad;
  bool relativePosition = false;
};

// The angles are one vector per rotation, in degrees, so the default target is one full turn about
// y. As with InitialScale, initialRotation exists in the preset record only.
struct RotateAnimationData {
  glm::vec3 initialRotation{0, 0, 0};
  glm::vec3 targetRotation{0, 360, 0};
  float duration = 1;
  platform::Ease easeType = platform::Ease::Linear;
  platform::RotateMode rotateMode = platform::RotateMode::Fast;
};

struct PunchAnimationData {
  glm::vec3 strength{0.5f, 0.5f, 0.5f};
  float duration = 0.5f;
  int vibrato = 10;
  float elasticity = 1;
};

struct ShakeAnimationData {
  glm::vec3 strength{0.3f, 0.3f, 0.3f};
  float duration = 0.5f;
  int vibrato = 10;
};

struct ColorAnimationData {
  platform::Color targetColor{1, 0, 0, 1};
  float duration = 1;
  platform::Ease easeType = platform::Ease::Linear;
};

// One preset of a combined animation.
struct AnimationData {
  // A preset that leaves out its type scales, whereas the component's own animationType starts as
  // None.
  AnimationType animationType = AnimationType::Scale;
  float delay = 0;
  // A template may fill several of these records in one preset. They are stored whatever the type
  // is, so a filled record does not by itself select its kind.
  ScaleAnimationData scale;
  FadeAnimationData fade;
  MoveAnimationData move;
  RotateAnimationData rotate;
  PunchAnimationData punch;
  ShakeAnimationData shake;
  ColorAnimationData color;
  // Templates have no key for these three events, so listeners are added in code. They live inside
  // the preset and are lost when the `animations` list is cleared.
  platform::Event<> OnComplete;
  platform::Event<> OnUpdate;
  platform::Event<> OnLoopComplete;
};

// Plays a configured tween on its element: one preset (single mode) or a list started
// together (combined mode). Panels use it for pop-ins, pulses and attention effects.
class AnimationController : public platform::Component {
 public:
  AnimationMode mode = AnimationMode::Single;
  bool playOnStart = false;
  bool playOnEnable = false;
  AnimationType animationType = AnimationType::None;
  float singleAnimationDelay = 0;
  // Applying a template clears this list before filling it, so presets are replaced and not
  // appended. References to entries do not survive that.
  std::vector<AnimationData> animations;

  glm::vec3 targetScale{2, 2, 2};
  float scaleDuration = 1;
  platform::Ease scaleEase = platform::Ease::OutBack;
  int scaleLoops = 0;
  platform::LoopType scaleLoopType = platform::LoopType::Restart;

  float targetAlpha = 0;
  float fadeDuration = 1;
  platform::Ease fadeEase = platform::Ease::Linear;

  glm::vec3 targetPosition{0, 0, 0};
  float moveDuration = 1;
  platform::Ease moveEase = platform::Ease::InOutQuad;
  bool relativePosition = false;

  glm::vec3 targetRotation{0, 360, 0};
  float rotateDuration = 1;
  platform::Ease rotateEase = platform::Ease::Linear;
  platform::RotateMode rotateMode = platform::RotateMode::Fast;

  glm::vec3 punchStrength{0.5f, 0.5f, 0.5f};
  float punchDuration = 0.5f;
  int punchVibrato = 10;
  float punchElasticity = 1;

  glm::vec3 shakeStrength{0.3f, 0.3f, 0.3f};
  float shakeDuration = 0.5f;
  int shakeVibrato = 10;

  platform::Color targetColor{1, 0, 0, 1};
  float colorDuration = 1;
  platform::Ease colorEase = platform::Ease::Linear;

  // These five events are not registered as template fields either; listeners are added in code.
  platform::Event<> OnAnimationStart;
  platform::Event<> OnAnimationComplete;
  platform::Event<> OnAnimationUpdate;
  platform::Event<> OnAnimationHalfComplete;
  platform::Event<> OnLoopComplete;

  platform::TweenHandle currentTween;
  bool halfEventCalled = false;

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  void PlayAnimation();
  void StopAnimation();
  void ResetToInitial();

 private:
  void KillAllAnimations();
  void PlaySingleAnimation();
  void PlayCombinedAnimations();
  // The tween of one kind from the settings of `data`; a null handle when the element has
  // nothing that kind animates.
  platform::TweenHandle BuildTween(const AnimationData& data, bool combined);

  // Started tweens of the running combined play, and how many of them have completed.
  int combinedExpected_ = 0;
  int combinedCompleted_ = 0;
};

}  // namespace kestrel

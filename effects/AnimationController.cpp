/*
 * Plays one preset tween, or several at once, on its own object and turns the tweens' callbacks
 * into events. PlayAnimation clears what is running and then takes one of two routes: single mode
 * packs the component's fields into one AnimationData, combined mode walks the animations list.
 * Both hand their data to BuildTween, which makes the tween for the chosen type. KillAllAnimations
 * is the common reset, clearing the half-way flag and the completion counters along with the
 * tweens.
 */
#include "effects/AnimationController.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/present/SpriteRenderer.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

namespace kestrel {

using platform::TweenHandle;

void AnimationController::Start() {
  if (playOnStart)
    PlayAnimation();
}

// With both playOnEnable and playOnStart set, whichever of OnEnable and Start runs second restarts
// the animation, and OnAnimationStart is raised again.
void AnimationController::OnEnable() {
  if (playOnEnable)
    PlayAnimation();
}

// The tween callbacks capture this, so they must not outlive the component.
void AnimationController::OnDestroy() {
  KillAllAnimations();
}

void AnimationController::PlayAnimation() {
  KillAllAnimations();
  halfEventCalled = false;
  // Raised before the tweens are built, so a listener finds currentTween empty but can still
  // change the settings this play will use.
  OnAnimationStart.Invoke();
  if (mode == AnimationMode::Combined)
    PlayCombinedAnimations();
  else
    PlaySingleAnimation();
}

void AnimationController::StopAnimation() {
  KillAllAnimations();
}

// Returns to unit scale, the local origin and no rotation, not to the pose the object had before
// the animation. Alpha and colour stay where they were.
void AnimationController::ResetToInitial() {
  KillAllAnimations();
  transform().SetLocalScale({1, 1, 1});
  transform().SetLocalPosition({0, 0, 0});
  transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
}

// Kills by target, not by stored handle, because combined mode keeps no handles. Tweens that other
// code runs on the same transform, canvas group, sprite or image end as well.
void AnimationController::KillAllAnimations() {
  platform::KillTweens(transform());
  if (auto* group = GetComponent<platform::CanvasGroup>())
    platform::KillTweens(group->id());
  if (auto* sprite = GetComponent<platform::SpriteRenderer>())
    platform::KillTweens(sprite->id());
  if (auto* image = GetComponent<platform::Image>())
    platform::KillTweens(image->id());
  currentTween = {};
  halfEventCalled = false;
  combinedExpected_ = 0;
  combinedCompleted_ = 0;
}

// The combined flag makes scale and rotate jump to their configured start values. Without it they
// begin from the object's current state. Returns a null handle when there is nothing to animate,
// and callers must check for it.
TweenHandle AnimationController::BuildTween(const AnimationData& data, bool combined) {
  platform::Transform& t = transform();
  switch (data.animationType) {
    case AnimationType::Scale: {
      const ScaleAnimationData& s = data.scale;
      if (combined)
        t.SetLocalScale(s.InitialScale);
      return platform::ScaleTo(t, s.targetScale, s.duration)
          .SetEase(s.easeType)
          .SetLoops(s.loops, s.loopType);
    }
    case AnimationType::Fade: {
      auto* group = GetComponent<platform::CanvasGroup>();
      if (group == nullptr) {
        group = gameObject().AddComponent<platform::CanvasGroup>();
        // A group added here starts transparent, so a fade to 1 has a way to go. A group already
        // on the object fades from whatever alpha it has.
        group->SetAlpha(0.0f);
      }
      return platform::FadeTo(*group, data.fade.targetAlpha, data.fade.duration)
          .SetEase(data.fade.easeType);
    }
    case AnimationType::Move:
      return platform::MoveTo(t, data.move.targetPosition, data.move.duration)
          .SetEase(data.move.easeType)
          .SetRelative(data.move.relativePosition);
    case AnimationType::Rotate:
      if (combined) {
        // Settles on the start orientation before the turn reads its start value, rather than
        // racing it with a second tween on the same rotation.
        t.SetRotation(glm::quat(glm::radians(data.rotate.initialRotation)));
      }
      return platform::RotateTo(t, data.rotate.targetRotation, data.rotate.duration,
                                data.rotate.rotateMode)
          .SetEase(data.rotate.easeType);
    case AnimationType::Punch:
      return platform::PunchScale(t, data.punch.strength, data.punch.duration, data.punch.vibrato,
                                  data.punch.elasticity);
    case AnimationType::Shake:
      return platform::ShakePosition(t, data.shake.duration, data.shake.strength,
                                     data.shake.vibrato, 90.0f, false, true);
    case AnimationType::Color: {
      // A sprite renderer takes precedence over an image when the object has both, and with
      // neither the null handle is returned. The getter and setter look the component up through a
      // handle, so one destroyed while the tween runs is not touched.
      if (auto* sprite = GetComponent<platform::SpriteRenderer>()) {
        platform::Handle<platform::SpriteRenderer> handle(sprite);
        return platform::ColorTo(
                   sprite->id(),
                   [handle] {
                     const auto* s = handle.Get();
                     return s ? s->color : platform::Colors::White;
                   },
                   [handle](const glm::vec4& c) {
                     if (auto* s = handle.Get())
                       s->SetColor(c);
                   },
                   data.color.targetColor, data.color.duration)
            .SetEase(data.color.easeType);
      }
      if (auto* image = GetComponent<platform::Image>()) {
        platform::Handle<platform::Image> handle(image);
        return platform::ColorTo(
                   image->id(),
                   [handle] {
                     const auto* i = handle.Get();
                     return i ? i->color : platform::Colors::White;
                   },
                   [handle](const glm::vec4& c) {
                     if (auto* i = handle.Get())
                       i->SetColor(c);
                   },
                   data.color.targetColor, data.color.duration)
            .SetEase(data.color.easeType);
      }
      return {};
    }
    case AnimationType::None:
      break;
  }
  return {};
}

void AnimationController::PlaySingleAnimation() {
  AnimationData data;
  data.animationType = animationType;
  // The leading 1 fills InitialScale, which BuildTween reads only for combined presets, so it has
  // no effect here. The zero rotation below is a filler in the same way.
  data.scale = {glm::vec3(1.0f), targetScale, scaleDuration, scaleEase, scaleLoops, scaleLoopType};
  data.fade = {targetAlpha, fadeDuration, fadeEase};
  data.move = {targetPosition, moveDuration, moveEase, relativePosition};
  data.rotate = {glm::vec3(0.0f), targetRotation, rotateDuration, rotateEase, rotateMode};
  data.punch = {punchStrength, punchDuration, punchVibrato, punchElasticity};
  data.shake = {shakeStrength, shakeDuration, shakeVibrato};
  data.color = {targetColor, colorDuration, colorEase};
  const TweenHandle tween = BuildTween(data, false);
  if (tween.IsNull())
    return;
  currentTween = tween;
  if (singleAnimationDelay > 0)
    tween.SetDelay(singleAnimationDelay);
  tween.OnComplete([this] { OnAnimationComplete.Invoke(); })
      .OnStepComplete([this] { OnLoopComplete.Invoke(); })
      .OnUpdate([this, tween] {
        OnAnimationUpdate.Invoke();
        // The flag limits the event to one per play: with updates at 0.48, 0.53 and 0.58 only the
        // second raises it. PlayAnimation clears it again.
        if (!halfEventCalled && tween.ElapsedPercentage(true) >= 0.5f) {
          halfEventCalled = true;
          OnAnimationHalfComplete.Invoke();
        }
      });
}

// Starts the presets side by side. currentTween stays empty in this mode, and
// OnAnimationHalfComplete is not raised.
void AnimationController::PlayCombinedAnimations() {
  // Only the tweens that exist can complete: counting a preset that made none would leave
  // whoever waits for the whole animation waiting for ever.
  std::vector<std::pair<size_t, TweenHandle>> started;
  for (size_t i = 0; i < animations.size(); ++i) {
    const TweenHandle tween = BuildTween(animations[i], true);
    // Keeps the preset's position in animations beside its tween, since the two lists drift apart
    // once a preset is skipped.
    if (!tween.IsNull())
      started.emplace_back(i, tween);
  }
  // Set before the callbacks are attached, as they compare against it. With three presets of which
  // one made no tween it is 2, and the second completion ends the whole animation.
  combinedExpected_ = static_cast<int>(started.size());
  combinedCompleted_ = 0;
  if (started.empty()) {
    OnAnimationComplete.Invoke();
    return;
  }
  for (const auto& [index, tween] : started) {
    // Delays only the tween: a start scale or rotation was already applied when the tween was
    // built, so the object holds that pose through the wait.
    if (animations[index].delay > 0)
      tween.SetDelay(animations[index].delay);
    const size_t i = index;
    tween
        .OnComplete([this, i] {
          ++combinedCompleted_;
          // For the last preset to finish, the event for the whole animation comes before the
          // preset's own OnComplete.
          if (combinedCompleted_ == combinedExpected_)
            OnAnimationComplete.Invoke();
          // The list is looked up by index when the callback runs, so the bound is checked again
          // in case it has become shorter since the tween was built.
          if (i < animations.size())
            animations[i].OnComplete.Invoke();
        })
        .OnUpdate([this, i] {
          OnAnimationUpdate.Invoke();
          if (i < animations.size())
            animations[i].OnUpdate.Invoke();
        })
        .OnStepComplete([this, i] {
          OnLoopComplete.Invoke();
          if (i < animations.size())
            animations[i].OnLoopComplete.Invoke();
        });
  }
}

}  // namespace kestrel

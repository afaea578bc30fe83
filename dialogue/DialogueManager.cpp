/*
 * Builds and runs the timeline of a two-portrait conversation. PlayPackage lays out one sequence
 * on unscaled time: the entrances if the elements are not on screen yet, a callback and an
 * interval for each line, the completion event and, when configured, the exit. The line callbacks
 * start the typewriter and the portrait emphasis as tweens of their own, so Stop has to kill those
 * besides the sequence. Awake must come first, since both slides are computed from the resting
 * places it records. sceneEntered outlives a single conversation and decides whether the next one
 * builds entrances.
 */
#include "dialogue/DialogueManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/base/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace kestrel {

using platform::Handle;
using platform::TweenHandle;

namespace {

// A code point of 0x10000 or more needs a surrogate pair and counts as two units, so "a" followed
// by one emoji of that range gives 3.
size_t Utf16Length(const std::string& text) {
  size_t units = 0;
  for (char32_t c : platform::DecodeUtf8(text)) units += c >= 0x10000 ? 2 : 1;
  return units;
}

// The floor of 1 keeps the divisions by this speed finite. An override of 0.5 is positive, so it
// is chosen over the default and then raised to 1.
float TypingSpeed(const DialogueLine& line, float defaultSpeed) {
  const float speed = line.typingSpeedOverride > 0 ? line.typingSpeedOverride : defaultSpeed;
  return std::max(1.0f, speed);
}

}  // namespace

// With a hold of 1 and 50 units of text at 25 per second this gives 1 + 50 / 25 = 3 seconds.
// StartTypewriter divides the label's own visible count by the same speed, so typing time and this
// interval come from two different counts.
float DialogueManager::LineDuration(const DialogueLine& line) const {
  return line.holdDuration +
         static_cast<float>(Utf16Length(line.text)) / TypingSpeed(line, defaultTypingSpeed);
}

// An offset of (0, -300) at speed 600 takes 0.5 seconds. The floor of 0.01 keeps a zero or
// negative speed from giving an infinite or negative duration.
float DialogueManager::SlideDuration(glm::vec2 offset, const EntranceSettings& settings) {
  return glm::length(offset) / std::max(0.01f, settings.moveSpeed);
}

// Takes each element's position at this moment as its resting place, so it has to run before an
// entrance moves anything. An element whose rect is not set keeps empty handles, and the later
// steps skip it.
void DialogueManager::Awake() {
  const auto record = [](Element& element, const Handle<platform::RectTransform>& rect) {
    element.rect = rect;
    platform::RectTransform* r = rect.Get();
    if (r == nullptr)
      return;
    element.onScreen = r->anchoredPosition;
    platform::CanvasGroup* group = r->GetComponent<platform::CanvasGroup>();
    // Added when absent so that the fading entrance and exit have an alpha to drive.
    if (group == nullptr)
      group = r->gameObject().AddComponent<platform::CanvasGroup>();
    element.alpha = Handle<platform::CanvasGroup>(group);
  };
  record(left_, leftCharacter);
  record(right_, rightCharacter);
  record(box_, dialogueBox);
  SetElementsActive(false);
}

void DialogueManager::OnDestroy() {
  Stop();
}

// Leaves sceneEntered alone: stopped in the middle of a line it stays true and the next
// conversation goes straight to its lines, stopped during the entrances it is still false and they
// are built again.
void DialogueManager::Stop() {
  activeSequence.Kill();
  typingTween.Kill();
  leftEmphasis_.Kill();
  rightEmphasis_.Kill();
  activeSequence = {};
  typingTween = {};
}

void DialogueManager::SetElementsActive(bool active) {
  for (const Element* e : {&left_, &right_, &box_}) {
    if (platform::RectTransform* r = e->rect.Get())
      r->gameObject().SetActive(active);
  }
}

void DialogueManager::PlayWave(int waveId) {
  SetElementsActive(true);
  // The first package in list order with this wave ID wins, and null entries are passed over.
  for (const auto& package : dialoguePackages) {
    if (package && package->waveId == waveId) {
      PlayPackage(package);
      return;
    }
  }
  platform::LogWarning("[DialogueManager] No dialogue package found for wave ID " +
                       std::to_string(waveId));
}

// Moves the element off screen at once, while the timeline is still being built, so it does not
// show at its resting place before the slide begins. A missing rect gives a null handle, which
// PlayPackage leaves out.
TweenHandle DialogueManager::BuildEntranceTween(const Element& element, glm::vec2 offset,
                                                const EntranceSettings& settings) {
  platform::RectTransform* rect = element.rect.Get();
  if (rect == nullptr)
    return {};
  rect->anchoredPosition = element.onScreen + offset;
  const float duration = SlideDuration(offset, settings);
  const TweenHandle move =
      platform::AnchorPosTo(*rect, element.onScreen, duration).SetEase(settings.moveEase);
  const TweenHandle entrance = platform::NewSequence().Append(move);
  switch (settings.entranceType) {
    case EntranceType::SlideWithFade:
      if (platform::CanvasGroup* group = element.alpha.Get()) {
        // Set now for the same reason as the position. The fade is joined to the slide and shares
        // its duration, so both end together.
        group->SetAlpha(0.0f);
        entrance.Join(platform::FadeTo(*group, 1.0f, duration));
      }
      break;
    case EntranceType::SlideWithBounce:
    case EntranceType::SlideWithOvershoot:
      // Appended rather than joined, so the punch starts once the element has arrived and makes
      // this entrance 0.3 seconds longer than SlideDuration.
      entrance.Append(platform::PunchScale(rect->transform(), glm::vec3(settings.punchStrength),
                                           0.3f, 4, 0.5f));
      break;
    case EntranceType::Slide:
      break;
  }
  return entrance;
}

// Aims at the resting place plus the offset, not at an offset from the current position, so an
// exit begun half way through an entrance still ends at the same spot. The punching entrance types
// leave with the plain slide.
TweenHandle DialogueManager::BuildExitTween(const Element& element, glm::vec2 offset,
                                            const EntranceSettings& settings) {
  platform::RectTransform* rect = element.rect.Get();
  if (rect == nullptr)
    return {};
  const float duration = SlideDuration(offset, settings);
  const TweenHandle move =
      platform::AnchorPosTo(*rect, element.onScreen + offset, duration).SetEase(settings.moveEase);
  const TweenHandle exit = platform::NewSequence().Append(move);
  if (settings.entranceType == EntranceType::SlideWithFade) {
    if (platform::CanvasGroup* group = element.alpha.Get()) {
      exit.Join(platform::FadeTo(*group, 0.0f, duration));
    }
  }
  return exit;
}

void DialogueManager::AppendExitTweens(const TweenHandle& sequence) {
  // Off screen from the moment the elements start to leave: a conversation started during
  // the exit then brings them back in rather than playing with them stranded half way out.
  sequence.AppendCallback([this] { sceneEntered = false; });
  const TweenHandle parts = platform::NewSequence();
  // Each part is inserted at time 0, so the elements leave together and whatever follows in the
  // sequence waits for the slowest of them.
  for (const TweenHandle& t : {BuildExitTween(left_, leftOffScreenOffset, leftEntranceSettings),
                               BuildExitTween(right_, rightOffScreenOffset, rightEntranceSettings),
                               BuildExitTween(box_, BoxOffset(), dialogueBoxEntranceSettings)}) {
    if (!t.IsNull())
      parts.Insert(0, t);
  }
  sequence.Append(parts);
}

void DialogueManager::PlayPackage(const std::shared_ptr<const DialoguePackage>& package) {
  if (!package) {
    platform::LogWarning("[DialogueManager] no dialogue package to play: skipped");
    return;
  }
  // Has to precede the building of the new timeline: the old one could otherwise go on moving the
  // same elements and starting its own lines.
  Stop();
  SetElementsActive(true);
  const TweenHandle sequence = platform::NewSequence().SetTarget(id()).SetUnscaled();
  activeSequence = sequence;
  if (!sceneEntered) {
    const TweenHandle entrances = platform::NewSequence();
    for (const TweenHandle& t :
         {BuildEntranceTween(left_, leftOffScreenOffset, leftEntranceSettings),
          BuildEntranceTween(right_, rightOffScreenOffset, rightEntranceSettings),
          BuildEntranceTween(box_, BoxOffset(), dialogueBoxEntranceSettings)}) {
      if (!t.IsNull())
        entrances.Insert(0, t);
    }
    sequence.Append(entrances);
    // Set only after the slowest entrance has ended, so a conversation started during the slide
    // brings the elements in from off screen again.
    sequence.AppendCallback([this] { sceneEntered = true; });
  }
  // The lines are copied into the timeline: the package may be replaced while it plays.
  for (const DialogueLine& line : package->lines) {
    sequence.AppendCallback([this, line] { PlayLine(line); });
    // Computed while the timeline is built, whereas the typewriter reads defaultTypingSpeed when
    // the line begins. Changing that speed during a conversation alters the typing but not the
    // intervals already laid out.
    sequence.AppendInterval(LineDuration(line));
  }
  // Comes after the last line's interval, or directly after the entrances when the package has no
  // lines.
  sequence.AppendCallback([this] { OnDialogueSequenceCompleted.Invoke(); });
  // Without the automatic exit the elements stay in place and sceneEntered stays true, so the next
  // package skips its entrances until ExitScene has been called.
  if (autoExitOnComplete) {
    sequence.AppendInterval(exitDelay);
    AppendExitTweens(sequence);
    sequence.AppendCallback([this] { OnExitSequenceCompleted.Invoke(); });
  }
}

// Cuts short whatever is playing. The timeline built here raises only OnExitSequenceCompleted, so
// a listener waiting for OnDialogueSequenceCompleted hears nothing from it.
void DialogueManager::ExitScene() {
  Stop();
  sceneEntered = false;
  const TweenHandle sequence = platform::NewSequence().SetTarget(id()).SetUnscaled();
  activeSequence = sequence;
  AppendExitTweens(sequence);
  sequence.AppendCallback([this] { OnExitSequenceCompleted.Invoke(); });
}

void DialogueManager::PlayLine(const DialogueLine& line) {
  HighlightSpeaker(line.speaker);
  StartTypewriter(line);
}

// The handles are picked by side as references, so each portrait keeps its own whether it speaks
// or idles. Both are killed first because the speaker's emphasis lasts 0.2 + 0.25 seconds and may
// still be running when the next line starts, when two tweens would drive one scale.
void DialogueManager::HighlightSpeaker(DialogueSide speaker) {
  const Element& speaking = speaker == DialogueSide::Left ? left_ : right_;
  const Element& idle = speaker == DialogueSide::Left ? right_ : left_;
  TweenHandle& speakingTween = speaker == DialogueSide::Left ? leftEmphasis_ : rightEmphasis_;
  TweenHandle& idleTween = speaker == DialogueSide::Left ? rightEmphasis_ : leftEmphasis_;
  speakingTween.Kill();
  idleTween.Kill();
  if (platform::RectTransform* r = speaking.rect.Get()) {
    // The punch follows the scale rather than running with it: a punch ends on the scale it
    // started from, so together they would leave the speaker at its idle size.
    speakingTween = platform::NewSequence()
                        .SetTarget(r->gameObject().id())
                        .SetUnscaled()
                        .Append(platform::ScaleTo(r->transform(), speakingCharacterScale, 0.2f))
                        .Append(platform::PunchScale(r->transform(), glm::vec3(speakerPunchScale),
                                                     0.25f, 2, 0.5f));
  }
  if (platform::RectTransform* r = idle.rect.Get())
    idleTween = platform::ScaleTo(r->transform(), idleCharacterScale, 0.2f).SetUnscaled();
}

void DialogueManager::StartTypewriter(const DialogueLine& line) {
  typingTween.Kill();
  platform::Text* label = dialogueText.Get();
  if (label == nullptr)
    return;
  label->SetText(line.text);
  label->maxVisibleCharacters = 0;
  // Read after SetText so that it counts the new line's characters, not the previous one's.
  const int count = label->visibleCharacterCount();
  const float duration = static_cast<float>(count) / TypingSpeed(line, defaultTypingSpeed);
  // The setter captures a handle and looks the label up on each step, so a label destroyed while
  // typing is skipped instead of being reached through a stale pointer.
  const Handle<platform::Text> handle = dialogueText;
  typingTween = platform::FloatValue(
                    0.0f, static_cast<float>(count), duration,
                    [handle](float shown) {
                      if (platform::Text* t = handle.Get())
                        t->maxVisibleCharacters = static_cast<int>(shown);
                    },
                    label->id())
                    .SetEase(platform::Ease::Linear)
                    .SetUnscaled();
}

}  // namespace kestrel

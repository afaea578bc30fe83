#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "dialogue/DialoguePackage.h"
#include "platform/base/Easing.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/Event.h"

namespace kestrel::platform {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

enum class EntranceType {
  Slide = 0,
  SlideWithFade = 1,
  SlideWithBounce = 2,
  SlideWithOvershoot = 3
};

struct EntranceSettings {
  EntranceType entranceType = EntranceType::SlideWithFade;
  float moveSpeed = 5;  // distance units per second of the slide
  platform::Ease moveEase = platform::Ease::OutCubic;
  float punchStrength = 0.3f;
};

// Plays two-portrait conversations: the portraits and the box slide in, each line is typed out
// while its speaker is emphasised, and everything slides out again. All the motion is one
// timeline, so a new conversation or an exit simply replaces it. It runs on real time: a
// conversation plays while the fight waits paused behind it.
class DialogueManager : public platform::Component {
 public:
  platform::Handle<platform::RectTransform> leftCharacter, rightCharacter, dialogueBox;
  platform::Handle<platform::Text> dialogueText;

  EntranceSettings leftEntranceSettings, rightEntranceSettings, dialogueBoxEntranceSettings;
  glm::vec2 leftOffScreenOffset{-600, 0};
  glm::vec2 rightOffScreenOffset{600, 0};
  float dialogueBoxOffScreenOffset = 300;  // below the box's place

  float defaultTypingSpeed = 25;  // characters per second
  float speakerPunchScale = 0.15f;
  float speakingCharacterScale = 1;
  float idleCharacterScale = 0.9f;

  std::vector<std::shared_ptr<const DialoguePackage>> dialoguePackages;

  bool autoExitOnComplete = true;
  float exitDelay = 0.5f;

  platform::Event<> OnDialogueSequenceCompleted;
  platform::Event<> OnExitSequenceCompleted;

  platform::TweenHandle activeSequence;
  platform::TweenHandle typingTween;
  bool sceneEntered = false;

  void Awake() override;
  void OnDestroy() override;

  void PlayWave(int waveId);
  void PlayPackage(const std::shared_ptr<const DialoguePackage>& package);
  void ExitScene();

  // Seconds a line holds the timeline: its hold plus its text (in UTF-16 units, tags
  // included) at its typing speed, never slower than one character a second.
  float LineDuration(const DialogueLine& line) const;
  // Seconds an element slides for the given offset and settings.
  static float SlideDuration(glm::vec2 offset, const EntranceSettings& settings);

 private:
  struct Element {
    platform::Handle<platform::RectTransform> rect;
    platform::Handle<platform::CanvasGroup> alpha;
    glm::vec2 onScreen{0, 0};
  };

  void Stop();
  void SetElementsActive(bool active);
  platform::TweenHandle BuildEntranceTween(const Element& element, glm::vec2 offset,
                                           const EntranceSettings& settings);
  platform::TweenHandle BuildExitTween(const Element& element, glm::vec2 offset,
                                       const EntranceSettings& settings);
  void AppendExitTweens(const platform::TweenHandle& sequence);
  void PlayLine(const DialogueLine& line);
  void HighlightSpeaker(DialogueSide speaker);
  void StartTypewriter(const DialogueLine& line);
  glm::vec2 BoxOffset() const { return {0, -dialogueBoxOffScreenOffset}; }

  Element left_, right_, box_;
  platform::TweenHandle leftEmphasis_, rightEmphasis_;
};

}  // namespace kestrel

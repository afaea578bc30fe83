#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace kestrel {

// Applies the render quality level (1 low, 2 medium, 3 high): the platform's render preset,
// the frame-rate limit and which of three groups of scene objects is shown. On the very first
// start the level comes from the device's score; afterwards from the stored "quality".
class AdaptiveRenderScale : public platform::Component {
 public:
  platform::Handle<platform::GameObject> lowActiveObj, mediumActiveObj, highActiveObj;
  int currentQuality = 2;
  float currentTargetFPS = 60;
  // The main menu's copy: with a stored level, its first frame goes through SetQuality, so the
  // level (frame-rate limit included) is applied and sent each time the menu opens.
  bool reapplyOnStart = false;

  void Start() override;

  // From the settings control and the main menu: levels outside 1..3 are ignored. Applies,
  // stores and sends the level.
  void SetQuality(int num);
  void ApplyQuality(int level);
  // The first start: picks the level from the device score, applies and stores it.
  void CalculateAverageFPS();
};

}  // namespace kestrel

#include "effects/AdaptiveRenderScale.h"

#include <cmath>
#include <string>

#include "effects/DevicePerformanceDetector.h"
#include "platform/base/Log.h"
#include "platform/base/PlayerPrefs.h"
#include "platform/present/RenderQuality.h"
#include "state/GameServices.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using platform::PlayerPrefs;

namespace {

struct LevelSettings {
  int presetIndex;
  float fps;
  const char* log;
};

// Index by level - 1.
constexpr LevelSettings kLevels[3] = {
    {2, 30, "Quality: Low"}, {1, 60, "Quality: Medium"}, {0, 60, "Quality: High"}};

bool ValidLevel(int level) {
  return level >= 1 && level <= 3;
}

}  // namespace

void AdaptiveRenderScale::Start() {
  platform::RenderQuality::Current().SetVSync(false);
  if (!PlayerPrefs::HasKey(PrefsKeys::quality)) {
    CalculateAverageFPS();
    return;
  }
  const int stored = PlayerPrefs::GetInt(PrefsKeys::quality);
  if (!ValidLevel(stored)) {
    platform::LogWarning("AdaptiveRenderScale: stored \"quality\" " + std::to_string(stored) +
                         " is not 1..3; ignored, the device is scored again");
    CalculateAverageFPS();
    return;
  }
  if (reapplyOnStart)
    SetQuality(stored);
  else
    ApplyQuality(stored);
}

void AdaptiveRenderScale::SetQuality(int num) {
  if (!ValidLevel(num))
    return;
  ApplyQuality(num);
  PlayerPrefs::SetInt(PrefsKeys::quality, num);
  if (BackendClient* backend = GameServices::Current().backend)
    backend->QualitySettinf();
}

void AdaptiveRenderScale::ApplyQuality(int level) {
  if (!ValidLevel(level))
    return;
  // Every group but the chosen one is hidden, each on its own: a scene may leave any of them
  // out, and a missing low group must not leave the high effects on at a low level.
  platform::GameObject* groups[3] = {lowActiveObj.Get(), mediumActiveObj.Get(),
                                     highActiveObj.Get()};
  for (int i = 0; i < 3; ++i) {
    if (groups[i] != nullptr)
      groups[i]->SetActive(i == level - 1);
  }
  const LevelSettings& settings = kLevels[level - 1];
  currentQuality = level;
  currentTargetFPS = settings.fps;
  platform::RenderQuality& quality = platform::RenderQuality::Current();
  quality.SetPreset(settings.presetIndex, true);
  platform::LogInfo(settings.log);
  quality.SetTargetFrameRate(static_cast<int>(std::nearbyint(currentTargetFPS)));
}

void AdaptiveRenderScale::CalculateAverageFPS() {
  const int score = DevicePerformanceDetector::GetPerformanceLevel();
  const int level = score == 2 ? 3 : score == 1 ? 2 : 1;
  // The whole level, as a later start would apply it: the other groups hidden and the
  // frame-rate limit set, so a low device does not run its first session at 60 with every
  // group shown.
  ApplyQuality(level);
  PlayerPrefs::SetInt(PrefsKeys::quality, level);
}

}  // namespace kestrel

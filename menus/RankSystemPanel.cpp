/*
 * Turns the number of completed levels into a rank and plays the badges' animation. The static
 * methods work from the preferences or a given level count and need no panel. Enabling the panel
 * resets the badges and starts a short delay, after which PlayRankAnimation() builds the sequence;
 * disabling it stops both.
 */
#include "menus/RankSystemPanel.h"

#include <array>

#include "platform/base/PlayerPrefs.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/present/ScreenEffect.h"
#include "platform/tween/Tweens.h"
#include "state/PrefsKeys.h"

namespace kestrel {

using platform::PlayerPrefs;

namespace {

// In ascending order, one per badge. ProfileRankIndex() handles the first value through a literal
// 2, so changing that entry means changing the literals too.
constexpr std::array<int32_t, 7> kThresholds{2, 4, 8, 12, 20, 30, 40};

int32_t LevelsDone() {
  return PlayerPrefs::GetInt(PrefsKeys::Level, 0);
}

}  // namespace

bool RankSystemPanel::ShowPanel() {
  const int32_t level = LevelsDone();
  const int32_t shown = PlayerPrefs::GetInt(PrefsKeys::levelTemp, 0);
  for (int32_t threshold : kThresholds) {
    // Due only when the level stands exactly on a threshold. At level 4 with 2 recorded, 4 is
    // stored and the result is true; the next call finds 4 < 4 false.
    if (level == threshold && shown < threshold) {
      PlayerPrefs::SetInt(PrefsKeys::levelTemp, level);
      PlayerPrefs::Save();
      return true;
    }
  }
  return false;
}

// Counts the thresholds reached: 9 levels pass 2, 4 and 8 and give 3, and 40 or more give 7.
int32_t RankSystemPanel::ProfileRankIndex(int32_t levels) {
  int32_t index = 0;
  if (levels >= 2)
    index = 1;
  for (int32_t threshold : kThresholds)
    if (threshold > 2 && levels >= threshold)
      ++index;
  return index;
}

int32_t RankSystemPanel::RankPanelIndex(int32_t levels) {
  const int32_t profile = ProfileRankIndex(levels);
  // The panel has no badge for "no rank", so profile ranks 0 and 1 both fall on badge 0.
  return profile > 0 ? profile - 1 : 0;
}

int32_t RankSystemPanel::GetCurrentRankIndex() {
  return RankPanelIndex(LevelsDone());
}

void RankSystemPanel::ResetBadges() {
  for (const auto& badge : ranks) {
    if (platform::GameObject* go = badge.Get()) {
      // The tweens stop before the scale is set, or a running one would overwrite it.
      platform::KillTweens(go->transform());
      go->transform().SetLocalScale(glm::vec3(1.0f));
    }
  }
}

void RankSystemPanel::OnEnable() {
  ResetBadges();
  // Closing and reopening within the delay must not start two runs.
  delay_.Kill();
  const platform::Handle<RankSystemPanel> self(this);
  // Owned by this component, not its object: the panel's pop-in stops every tween of the
  // object when it opens, which would cancel the badges' run before it began.
  delay_ = platform::DelayedCall(
      kAnimationDelay,
      [self] {
        if (RankSystemPanel* panel = self.Get())
          panel->PlayRankAnimation();
      },
      id());
}

void RankSystemPanel::OnDisable() {
  delay_.Kill();
  sequence_.Kill();
}

void RankSystemPanel::PlayRankAnimation() {
  ResetBadges();
  sequence_.Kill();
  animated_.clear();
  const int32_t current = GetCurrentRankIndex();
  sequence_ = platform::NewSequence();
  // With 9 levels the player's badge is 2, so the run goes 6, 5, 4, 3, 2. The others swell and
  // shrink back in 0.3 seconds each; the player's own stays enlarged and gets its shine.
  for (int32_t i = 6; i >= current; --i) {
    // Recorded before the check for a missing object, so the list shows the intended run even
    // where a badge is not set.
    animated_.push_back(i);
    platform::GameObject* go =
        static_cast<size_t>(i) < ranks.size() ? ranks[static_cast<size_t>(i)].Get() : nullptr;
    if (go == nullptr)
      continue;
    sequence_.Append(
        platform::ScaleTo(go->transform(), 1.15f, 0.15f).SetEase(platform::Ease::OutBack));
    if (i != current) {
      sequence_.Append(
          platform::ScaleTo(go->transform(), 1.0f, 0.15f).SetEase(platform::Ease::InBack));
    } else {
      // The callback runs later, when the badge may already be gone, so it goes through a handle.
      const platform::Handle<platform::GameObject> badge(go);
      sequence_.AppendCallback([badge] {
        if (platform::GameObject* b = badge.Get())
          if (auto* shine = b->GetComponentInChildren<platform::ScreenEffect>())
            shine->SetOn(true);
      });
    }
  }
}

}  // namespace kestrel

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Easing.h"
#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Handle.h"
#include "state/GameServices.h"
#include "state/RewardCounter.h"

namespace kestrel::platform {
class AudioSource;
class Text;
}  // namespace kestrel::platform

namespace kestrel {

// The flying-coin reward counter of a scene that shows currencies: a burst of coin or banknote
// icons flies to the currency icon and the counter ticks up to the new total. Installed as the
// scene's RewardCounter while it lives.
//
// Each reward is its own flight with its own currency, bookkeeping and icons, so two rewards
// started in one frame (a prize of gold and cash) each land on their own counter. The counter
// never shows more than the player's real total, whether the caller adds the amount before or
// after starting the animation.
class RewardSystem : public platform::Component, public RewardCounter {
 public:
  template <class T>
  using H = platform::Handle<T>;
  using GO = platform::GameObject;

  static constexpr int32_t kMaxIcons = 9;
  static constexpr int kCash = 0;
  static constexpr int kGold = 1;

  RewardSystem();
  ~RewardSystem() override;

  static RewardSystem* instance();

  H<GO> parent;
  platform::TemplateRef cashTemplate, goldTemplate;
  H<GO> rewardSpawnPoint;
  std::vector<H<GO>> targetCashOrGoldIcon;                 // [0] cash, [1] gold
  std::vector<H<platform::Text>> collectedCashOrGoldText;  // [0] cash, [1] gold
  int32_t cashToCollect = 10;
  platform::Ease moveEase = platform::Ease::InOutQuad;
  platform::Ease rotateEase = platform::Ease::InOutQuad;
  bool gold = false;
  std::string cashSound;
  int32_t currentCashOrGoldCount = 0;
  int32_t targetPos = 0;

  // The counter's increase at each icon's arrival for a reward of `amount` (empty for 0 or
  // less): at most nine steps that add up to exactly `amount`.
  static std::vector<int32_t> Steps(int32_t amount);

  // RewardCounter
  void SetGold(bool isGold) override { gold = isGold; }
  void UpdateUserCashOrGold() override;
  void GetCashReward(int32_t amount) override;

  // What a counter shows now (by kCash or kGold), and how many rewards are still flying.
  int32_t Shown(int currency) const;
  int FlightsInAir() const { return static_cast<int>(flights_.size()); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct Flight;
  void Arrive(uint64_t flightId, H<GO> icon);
  void Bump(int currency, int32_t increase, bool last);
  void ShowCount(int currency);

  std::array<int32_t, 2> counts_{};
  std::vector<std::unique_ptr<Flight>> flights_;
  uint64_t nextFlight_ = 1;
  bool installed_ = false;
  std::unique_ptr<ScopedService<RewardCounter>> registration_;
};

}  // namespace kestrel

#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/DateTime.h"
#include "platform/core/Component.h"
#include "state/GameServices.h"
#include "state/NotificationScheduler.h"

namespace kestrel {

// The two local reminders on "game_channel": energy refilled (after a level spends its point)
// and the daily-reward series (24 hours after a claim). Each kind has at most one pending
// notification; its identifier is kept in the preferences so that a later run replaces it.
// One per process, kept across scene loads: a second copy destroys its own object; the
// instance and the game's notification service entry are cleared when it goes.
class NotificationManager : public platform::Component, public NotificationScheduler {
 public:
  static constexpr const char* kChannelId = "game_channel";
  static constexpr int32_t kMaxEnergy = 10;
  static constexpr int32_t kMinutesPerEnergy = 12;

  static NotificationManager* instance();

  // Local now + (120 - 12 x energy) minutes, with energy taken into 0..10.
  static platform::DateTime GetEnergyRefillTime();

  void Energy() override;
  void Strike() override;

  void Awake() override;
  void OnDestroy() override;

 private:
  bool installed_ = false;
  std::unique_ptr<ScopedService<NotificationScheduler>> registration_;
};

}  // namespace kestrel

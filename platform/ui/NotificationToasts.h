#pragma once

#include <functional>
#include <string>

#include "platform/base/LocalNotifications.h"
#include "platform/core/Handle.h"

namespace kestrel::platform {

class GameObject;

// Local notifications for a front-end without a system scheduler: they are kept while the
// game runs, and each one that falls due (by the device clock) is shown as a toast on top of
// the game window and handed to `forward` (the desktop's notification daemon, when there is
// one). Notifications still pending when the game closes are not shown.
class NotificationToasts : public LocalNotifications {
 public:
  static constexpr float kToastSeconds = 5.0f;
  static constexpr int kSortingOrder = 30000;

  std::function<void(const LocalNotification&)> forward;

  void RegisterChannel(const NotificationChannel& channel) override;
  int32_t Send(const std::string& title, const std::string& body, DateTime fireTime,
               const std::string& channel) override;
  void Cancel(int32_t id) override;

  // Shows what is due now; call once a frame while an engine runs.
  void Update();

  const RecordingNotifications& store() const { return store_; }
  // The toast on screen, or a gone handle.
  Handle<GameObject> toast() const { return toast_; }

 private:
  void ShowToast(const LocalNotification& n);

  RecordingNotifications store_;
  Handle<GameObject> toast_;
};

}  // namespace kestrel::platform

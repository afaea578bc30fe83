#pragma once

#include "platform/base/NotificationPermission.h"

namespace kestrel::platform {

// The desktop asks no one: a reminder always reaches the player, through the desktop's
// notification daemon when one answered at start, else as a toast in the game window. So the
// permission is granted from the start, and a request only says which way reminders go.
class DesktopNotificationPermission : public NotificationPermission {
 public:
  explicit DesktopNotificationPermission(bool daemonAnswers) : daemon_(daemonAnswers) {}
  bool IsGranted() const override { return true; }
  void Request() override;
  bool throughDaemon() const { return daemon_; }

 private:
  bool daemon_;
};

}  // namespace kestrel::platform

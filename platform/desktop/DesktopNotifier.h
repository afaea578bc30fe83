#pragma once

#include <memory>

#include "platform/base/LocalNotifications.h"

namespace kestrel::platform {

// The desktop's notification daemon (through libnotify, when the build found it). Available
// only when a daemon answers; otherwise every notification stays a toast in the game window.
class DesktopNotifier {
 public:
  // Connects when libnotify is built in and a daemon runs; check `available()`.
  static std::unique_ptr<DesktopNotifier> Connect(const char* appName);
  ~DesktopNotifier();
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  bool available() const { return available_; }
  // False when the daemon refused it.
  bool Show(const LocalNotification& notification);

 private:
  DesktopNotifier() = default;
  bool available_ = false;
};

}  // namespace kestrel::platform

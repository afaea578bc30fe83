#pragma once

namespace kestrel::platform {

// Whether the player lets the game post notifications. Phones ask the player once; until
// they answer, the game's reminders are not shown. The front-end provides the real one.
class NotificationPermission {
 public:
  virtual ~NotificationPermission();
  virtual bool IsGranted() const = 0;
  // Asks for the permission. The answer may come later (a system dialog), so callers read
  // IsGranted again when they need it.
  virtual void Request() = 0;
};

// Counts requests and answers them as told, for tests and headless runs.
class RecordingNotificationPermission : public NotificationPermission {
 public:
  bool IsGranted() const override { return granted; }
  void Request() override {
    ++requests;
    if (grantOnRequest)
      granted = true;
  }

  bool granted = false;
  bool grantOnRequest = true;
  int requests = 0;
};

}  // namespace kestrel::platform

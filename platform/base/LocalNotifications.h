#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/base/DateTime.h"

namespace kestrel::platform {

// A channel that notifications are posted on (its importance on the 1..5 scale of phones).
struct NotificationChannel {
  std::string id;
  std::string name;
  int importance = 3;
  std::string description;
};

struct LocalNotification {
  int32_t id = 0;
  std::string title;
  std::string body;
  DateTime fireTime;  // device local time
  std::string channel;
};

// The device's local notification service: notifications scheduled for a moment, shown by the
// system when it comes, whether or not the game still runs. The front-end installs its own
// with ScopedLocalNotifications; without one, scheduling does nothing and returns 0.
class LocalNotifications {
 public:
  virtual ~LocalNotifications();
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // The identifier of the new notification (never 0).
  virtual int32_t Send(const std::string& title, const std::string& body, DateTime fireTime,
                       const std::string& channel) = 0;
  // Unknown or already shown identifiers are ignored.
  virtual void Cancel(int32_t id) = 0;

  static LocalNotifications* Current();
  static void SetCurrent(LocalNotifications* service);
};

// Installs a service for the lifetime of this object.
class ScopedLocalNotifications {
 public:
  explicit ScopedLocalNotifications(LocalNotifications* service);
  ~ScopedLocalNotifications();
  ScopedLocalNotifications(const ScopedLocalNotifications&) = delete;
  ScopedLocalNotifications& operator=(const ScopedLocalNotifications&) = delete;

 private:
  LocalNotifications* service_;
  LocalNotifications* previous_;
};

// Keeps what was scheduled and cancelled, for tests (and for the desktop, which shows what is
// due itself).
class RecordingNotifications : public LocalNotifications {
 public:
  void RegisterChannel(const NotificationChannel& channel) override;
  int32_t Send(const std::string& title, const std::string& body, DateTime fireTime,
               const std::string& channel) override;
  void Cancel(int32_t id) override;

  // Removes and returns the pending notifications due at `now`, earliest first.
  std::vector<LocalNotification> TakeDue(DateTime now);

  std::vector<NotificationChannel> channels;
  std::map<int32_t, LocalNotification> pending;
  std::vector<int32_t> cancelled;
  int32_t sentCount = 0;

 private:
  int32_t nextId_ = 1;
};

}  // namespace kestrel::platform

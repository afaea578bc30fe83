/*
 * Holds one process-wide current notification service and an implementation that records in
 * memory. A scoped object swaps a service in and puts the earlier one back when it ends. The
 * recorder keeps each sent notification under a fresh id until it is cancelled or taken as due.
 */
#include "platform/base/LocalNotifications.h"

#include <algorithm>

namespace kestrel::platform {

namespace {
// Not owned: whoever installs a service must keep it alive while it is current.
LocalNotifications* g_current = nullptr;
}

LocalNotifications::~LocalNotifications() = default;

LocalNotifications* LocalNotifications::Current() {
  return g_current;
}

void LocalNotifications::SetCurrent(LocalNotifications* service) {
  g_current = service;
}

ScopedLocalNotifications::ScopedLocalNotifications(LocalNotifications* service)
    : service_(service), previous_(LocalNotifications::Current()) {
  LocalNotifications::SetCurrent(service);
}

ScopedLocalNotifications::~ScopedLocalNotifications() {
  // Restores only while its own service is still current; one installed later stays in place.
  if (LocalNotifications::Current() == service_)
    LocalNotifications::SetCurrent(previous_);
}

void RecordingNotifications::RegisterChannel(const NotificationChannel& channel) {
  auto it = std::find_if(channels.begin(), channels.end(),
                         [&](const NotificationChannel& c) { return c.id == channel.id; });
  if (it != channels.end())
    *it = channel;
  else
    channels.push_back(channel);
}

int32_t RecordingNotifications::Send(const std::string& title, const std::string& body,
                                     DateTime fireTime, const std::string& channel) {
  const int32_t id = nextId_++;
  pending[id] = LocalNotification{id, title, body, fireTime, channel};
  ++sentCount;
  return id;
}

void RecordingNotifications::Cancel(int32_t id) {
  // Recorded even when the id is not pending; the erase then does nothing.
  cancelled.push_back(id);
  pending.erase(id);
}

std::vector<LocalNotification> RecordingNotifications::TakeDue(DateTime now) {
  std::vector<LocalNotification> due;
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->second.fireTime <= now) {
      due.push_back(it->second);
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  // The map is ordered by id, so the result needs sorting by time; equal times come out in no
  // fixed order.
  std::sort(due.begin(), due.end(), [](const LocalNotification& a, const LocalNotification& b) {
    return a.fireTime < b.fireTime;
  });
  return due;
}

}  // namespace kestrel::platform

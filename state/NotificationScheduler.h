#pragma once

namespace kestrel {

// The local reminders (NotificationManager implements it). Each kind has at most one pending
// notification; scheduling one replaces the previous one of its kind.
class NotificationScheduler {
 public:
  virtual ~NotificationScheduler();

  // Energy-full reminder, rescheduled right after a level spends its energy point.
  virtual void Energy() = 0;
  // Daily-reward reminder, 24 hours after a claim.
  virtual void Strike() = 0;
};

}  // namespace kestrel

/*
 * Checks how NotificationManager turns game events into device reminders, using a recorder that
 * keeps the channels and the pending and cancelled notifications. Calls go through the
 * notifications entry of GameServices, which the manager takes when the menu opens and gives back
 * when it is destroyed. Each kind of reminder stores its last identifier in PlayerPrefs, and a
 * later call uses it to replace the old reminder. The recorder has to be installed before Open(),
 * because the channel is registered then.
 */
#include "menus/NotificationManager.h"

#include <gtest/gtest.h>

#include "platform/base/LocalNotifications.h"
#include "state/PrefsKeys.h"
#include "tests/menus/MenuFixture.h"

namespace kestrel::testing {
namespace {

using platform::DateTime;
using platform::PlayerPrefs;

class NotificationManagerTest : public MenuFixture {
 protected:
  platform::RecordingNotifications device;
  // Declared after device, so it is destroyed first and the recorder outlives its own
  // installation.
  platform::ScopedLocalNotifications install{&device};

  NotificationScheduler* Scheduler() { return GameServices::Current().notifications; }
};

TEST_F(NotificationManagerTest, RegistersTheGameChannelAndTakesTheServiceEntry) {
  Open();
  ASSERT_NE(NotificationManager::instance(), nullptr);
  EXPECT_EQ(Scheduler(), NotificationManager::instance());
  ASSERT_EQ(device.channels.size(), 1u);
  EXPECT_EQ(device.channels[0].id, "game_channel");
  EXPECT_EQ(device.channels[0].name, "Game Notifications");
  EXPECT_EQ(device.channels[0].importance, 4);
  EXPECT_EQ(device.channels[0].description, "Notifications for game events");
}

TEST_F(NotificationManagerTest, EnergyReminderFiresWhenEnergyIsFull) {
  struct Case {
    int32_t energy;
    int minutes;  // -1: nothing scheduled
  };
  Open();
  // Each missing point of energy up to 10 takes 12 minutes: 9 gives 12, 5 gives 60 and 0 gives
  // 120. A negative amount counts as 0, and 25 is already over full.
  for (const Case& c : std::vector<Case>{{9, 12}, {0, 120}, {5, 60}, {-4, 120}, {25, -1}}) {
    SCOPED_TRACE(c.energy);
    // Pending reminder and stored identifier go together, so that each case starts like a first
    // call. A reminder left over would also fail the last case, which expects none.
    device.pending.clear();
    PlayerPrefs::DeleteKey(PrefsKeys::ChanceWheelNotifId);
    infos->energy = c.energy;
    Scheduler()->Energy();
    if (c.minutes < 0) {
      EXPECT_TRUE(device.pending.empty());
      continue;
    }
    ASSERT_EQ(device.pending.size(), 1u);
    const platform::LocalNotification& n = device.pending.begin()->second;
    EXPECT_EQ(n.fireTime, Now().AddMinutes(c.minutes));
    EXPECT_EQ(n.channel, "game_channel");
    // The energy reminder keeps its identifier under this key.
    EXPECT_EQ(PlayerPrefs::GetInt(PrefsKeys::ChanceWheelNotifId, 0), n.id);
  }
}

TEST_F(NotificationManagerTest, FullEnergyKeepsThePendingReminder) {
  Open();
  infos->energy = 3;
  Scheduler()->Energy();
  const int32_t id = PlayerPrefs::GetInt(PrefsKeys::ChanceWheelNotifId, 0);
  infos->energy = 10;
  Scheduler()->Energy();
  EXPECT_EQ(device.pending.size(), 1u);
  EXPECT_TRUE(device.pending.contains(id));
  EXPECT_TRUE(device.cancelled.empty());
}

TEST_F(NotificationManagerTest, EachKindKeepsOnePendingReminderAcrossRuns) {
  Open();
  Scheduler()->Strike();
  clock.Advance(platform::TimeSpan::FromMinutes(5));
  Scheduler()->Strike();
  infos->energy = 4;
  Scheduler()->Energy();
  ASSERT_EQ(device.pending.size(), 2u);
  const platform::LocalNotification& streak =
      device.pending.at(PlayerPrefs::GetInt(PrefsKeys::StrikeNotifId, 0));
  // The device clock moves only by Advance(), so this is exactly 24 hours after the second
  // Strike(), not the first.
  EXPECT_EQ(streak.fireTime, Now().AddHours(24));
  // Another run reads the stored identifier and replaces that one.
  Reopen();
  Scheduler()->Strike();
  EXPECT_EQ(device.pending.size(), 2u);
  // One cancellation comes from the second Strike() and one from the Strike() after reopening.
  // Energy() had no stored reminder to cancel.
  EXPECT_EQ(device.cancelled.size(), 2u);
}

TEST_F(NotificationManagerTest, TheManagerOutlivesTheMenuAndLeavesNoDanglingEntryWhenGone) {
  Open();
  NotificationManager* manager = NotificationManager::instance();
  Reopen();
  EXPECT_EQ(NotificationManager::instance(), manager) << "the fight scene needs it too";
  EXPECT_EQ(Scheduler(), manager);
  // Still one channel: the second menu scene did not register it again.
  EXPECT_EQ(device.channels.size(), 1u);
  platform::Destroy(&manager->gameObject());
  runtime.RunFrame();
  EXPECT_EQ(NotificationManager::instance(), nullptr);
  EXPECT_EQ(Scheduler(), static_cast<NotificationScheduler*>(&services));
  // Without a device service the manager schedules nothing and stores nothing.
  platform::ScopedLocalNotifications none{nullptr};
  // The old manager is gone, so this menu brings a new one, which starts without a device.
  Reopen();
  ASSERT_NE(NotificationManager::instance(), nullptr);
  Scheduler()->Strike();
  EXPECT_FALSE(PlayerPrefs::HasKey(PrefsKeys::StrikeNotifId));
}

}  // namespace
}  // namespace kestrel::testing

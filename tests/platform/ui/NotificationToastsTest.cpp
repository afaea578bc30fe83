/*
 * Sends three reminders, cancels one, then moves a pinned device clock past the first to show what
 * falls due. Update is the polling step: it compares pending reminders with the clock, shows a due
 * one as a toast and passes it to the forward callback. Frames are run only at the end, to let the
 * toast leave.
 */
#include "platform/ui/NotificationToasts.h"

#include <gtest/gtest.h>

#include "platform/base/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/HeadlessRuntime.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

namespace kestrel::platform {
namespace {

TEST(NotificationToasts, DueRemindersShowOnceAsAToastAndAreForwarded) {
  ScopedDeviceClock clock{DateTime(2026, 5, 1, 12, 0, 0, DateTimeKind::Utc)};
  HeadlessRuntime runtime{EngineOptions{}, 0.1f};
  NotificationToasts toasts;
  std::vector<std::string> forwarded;
  toasts.forward = [&](const LocalNotification& n) { forwarded.push_back(n.title); };
  toasts.RegisterChannel({"game_channel", "Game Notifications", 4, ""});
  const DateTime now = DateTime::Now();
  toasts.Send("energy", "full", now.AddMinutes(12), "game_channel");
  // The earlier time matters: uncancelled, this reminder would also be due at twelve minutes and
  // appear in forwarded.
  const int32_t dropped = toasts.Send("old", "x", now.AddMinutes(5), "game_channel");
  toasts.Send("streak", "keep going", now.AddHours(24), "game_channel");
  toasts.Cancel(dropped);

  toasts.Update();
  EXPECT_TRUE(toasts.toast().IsGone());
  clock.Advance(TimeSpan::FromMinutes(12));
  toasts.Update();
  // The second call shows that a delivered reminder has left the pending list, which then holds
  // only "streak".
  toasts.Update();
  ASSERT_EQ(forwarded, std::vector<std::string>{"energy"});
  GameObject* toast = toasts.toast().Get();
  ASSERT_NE(toast, nullptr);
  const Transform* title = toast->transform().Find("Panel/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->gameObject().GetComponent<Text>()->text(), "energy");
  EXPECT_EQ(toasts.store().pending.size(), 1u);

  // It goes by itself after a few seconds.
  for (int i = 0; i < 60; ++i) runtime.RunFrame();
  EXPECT_TRUE(toasts.toast().IsGone());
}

}  // namespace
}  // namespace kestrel::platform

/*
 * Logs which way reminders go when permission is requested; nothing is asked and no state changes,
 * since IsGranted is constant.
 */
#include "platform/desktop/DesktopNotificationPermission.h"

#include "platform/base/Log.h"

namespace kestrel::platform {

void DesktopNotificationPermission::Request() {
  LogInfo(daemon_ ? "notifications: granted, shown by the desktop's notification daemon"
                  : "notifications: granted, shown in the game window (no notification daemon)");
}

}  // namespace kestrel::platform

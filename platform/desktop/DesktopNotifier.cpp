/*
 * Connects to the desktop's notification daemon through libnotify and passes reminders to it one
 * at a time. Connect fixes available_ once, and Show and the destructor follow it; without
 * libnotify the same methods compile to stubs, so callers need no build checks.
 */
#include "platform/desktop/DesktopNotifier.h"

#include "platform/base/Log.h"

#if KESTREL_HAS_LIBNOTIFY
#include <libnotify/notify.h>
#endif

namespace kestrel::platform {

std::unique_ptr<DesktopNotifier> DesktopNotifier::Connect(const char* appName) {
  std::unique_ptr<DesktopNotifier> notifier(new DesktopNotifier());
#if KESTREL_HAS_LIBNOTIFY
  if (notify_init(appName)) {
    // Without a running daemon there is no server to describe itself.
    char *name = nullptr, *vendor = nullptr, *version = nullptr, *spec = nullptr;
    // The strings belong to the caller after the call; starting at null keeps the g_free calls
    // harmless when no server answers.
    notifier->available_ = notify_get_server_info(&name, &vendor, &version, &spec);
    g_free(name);
    g_free(vendor);
    g_free(version);
    g_free(spec);
    if (!notifier->available_) {
      LogInfo("Notifications: no desktop notification daemon; reminders show in the window only");
      // Undone here because the destructor calls notify_uninit only when available_ is true.
      notify_uninit();
    }
  }
#else
  (void)appName;
#endif
  return notifier;
}

DesktopNotifier::~DesktopNotifier() {
#if KESTREL_HAS_LIBNOTIFY
  if (available_)
    notify_uninit();
#endif
}

bool DesktopNotifier::Show(const LocalNotification& n) {
#if KESTREL_HAS_LIBNOTIFY
  if (!available_)
    return false;
  NotifyNotification* note = notify_notification_new(n.title.c_str(), n.body.c_str(), nullptr);
  GError* error = nullptr;
  const bool shown = notify_notification_show(note, &error);
  if (!shown) {
    LogWarning(std::string("Notifications: the desktop daemon refused a reminder: ") +
               (error != nullptr ? error->message : "no reason given"));
    if (error != nullptr)
      g_error_free(error);
  }
  g_object_unref(G_OBJECT(note));
  return shown;
#else
  (void)n;
  return false;
#endif
}

}  // namespace kestrel::platform

/*
 * Gives the interface's virtual destructor its single out-of-line definition.
 */
#include "platform/base/NotificationPermission.h"

namespace kestrel::platform {

NotificationPermission::~NotificationPermission() = default;

}  // namespace kestrel::platform

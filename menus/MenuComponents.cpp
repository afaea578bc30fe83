#include "menus/MenuComponents.h"

#include "platform/core/ComponentRegistry.h"

namespace kestrel {

void RegisterMenuComponents() {}

}  // namespace kestrel

#pragma once

#include "platform/core/Component.h"

namespace kestrel::platform {

// Clips its children's drawing and hit testing to its own rectangle (scroll viewports).
class RectMask2D : public Component {};

}  // namespace kestrel::platform

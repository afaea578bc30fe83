#pragma once

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"

namespace kestrel {

// Lays a thrown marker's target light flat where `marker` is and parents it to the marker,
// blinking (its renderer's alpha) and pulsing (its scale) for as long as it lives: the tweens
// belong to the light and stop with it. Null when the template makes nothing.
platform::GameObject* SpawnTargetLight(const platform::TemplateRef& light,
                                       platform::Transform& marker);

}  // namespace kestrel

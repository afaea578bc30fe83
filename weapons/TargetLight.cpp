/*
 * Builds a light object at a marker, starts endless tweens on its alpha and scale, and parents it
 * to the marker last, returning null before any tween starts if nothing was made.
 */
#include "weapons/TargetLight.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Handle.h"
#include "platform/present/MeshRenderer.h"
#include "platform/tween/Tweens.h"

namespace kestrel {

platform::GameObject* SpawnTargetLight(const platform::TemplateRef& light,
                                       platform::Transform& marker) {
  if (light.empty())
    return nullptr;
  // A quarter turn about x points the light's local z axis straight down.
  const glm::quat flat = glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
  platform::GameObject* made = platform::Instantiate(light.name, marker.position(), flat);
  if (made == nullptr)
    return nullptr;
  if (auto* renderer = made->GetComponentInChildren<platform::MeshRenderer>(true)) {
    // The tween callbacks hold a handle, not the raw pointer: once the renderer is gone, reading
    // gives 0 and writing does nothing.
    const platform::Handle<platform::MeshRenderer> r(renderer);
    platform::FadeTo(
        made->id(), [r] { return r.Get() != nullptr ? r->color.a : 0.0f; },
        [r](float a) {
          if (platform::MeshRenderer* m = r.Get())
            m->color.a = a;
        },
        0.1f, 0.3f)
        .SetLoops(-1, platform::LoopType::Yoyo)
        .SetEase(platform::Ease::InOutQuad);
  }
  platform::ScaleTo(made->transform(), 1.2f, 0.3f)
      .SetLoops(-1, platform::LoopType::Yoyo)
      .SetEase(platform::Ease::InOutSine);
  made->transform().SetParent(&marker, true);
  return made;
}

}  // namespace kestrel

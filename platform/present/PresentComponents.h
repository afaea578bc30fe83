#pragma once

namespace kestrel::platform {

// Registers the presentation components and their authored fields with the ComponentRegistry:
// "Animator", "ParticleEffect", "TrailRenderer", "LineRenderer", "SpriteRenderer",
// "MeshRenderer", "AudioSource", "Light", "ScreenEffect". Safe to call more than once.
void RegisterPresentComponents();

}  // namespace kestrel::platform

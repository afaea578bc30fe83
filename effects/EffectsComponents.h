#pragma once

namespace kestrel {

// Registers the presentation components and their authored fields, so templates can name
// them: "AnimationController", "AdaptiveRenderScale",
// "QualitySettingControl". Safe to call more than once.
void RegisterEffectsComponents();

}  // namespace kestrel

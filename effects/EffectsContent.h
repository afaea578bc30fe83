#pragma once

#include <filesystem>

#include "platform/base/ContentError.h"

namespace kestrel {

// Registers the presentation components and loads their templates from
// `<contentFolder>/effects`: "MenuRenderQuality" (the main menu's render quality with the
// settings panel's control) and "SceneRenderQuality" (the fight's), which the scenes bring in
// when they are loaded.
platform::ContentErrors LoadEffectsContent(const std::filesystem::path& contentFolder);

}  // namespace kestrel

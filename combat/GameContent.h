#pragma once

#include <filesystem>
#include <set>
#include <string>

#include "platform/core/ContentError.h"

namespace kestrel {

// Loads the authored content a fight runs on: every template file of
// `<contentFolder>/templates` (units, projectiles, wrecks, markers, the friendly unit, map
// pieces, the level controller), the gun table, then the levels (which are checked against the
// templates). The component types the files name must be registered first. Returns every
// problem found; content without problems is in use afterwards, a refused level is not.
platform::ContentErrors LoadGameContent(const std::filesystem::path& contentFolder);

// The problems as a designer should read them: each once (the template reference check runs
// after every template folder), none that only repeats that a refused template is missing, and
// each reference problem placed at its line and column.
platform::ContentErrors TidyContentErrors(platform::ContentErrors errors);

// Checks the template files of `folder` for numbers outside what their fields can take (hit
// points below 1, speeds that leave the world in a frame, timers that never end); each becomes
// one error with file, line, column and path.
// Returns the names of the templates with such a problem, and of those authored in `folder`
// that the template reader refused (so are not registered).
std::set<std::string, std::less<>> CheckTemplateRanges(const std::filesystem::path& folder,
                                                       platform::ContentErrors& errors);

}  // namespace kestrel

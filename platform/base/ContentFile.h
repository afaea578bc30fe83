#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Result.h"

namespace kestrel::platform {

// Authored content lives outside the data folder (in the installed content/ tree); these read it.
// Errors name the path and what went wrong.
Result<std::string> ReadContentFile(const std::filesystem::path& path);
// Regular files directly in `folder` whose names end with `extension` (".json"), sorted by name.
Result<std::vector<std::filesystem::path>> ListContentFiles(const std::filesystem::path& folder,
                                                            std::string_view extension);
// Replaces an authored file (the content formatter's output): the bytes go to a neighbour first
// and are renamed over the file, so an interrupted write leaves the old text.
Status WriteContentFile(const std::filesystem::path& path, std::string_view bytes);
// The content folder: $KESTREL_CONTENT_DIR when set, else `fallback` (the build's own tree).
std::filesystem::path ContentFolder(const std::filesystem::path& fallback);

}  // namespace kestrel::platform

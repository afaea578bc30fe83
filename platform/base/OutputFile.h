#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "platform/base/Result.h"

namespace kestrel::platform {

// Files a program writes where its user asks (reports, charts, recordings), outside the data
// folder: the whole file through a temporary file beside it and a rename, so a reader never
// sees half of it. Missing parent folders are created.
Status WriteOutputFile(const std::filesystem::path& path, std::string_view bytes);

// Whether the stream is a terminal (a progress bar may redraw its line there).
bool IsTerminal(std::FILE* stream);

}  // namespace kestrel::platform

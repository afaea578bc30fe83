#pragma once

#include <string>
#include <vector>

namespace kestrel::app {

using Args = std::vector<std::string>;

// Each subcommand of the kestrel program; returns the process exit status.
int RunDemo(const Args& args);
int RunCheckContent(const Args& args);

}  // namespace kestrel::app

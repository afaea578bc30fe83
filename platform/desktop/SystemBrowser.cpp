#include "platform/desktop/SystemBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <vector>

#include "platform/base/Log.h"

extern char** environ;

namespace kestrel::platform {

bool OpenInSystemBrowser(const std::string& address) {
  // Earlier launchers that have finished are reaped here, so none lingers as a zombie; only
  // our own, never another child of the process.
  static std::vector<pid_t> launched;
  std::erase_if(launched, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
  std::string program = "xdg-open";
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    LogWarning(std::string("web page: xdg-open could not be started: ") + std::strerror(rc));
    return false;
  }
  launched.push_back(pid);
  return true;
}

}  // namespace kestrel::platform

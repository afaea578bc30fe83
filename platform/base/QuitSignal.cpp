#include "platform/base/QuitSignal.h"

#include <signal.h>

#include <csignal>

namespace kestrel::platform {

namespace {

volatile std::sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int) {
  quitSignal = 1;
}

}  // namespace

void InstallQuitSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // A blocking call interrupted by the signal resumes; the loop sees the flag on its next turn.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignalReceived() {
  return quitSignal != 0;
}

void ClearQuitSignal() {
  quitSignal = 0;
}

}  // namespace kestrel::platform

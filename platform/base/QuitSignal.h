#pragma once

namespace kestrel::platform {

// SIGINT and SIGTERM ask the program to quit instead of ending it at once, so the main loop can
// save the player's progress first. The handler only sets a flag (async-signal-safe); the loop
// reads it between frames. Installing again is harmless.
void InstallQuitSignalHandlers();
// Whether SIGINT or SIGTERM arrived since the handlers were installed (or the flag was cleared).
bool QuitSignalReceived();
// For tests: forget an earlier signal.
void ClearQuitSignal();

}  // namespace kestrel::platform

// Ending the game from outside: SIGTERM (a session logging out, a service manager), SIGINT
// (Ctrl-C) and SIGHUP (its terminal closed) ask the frame loop to end after the current frame,
// so the game closes as it does when its window is closed.
//
// A frame that does not come back (a stall, a field that costs minutes a frame) cannot hold
// the process: a short grace after the signal, the process ends anyway, killed by that signal.
// Saves and preferences are written whole or not at all, so ending at any moment loses nothing
// already stored. A second signal ends the process at once.
#pragma once

namespace engine {

// Installs the handlers (once; later calls only change the grace). `graceSeconds` is how long
// the game may take to close after the signal.
void QuitOnSignals(double graceSeconds = 0.9);

// The signal that asked the game to end, or 0.
int QuitSignal();

// What a program ending after such a signal returns: 128 + the signal, as a shell reports a
// process killed by it; `status` when no signal came.
int ExitStatusAfterSignals(int status);

}  // namespace engine

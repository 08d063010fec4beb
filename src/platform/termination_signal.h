#pragma once
// SIGINT and SIGTERM ask a program to end instead of ending it where it stands: the handler sets
// a flag and makes a descriptor readable, and the program ends its own way (the desktop program
// closes its window, a command-line wait returns, the simulator leaves its loop).

#include <optional>

namespace trovana::platform {

// Installs the handlers for the rest of the process; calling it again changes nothing.
void CatchTerminationSignals();

// The same, and a descriptor that turns readable with each signal, for poll() or a notifier;
// every call returns the same one. nullopt (errno says why) when it cannot be made; the flag
// works all the same.
[[nodiscard]] std::optional<int> PollableTerminationSignals();

// A signal arrived since the handlers were installed.
[[nodiscard]] bool TerminationRequested();

// Empties the descriptor after it turned readable; the flag stays set.
void DrainTerminationSignals();

}  // namespace trovana::platform

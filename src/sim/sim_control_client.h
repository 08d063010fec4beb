#pragma once
// "trovana-sim control [ADDR:]PORT COMMAND...": one control command to a simulator that takes
// them as datagrams (--control), and its answer, so that nothing but the simulator is needed to
// change a device while the desktop program talks to it.

#include <cstdio>
#include <string>
#include <vector>

namespace trovana::sim {

// args: what follows "control". Prints the answer on `out`; the exit code: 0 answered, 1 no
// answer within the time, 2 usage error (the reason on `err`).
int RunControlClient(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace trovana::sim

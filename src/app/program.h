// The program from its arguments to its exit status.
#pragma once

#include <string>
#include <vector>

#include "app/state.h"

namespace tavlorn {

// Runs the whole program on `arguments` (without the program name) and
// returns the exit status. Every failure ends here, in the failure report.
int runProgram(State& state, const std::vector<std::string>& arguments);

}  // namespace tavlorn

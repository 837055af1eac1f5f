// The console output the program uses: a terminal or a plain log.
#pragma once

#include <memory>

#include "screen/console.h"

namespace tavlorn {

// A terminal output when standard output is a terminal and TERM is not
// "dumb", else a log output.
std::unique_ptr<ConsoleOutput> makeStandardOutput();

}  // namespace tavlorn

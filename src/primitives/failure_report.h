// How a failure ends the program.
#pragma once

#include "primitives/console.h"
#include "primitives/failure.h"
#include "primitives/files.h"

namespace tavlorn {

// Prints the failure line, closes every file and, when a person is at the
// terminal, waits for a key. The caller ends the program with kExitFailure.
void failureReport(Console& console, Files& files, const Failure& failure);

}  // namespace tavlorn

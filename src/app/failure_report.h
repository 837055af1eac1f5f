// How a failure ends the program.
#pragma once

#include "basic/failure.h"
#include "platform/byte_sink.h"
#include "screen/console.h"

namespace tavlorn {

// Prints the failure line and, when a person is at the terminal, waits for
// a key. Files are closed already: they close themselves as the failure
// passes by.
void failureReport(Console& console, const Failure& failure);

// The line for standard error, after the console output is finished: what
// the failure concerns and the system's reason.
std::string reasonLine(const Failure& failure);

}  // namespace tavlorn

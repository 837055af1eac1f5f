// How a failure ends the program.
#pragma once

#include <string>

#include "basic/failure.h"
#include "platform/byte_sink.h"
#include "screen/console.h"

namespace tavlorn {

// The report's one line: the message, kReportModule and the place ("File not
// found in line 0 of module RORAZAVO at address 1A2B:0042").
inline constexpr char kReportModule[] = " in line 0 of module RORAZAVO at address ";
std::string failureLine(const Failure& failure);

// Prints the failure line and, when a person is at the terminal, waits for
// a key. Files are closed already: they close themselves as the failure
// passes by.
void failureReport(Console& console, const Failure& failure);

// The failure line alone, for a failure the run goes on after (--keep-going):
// there is no return to the system to wait for.
void showFailure(Console& console, const Failure& failure);

// The line for standard error, after the console output is finished: the
// catalogue whose job failed (when a job failed), what the failure concerns
// and the system's reason, as errorLine words a line.
std::string reasonLine(const Failure& failure);
// The reason line's text without the catalogue, the prefix and the line end.
std::string reasonText(const Failure& failure);

}  // namespace tavlorn

// What the program learns of its process at start.
#pragma once

#include <string>

namespace tavlorn {

// The absolute path of the process's current directory; empty when the
// system cannot tell it (the directory was removed, say).
std::string processDirectory();

// The system's number of this process, as its tools show it (to name the
// run that holds a lock).
long processNumber();

// A closed pipe on standard output or error makes a write fail with EPIPE
// instead of ending the process with SIGPIPE, so that the run can stop
// where it is safe to (a no-op where there is no such signal).
void ignoreBrokenPipeSignal();

// Fixes the local time zone for the rest of the run where the environment
// names none (TZ unset): to the system's default, as before, but read once.
// Otherwise the C library looks at its time-zone file again at every
// conversion to local time, a status call each, and the archive library
// converts the time of every member it reads: four calls for each upload.
// A no-op where there is no such variable.
void settleTimeZone();

}  // namespace tavlorn

// What the program learns of its process at start.
#pragma once

#include <string>

namespace tavlorn {

// The absolute path of the process's current directory; empty when the
// system cannot tell it (the directory was removed, say).
std::string processDirectory();

// A closed pipe on standard output or error makes a write fail with EPIPE
// instead of ending the process with SIGPIPE, so that the run can stop
// where it is safe to (a no-op where there is no such signal).
void ignoreBrokenPipeSignal();

}  // namespace tavlorn

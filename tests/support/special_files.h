// Files that not every system has: FIFOs, symbolic links, permission bits.
// Each maker says whether it made the file, so that a test can leave out the
// cases a system cannot have and keep the rest.
#pragma once

#include <string>

namespace tavlorn::testing {

// A FIFO at `path`; false where the system has none (Windows). A POSIX
// system that refuses it fails the test.
bool makeFifo(const std::string& path);

// A symbolic link at `link` to `target`; false where the system does not let
// this user make one (Windows without developer mode or the privilege).
bool makeSymbolicLink(const std::string& target, const std::string& link);

// Whether files have POSIX permission bits that chmod sets and stat shows.
bool hasPermissionBits();

}  // namespace tavlorn::testing

// What the program learns of its process at start.
#pragma once

#include <string>

namespace tavlorn {

// The absolute path of the process's current directory; empty when the
// system cannot tell it (the directory was removed, say).
std::string processDirectory();

}  // namespace tavlorn

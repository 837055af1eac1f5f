// The built-in command interpreter: the two commands the program gives.
#pragma once

#include <string_view>

#include "primitives/console.h"
#include "primitives/files.h"

namespace tavlorn {

// Runs "if exist NAME del NAME" or "dir /B /S NAME >FILE" in the current
// directory of `files`. Any other command, or one longer than 124 bytes,
// fails with "Illegal function call". No shell is started.
void runCommand(Console& console, Files& files, std::string_view command);

}  // namespace tavlorn

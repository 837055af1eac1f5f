// The help screen.
#pragma once

#include "screen/console.h"

namespace tavlorn {

// Shows the version, the capacity and the switches. After the not-found
// message (`catalogueNotFound`) the screen is not cleared and the bell rings.
// Leaves the console in colour 7.
void showHelp(Console& console, bool catalogueNotFound);

}  // namespace tavlorn

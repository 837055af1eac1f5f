// The help screen.
#pragma once

#include "screen/console.h"

namespace tavlorn {

enum class HelpScreen {
  kAsked,          // on a cleared screen
  kAfterNotFound,  // below the not-found message, with the bell
};

// Shows the version, the capacity and the switches, and with `ownOptions`
// tavlorn's own options too. Leaves the console in colour 7.
void showHelp(Console& console, HelpScreen screen, bool ownOptions);

}  // namespace tavlorn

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

// On a cleared screen: no catalogue in the current directory, then the help
// screen below it.
void showNotFound(Console& console);

// "tavlorn" and the version, for --version.
void showVersion(Console& console);

}  // namespace tavlorn

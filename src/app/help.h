// The help screen.
#pragma once

#include "catalogue/records.h"
#include "screen/console.h"

namespace tavlorn {

enum class HelpScreen {
  kAsked,          // on a cleared screen
  kAfterNotFound,  // below the not-found message, with the bell
};

// Shows the version, the capacity in force (`capacity` entries) and the
// switches, and with `ownOptions` tavlorn's own options too. Leaves the
// console in colour 7.
void showHelp(Console& console, HelpScreen screen, bool ownOptions, int capacity = kMaxEntries);

// On a cleared screen: no catalogue in the current directory, then the help
// screen below it.
void showNotFound(Console& console, int capacity = kMaxEntries);

// "tavlorn" and the version, for --version.
void showVersion(Console& console);

}  // namespace tavlorn

// The progress indicator: a whole percentage redrawn at a remembered place.
#pragma once

#include <cstdint>

#include "app/state.h"

namespace tavlorn {

// Remembers the cursor place as the place of the indicator.
void startProgress(State& state);
// Draws done / total as a percentage at the remembered place. A screen shows
// it; a log leaves it out.
void showProgress(State& state, std::int64_t done, std::int64_t total);

// Prints `text` at the cursor; where the screen shows it there already, only
// moves the cursor behind it, which leaves the screen as printing would.
void printUnlessShown(Console& console, std::string_view text);

}  // namespace tavlorn

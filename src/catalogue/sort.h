// Sorting the entry table by name.
#pragma once

#include "app/state.h"

namespace tavlorn {

// Puts the entries in ascending byte order of their names, each position
// staying with its name, and shows the phase.
void sortEntries(State& state);

}  // namespace tavlorn

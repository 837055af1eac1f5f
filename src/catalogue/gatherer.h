// Collecting one entry's description lines, with the lines of the /C file.
#pragma once

#include <cstdint>

#include "app/state.h"

namespace tavlorn {

// Fills the description buffer with the lines of entry `index` (1-based, in
// sorted order): the text of its entry line, then its continuation lines,
// then the /C lines merged in. Returns the line count (at least 1).
std::int32_t gatherDescription(State& state, int index);

}  // namespace tavlorn

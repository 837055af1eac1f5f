// Editing one entry's lines and writing them in the chosen layout.
#pragma once

#include <cstdint>

#include "app/state.h"

namespace tavlorn {

// Measures the description (raising longestDescription), drops it under /K,
// edits the first line (/S, /N, /T) and writes the entry to the open file
// `output`. Reorders and changes lines of the description buffer.
void writeEntry(State& state, int index, std::int32_t lineCount, int output);

// The first-line edits, each on its own.
Text removeCounter(const Text& line);     // /S
Text removeSizeAndDate(const Text& line); // /N

}  // namespace tavlorn

// Reading a catalogue into the entry table.
#pragma once

#include <string_view>

#include "app/state.h"

namespace tavlorn {

// True when the file exists and is not empty; changes nothing. A name the
// file-name rules refuse, or one naming a directory, fails.
bool fileIsPresent(State& state, std::string_view name);

// Reads FILES.BBS of the current directory: one entry per new name, with /E
// only those whose file is present; shows the progress and the counts, and
// keeps the catalogue's bytes in `state.catalogue` for the writing phase.
// Returns false when the entry table ran full (the message is on the screen
// and nothing has been written).
// `catalogue` is the catalogue's name as it is spelt on disk.
bool readCatalogue(State& state, std::string_view catalogue);

}  // namespace tavlorn

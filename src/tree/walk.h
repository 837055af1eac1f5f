// Tree mode: the catalogue job in every directory that holds a catalogue.
#pragma once

#include "app/state.h"

namespace tavlorn {

// Lists every files.bbs at and below the current directory into
// filesbbs.dat, runs the catalogue job in each of their directories, comes
// back, deletes the list and reports the entries processed. Returns the exit
// status (kExitTableFull ends the walk at the catalogue that ran full).
int walkTree(State& state);

}  // namespace tavlorn

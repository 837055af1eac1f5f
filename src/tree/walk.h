// Tree mode: the catalogue job in every directory that holds a catalogue.
#pragma once

#include "catalogue/records.h"
#include "catalogue/settings.h"
#include "platform/files.h"
#include "screen/console.h"

namespace tavlorn {

// Lists every files.bbs at and below the current directory into
// filesbbs.dat, runs the catalogue job in each of their directories, comes
// back, deletes the list and reports the entries processed. A full entry
// table ends the walk at that catalogue (the list is left then).
JobResult walkTree(Console& console, Files& files, const Settings& settings, RunTotals& totals);

}  // namespace tavlorn

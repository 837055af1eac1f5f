// Reading a catalogue into the entry table.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "catalogue/job_screen.h"
#include "catalogue/records.h"

namespace tavlorn {

// Whether the file an entry names is there (for /E).
using PresenceTest = std::function<bool(std::string_view name)>;

// Fills the entries of `catalogue` from its image: one entry per new name,
// in the order read; with `isPresent` only those whose file is there (a
// dropped name is forgotten, so a later line of the same name is tried
// again). Counts what it reads, notes where the header ends and shows the
// progress as it goes. Returns false when the table ran full: the message is
// on the screen.
bool readCatalogue(Catalogue& catalogue, const PresenceTest& isPresent, JobScreen& screen,
                   RunTotals& totals);

}  // namespace tavlorn

// Reading a catalogue into the entry table.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "catalogue/job_screen.h"
#include "catalogue/records.h"
#include "files/line_reader.h"

namespace tavlorn {

// Whether the file an entry names is there (for /E).
using PresenceTest = std::function<bool(std::string_view name)>;

// One entry per new name of `catalogue`, in the order read; with `isPresent`
// only those whose file is there (a dropped name is forgotten, so a later
// line of the same name is tried again). Shows the progress as it goes.
// Notes where the header ends. Returns false when the table ran full: the
// message is on the screen.
bool readEntries(const FileImage& catalogue, const PresenceTest& isPresent, JobScreen& screen,
                 std::vector<Entry>& entries, Header& header, JobCounts& counts, RunTotals& totals);

}  // namespace tavlorn

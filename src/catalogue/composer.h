// Laying out the new catalogue: the header as it was read, then every entry.
#pragma once

#include <cstdint>

#include "catalogue/gatherer.h"
#include "catalogue/job_screen.h"
#include "catalogue/output.h"
#include "catalogue/records.h"
#include "catalogue/settings.h"

namespace tavlorn {

struct Composed {
  bool empty = true;  // not one line: the new catalogue is deleted rather than written
  bool same = false;  // byte for byte the catalogue's image: a run leaves it as it was
  std::int32_t droppedByLimit = 0;  // descriptions dropped by /K
};

// Whether composeCatalogue wants the entries in name order beforehand: not
// where it lays out only as far as the verdict (the output needs nothing
// more, and no later entry can fail where the first did not), since it then
// takes them in order itself, only that far.
bool needsSortedEntries(const Settings& settings, const CatalogueOutput& output);

// Lays out the header lines of `catalogue` (no switch edits them) and every
// entry in name order (its table sorted beforehand where needsSortedEntries
// says so) into `output`, showing the progress, and raises the run's
// longest description. What is laid out is compared with the
// catalogue's image, entry by entry up to the first difference; for an
// output that needs only the verdict, the entries after the one that holds
// it are only measured, for the counts that something reads (/K's count, the
// longest description where the screen is seen). A failure within an entry still
// hands over the lines laid out before it.
Composed composeCatalogue(const Settings& settings, const Catalogue& catalogue,
                          DescriptionGatherer& gatherer, JobScreen& screen, RunTotals& totals,
                          CatalogueOutput& output);

}  // namespace tavlorn

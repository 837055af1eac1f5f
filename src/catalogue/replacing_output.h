// Writing the new catalogue and putting it in place.
#pragma once

#include <vector>

#include "catalogue/gatherer.h"
#include "catalogue/job_screen.h"
#include "catalogue/records.h"
#include "catalogue/replace.h"
#include "catalogue/settings.h"

namespace tavlorn {

// Writes the header lines as they were read and every entry, in the order
// given, to the sorted file, then replaces the catalogue with it (the old one
// kept as the backup). A new catalogue without any line is deleted. Raises
// the run's longest description. A `fresh` catalogue (there was none) is
// put in place without a backup.
void writeCatalogue(Files& files, const Settings& settings, const CatalogueNames& names,
                    const FileImage& catalogue, const Header& header,
                    const std::vector<Entry>& entries, DescriptionGatherer& gatherer,
                    JobScreen& screen, RunTotals& totals, bool fresh = false);

}  // namespace tavlorn

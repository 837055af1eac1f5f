// Laying out the new catalogue: the header as it was read, then every entry.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "catalogue/gatherer.h"
#include "catalogue/job_screen.h"
#include "catalogue/records.h"
#include "catalogue/settings.h"
#include "files/line_reader.h"

namespace tavlorn {

// Receives the new catalogue's bytes as they are laid out: a file, or memory.
using CatalogueSink = std::function<void(std::string_view bytes)>;

struct Composed {
  bool empty = true;  // not one line: the new catalogue is deleted rather than written
  std::int32_t droppedByLimit = 0;  // descriptions dropped by /K
};

// Lays out the header lines (no switch edits them) and every entry in the
// order given, showing the progress, and raises the run's longest
// description. A failure within an entry still hands over the lines laid out
// before it.
Composed composeCatalogue(const Settings& settings, const FileImage& catalogue,
                          const Header& header, const std::vector<Entry>& entries,
                          DescriptionGatherer& gatherer, JobScreen& screen, RunTotals& totals,
                          const CatalogueSink& sink);

}  // namespace tavlorn

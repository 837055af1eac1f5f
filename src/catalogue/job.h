// The catalogue job on the current directory of the file layer.
#pragma once

#include <string>
#include <vector>

#include "catalogue/job_screen.h"
#include "catalogue/records.h"
#include "catalogue/replace.h"
#include "catalogue/settings.h"
#include "platform/files.h"
#include "screen/console.h"

namespace tavlorn {

class CatalogueJob {
 public:
  // `shownDirectory` is shown as "Path: " (tree mode); empty shows nothing.
  CatalogueJob(Console& console, Files& files, const Settings& settings, RunTotals& totals,
               std::string shownDirectory = {});

  // Reads, sorts and rewrites FILES.BBS. Nothing is written when the entry
  // table runs full.
  JobResult run();

 private:
  Files& files_;
  const Settings& settings_;
  RunTotals& totals_;
  std::string shownDirectory_;
  JobScreen screen_;
  JobResult runLocked(const CatalogueNames& names);

  std::vector<Entry> entries_;
  JobCounts counts_;
};

}  // namespace tavlorn

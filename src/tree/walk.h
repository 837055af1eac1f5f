// Tree mode: the catalogue job in every directory that holds a catalogue.
#pragma once

#include <string>

#include "catalogue/job.h"
#include "catalogue/records.h"
#include "catalogue/settings.h"
#include "platform/byte_sink.h"
#include "files/files.h"
#include "screen/console.h"

namespace tavlorn {

// What a walk that only previews reports as it goes.
class WalkPreview {
 public:
  virtual ~WalkPreview() = default;
  virtual void jobEnded(const CatalogueJob& job, JobResult result) = 0;
  // A directory of the tree could not be read.
  virtual void passedOver(const std::string& directory) = 0;
};

// Lists every files.bbs at and below the current directory into
// filesbbs.dat, runs the catalogue job in each of their directories, comes
// back, deletes the list and reports the entries processed. A full entry
// table ends the walk at that catalogue (the list is left then). A directory
// the listing cannot read is passed over: shown where its catalogues would
// have come, its reason written to `errors`; the walk goes on and ends with
// kLeftAsItIs, as it does when a job left its catalogue as it is.
// With `preview`, the walk writes no file: the list stays in memory, every
// job only previews, and `preview` sees each job and passed-over directory.
JobResult walkTree(Console& console, Files& files, const Settings& settings, RunTotals& totals,
                   ByteSink& errors, WalkPreview* preview = nullptr);

}  // namespace tavlorn

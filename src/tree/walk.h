// Tree mode: the catalogue job in every directory that holds a catalogue.
#pragma once

#include <string>

#include "catalogue/job.h"
#include "catalogue/records.h"

namespace tavlorn {

// What sees each step of a walk as it goes (the preview's report).
class WalkObserver {
 public:
  virtual ~WalkObserver() = default;
  virtual void jobEnded(const CatalogueJob& job, JobResult result) = 0;
  // A directory of the tree could not be read.
  virtual void passedOver(const std::string& directory) = 0;
};

// Lists every files.bbs at and below the current directory into
// filesbbs.dat, runs the catalogue job in each of their directories, comes
// back, deletes the list and reports the entries processed. A full entry
// table ends the walk at that catalogue (the list is left then). A directory
// the listing cannot read is passed over: shown where its catalogues would
// have come, its reason written to the context's errors; the walk goes on
// and ends with kLeftAsItIs, as it does when a job left its catalogue as it
// is. With an output that changes no file the walk writes none either: the
// list stays in memory. `observer`, when given, sees every job and
// passed-over directory.
JobResult walkTree(const JobContext& context, WalkObserver* observer = nullptr);

}  // namespace tavlorn

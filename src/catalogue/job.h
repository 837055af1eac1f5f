// The catalogue job on the current directory of the file layer.
#pragma once

#include <string>
#include <vector>

#include "catalogue/job_screen.h"
#include "catalogue/records.h"
#include "catalogue/replace.h"
#include "catalogue/settings.h"
#include "catalogue/uploads.h"
#include "platform/byte_sink.h"
#include "files/files.h"
#include "screen/console.h"

namespace tavlorn {

enum class JobMode {
  kRewrite,  // write the new catalogue and put it in place
  kPreview,  // build it in memory only: no file is created, changed or deleted
};

// What a preview found: the catalogue as it is, and as a run would leave it.
struct Preview {
  std::string path;                 // the catalogue, absolute
  std::string before;               // its bytes
  std::string after;                // the new catalogue's bytes
  bool deletes = false;             // a run would delete it: it would hold no line at all
  bool creates = false;             // there is none yet: --add-new would make it
  std::int32_t droppedByLimit = 0;  // descriptions /K would drop
};

class CatalogueJob {
 public:
  // `shownDirectory` is shown as "Path: " (tree mode); empty shows nothing.
  // `errors` gets the lines about files --add-new passes over.
  CatalogueJob(Console& console, Files& files, const Settings& settings, RunTotals& totals,
               ByteSink& errors, std::string shownDirectory = {}, JobMode mode = JobMode::kRewrite);

  // Reads, sorts and rewrites FILES.BBS (or, in a preview, builds the new
  // one in memory). Nothing is written when the entry table runs full.
  JobResult run();
  const JobCounts& counts() const { return counts_; }
  // After a preview that ran to its end.
  const Preview& preview() const { return preview_; }

 private:
  JobResult runLocked(const CatalogueNames& names, bool fresh);
  void findUploadsOnce(const CatalogueNames& names);
  // Adds an entry for every upload; false when the table runs full.
  bool addUploads(const CatalogueNames& names);

  Files& files_;
  const Settings& settings_;
  RunTotals& totals_;
  ByteSink& errors_;
  std::string shownDirectory_;
  JobMode mode_;
  JobScreen screen_;
  std::vector<Entry> entries_;
  JobCounts counts_;
  bool uploadsFound_ = false;
  std::vector<Upload> uploads_;  // the entries of added files point into it
  Preview preview_;
};

}  // namespace tavlorn

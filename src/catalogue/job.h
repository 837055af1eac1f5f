// The catalogue job on the current directory of the file layer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/description.h"
#include "catalogue/catalogue_names.h"
#include "catalogue/job_screen.h"
#include "catalogue/output.h"
#include "catalogue/records.h"
#include "catalogue/restorer.h"
#include "catalogue/settings.h"
#include "catalogue/uploads.h"
#include "files/files.h"
#include "platform/byte_sink.h"
#include "screen/console.h"

namespace tavlorn {

// What every catalogue job of a run works with.
struct JobContext {
  Console& console;  // where the job's screen is drawn
  Files& files;
  const Settings& settings;
  RunTotals& totals;
  ByteSink& errors;  // the lines about files --add-new passes over
  CatalogueOutput& output;
  const ArchiveReader& archives;  // the descriptions of new uploads
  // The lines on `errors` name files by their paths from here.
  std::string_view startDirectory;
  TicDirectory* ticDirectory = nullptr;  // --tic-dir, shared by the jobs of a run
  // An undo: the new catalogue is what this gives, not the sorted one.
  CatalogueRestorer* restorer = nullptr;
};

class CatalogueJob {
 public:
  // `shownDirectory` is shown as "Path: " (tree mode); empty shows nothing.
  explicit CatalogueJob(const JobContext& context, std::string shownDirectory = {});

  // Reads and sorts FILES.BBS and lays the new catalogue out into the
  // context's output, which puts it in place. Nothing is written when the
  // entry table runs full.
  JobResult run();

  // After run(), also when it ended early or failed.
  const JobCounts& counts() const { return catalogue_.counts; }
  // What became of each file --add-new found unlisted, in byte order of names.
  const std::vector<UploadStory>& uploads() const;
  // The catalogue as the current directory names it (a link by its own name).
  const std::string& path() const { return path_; }
  // Where the run started, from which lines on standard error name files.
  std::string_view startDirectory() const { return context_.startDirectory; }
  // There was no catalogue (or an empty one): --add-new made it.
  bool madeAnew() const { return catalogue_.madeAnew; }
  // After run() ended with kTableFull: why, in words for a line on standard
  // error ("more names than the entry table holds (3300)").
  std::string whyFull() const;
  // After run() returned kDone or kUploadsLeft: what the new catalogue does
  // to the old one, the one verdict of the job that the outputs and the
  // reports of a run share.
  JobOutcome outcome() const { return outcome_; }
  // After run() ended with kLeftAsItIs: why, in words for a line on
  // standard error (the names that the code page in use cannot spell, an
  // undo's reason); empty for /E's "Nothing is present".
  const std::string& whyLeft() const { return whyLeft_; }
  // The job of an undo: the catalogue is put back, not sorted.
  bool restores() const { return context_.restorer != nullptr; }

 private:
  CatalogueNames locate();
  JobResult runLocked(const CatalogueNames& names);
  // Fills the table from the catalogue; false when it ran full.
  bool readListed(const CatalogueNames& names);
  // Under /E and --add-new, where this directory holds files whose names the
  // code page in use cannot spell: says so in whyLeft_ and returns true.
  // Looked up by the names it has, such a file seems absent to /E and new to
  // --add-new, which would drop its entry or add it blank.
  bool namesCannotBeLookedUp(const CatalogueNames& names);
  // The lines about this directory's new files.
  FileLines fileLines() const;
  // The directory as --add-new and --refill see it, listed at the first call.
  UploadArea& uploadArea(const CatalogueNames& names);
  void findNewFilesOnce(const CatalogueNames& names);
  // Adds an entry for every new file that can be described now; false when
  // they would overfill the table (then none is read).
  bool addUploads(const CatalogueNames& names);
  void sort();
  void writeNew(const CatalogueNames& names);
  // The job of an undo: the restorer's bytes in place of the catalogue.
  JobResult restoreLocked(const CatalogueNames& names);

  const JobContext& context_;
  std::string shownDirectory_;
  JobScreen screen_;
  Catalogue catalogue_;
  std::optional<UploadArea> uploadArea_;
  // The files --add-new would add, found once.
  std::optional<std::vector<NewFile>> newFiles_;
  bool fullOfNewFiles_ = false;
  std::string path_;
  JobOutcome outcome_ = JobOutcome::kChanged;
  std::string whyLeft_;
};

}  // namespace tavlorn

#include "catalogue/job.h"

#include "catalogue/gatherer.h"
#include "catalogue/reader.h"
#include "catalogue/replace.h"
#include "catalogue/sort.h"
#include "catalogue/writer.h"
#include "dos/failure.h"
#include "platform/directory_lock.h"

namespace tavlorn {

CatalogueJob::CatalogueJob(Console& console, Files& files, const Settings& settings,
                           RunTotals& totals, std::string shownDirectory)
    : files_(files),
      settings_(settings),
      totals_(totals),
      shownDirectory_(std::move(shownDirectory)),
      screen_(console) {}

JobResult CatalogueJob::run() {
  const CatalogueNames names = locateCatalogue(files_);
  DirectoryLock lock(files_.os(), names.directory);
  const FileImage catalogue = files_.readImage(names.pathOf(names.catalogue));
  screen_.startReading(shownDirectory_);

  PresenceTest isPresent;
  if (settings_.existOnly)
    isPresent = [this](std::string_view name) { return files_.isPresent(name); };
  try {
    if (!readEntries(catalogue, isPresent, screen_, entries_, counts_, totals_)) {
      lock.release();
      return JobResult::kTableFull;
    }
  } catch (Failure& failure) {
    failure.addContext(names.pathOf(names.catalogue), "cannot be read");
    throw;
  }
  screen_.reportCounts(counts_, static_cast<int>(entries_.size()), settings_.existOnly);

  screen_.startSorting();
  sortEntries(entries_);
  screen_.endSorting();

  DescriptionGatherer gatherer(catalogue, files_, settings_.extraLinesFile);
  writeCatalogue(files_, settings_, names, catalogue, entries_, gatherer, screen_, totals_);
  lock.release();
  return JobResult::kDone;
}

}  // namespace tavlorn

#include "catalogue/job.h"

#include "catalogue/composer.h"
#include "catalogue/gatherer.h"
#include "catalogue/reader.h"
#include "catalogue/replace.h"
#include "catalogue/sort.h"
#include "catalogue/uploads.h"
#include "catalogue/writer.h"
#include "basic/failure.h"
#include "files/directory_lock.h"
#include "files/names.h"

namespace tavlorn {

CatalogueJob::CatalogueJob(Console& console, Files& files, const Settings& settings,
                           RunTotals& totals, ByteSink& errors, std::string shownDirectory,
                           JobMode mode)
    : files_(files),
      settings_(settings),
      totals_(totals),
      errors_(errors),
      shownDirectory_(std::move(shownDirectory)),
      mode_(mode),
      screen_(console) {}

JobResult CatalogueJob::run() {
  // Only --add-new makes a catalogue where there is none, or only an empty one.
  const bool fresh = settings_.addNew && !files_.isPresent("files.bbs");
  CatalogueNames names = locateCatalogue(files_);
  if (fresh && !resolveName(files_.os(), names.directory, names.catalogue).exists) {
    names = catalogueNamesFor(files_.currentDirectory(), "FILES.BBS");
  }
  // A preview only reads, and needs only that no run rewrites the catalogue meanwhile.
  DirectoryLock lock(files_.os(), names.directory, mode_ == JobMode::kRewrite);
  const JobResult result = runLocked(names, fresh);
  lock.release();
  totals_.lastJob = counts_;
  return result;
}

void CatalogueJob::findUploadsOnce(const CatalogueNames& names) {
  if (uploadsFound_) return;
  NotUploads notUploads{names.catalogue, {}};
  if (settings_.extraLinesFile) {
    notUploads.extraLinesPath = files_.resolvedPath(*settings_.extraLinesFile);
  }
  uploads_ = findUploads(files_.os(), files_.currentDirectory(), entries_, notUploads, errors_);
  uploadsFound_ = true;
}

bool CatalogueJob::addUploads(const CatalogueNames& names) {
  findUploadsOnce(names);
  for (const Upload& upload : uploads_) {
    if (entries_.size() == kMaxEntries) {
      screen_.reportTableFull();
      return false;
    }
    entries_.push_back({upload.name, 0, &upload.lines});
    ++counts_.found;
    ++counts_.added;
    ++totals_.processedCount;
  }
  counts_.kept = static_cast<std::int32_t>(entries_.size());
  return true;
}

JobResult CatalogueJob::runLocked(const CatalogueNames& names, bool fresh) {
  FileImage catalogue;
  if (!fresh) catalogue = files_.readImage(names.pathOf(names.catalogue));
  // Named as the current directory holds it, where a patch applies (a link stays a link).
  if (mode_ == JobMode::kPreview) {
    preview_.path = fresh ? names.pathOf(names.catalogue) : files_.resolvedPath("files.bbs");
  }
  preview_.creates = fresh;
  if (fresh) {
    // Nothing to add where there is no catalogue: the directory stays as it was.
    findUploadsOnce(names);
    if (uploads_.empty()) return JobResult::kNoCatalogue;
  }
  screen_.startReading(shownDirectory_);

  Header header;
  PresenceTest isPresent;
  if (settings_.existOnly) {
    isPresent = [this](std::string_view name) { return files_.isPresent(name); };
  }
  try {
    if (!readEntries(catalogue, isPresent, screen_, entries_, header, counts_, totals_)) {
      return JobResult::kTableFull;
    }
  } catch (Failure& failure) {
    failure.addContext(names.pathOf(names.catalogue), "cannot be read");
    throw;
  }
  counts_.kept = static_cast<std::int32_t>(entries_.size());
  screen_.reportCounts(counts_, settings_.existOnly);
  if (settings_.existOnly && counts_.found > 0 && entries_.empty()) {
    // Not one listed file is there: the area is not mounted, or this is the
    // wrong directory. Emptying the catalogue would lose every description.
    screen_.reportNothingPresent();
    return JobResult::kLeftAsItIs;
  }
  if (settings_.addNew) {
    if (!addUploads(names)) return JobResult::kTableFull;
    screen_.reportAdded(counts_.added);
  }

  screen_.startSorting();
  sortEntries(entries_);
  screen_.endSorting();

  DescriptionGatherer gatherer(catalogue, files_, settings_.extraLinesFile);
  if (mode_ == JobMode::kPreview) {
    preview_.before = catalogue.bytes;
    preview_.after.clear();
    const Composed composed =
        composeCatalogue(settings_, catalogue, header, entries_, gatherer, screen_, totals_,
                         [this](std::string_view bytes) { preview_.after.append(bytes); });
    preview_.deletes = composed.empty;
    preview_.droppedByLimit = composed.droppedByLimit;
    return JobResult::kDone;
  }
  writeCatalogue(files_, settings_, names, catalogue, header, entries_, gatherer, screen_, totals_,
                 fresh);
  return JobResult::kDone;
}

}  // namespace tavlorn

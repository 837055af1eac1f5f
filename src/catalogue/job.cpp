#include "catalogue/job.h"

#include "basic/failure.h"
#include "catalogue/composer.h"
#include "catalogue/gatherer.h"
#include "catalogue/reader.h"
#include "catalogue/sort.h"
#include "catalogue/uploads.h"

namespace tavlorn {

CatalogueJob::CatalogueJob(const JobContext& context, std::string shownDirectory)
    : context_(context), shownDirectory_(std::move(shownDirectory)), screen_(context.console) {
  catalogue_.capacity = static_cast<std::size_t>(context.settings.capacity);
}

CatalogueNames CatalogueJob::locate() {
  Files& files = context_.files;
  // Only --add-new makes a catalogue where there is none, or only an empty one.
  catalogue_.madeAnew = context_.settings.addNew && !files.isPresent("files.bbs");
  CatalogueNames names = locateCatalogue(files);
  if (catalogue_.madeAnew && !files.resolveIn(names.directory, names.catalogue).exists) {
    names = catalogueNamesFor(files.currentDirectory(), "FILES.BBS");
  }
  path_ = catalogue_.madeAnew ? names.pathOf(names.catalogue) : names.named;
  return names;
}

JobResult CatalogueJob::run() {
  const CatalogueNames names = locate();
  CatalogueOutput& output = context_.output;
  // A job that only reads needs only that no run rewrites the catalogue meanwhile.
  DirectoryLock lock = context_.files.lockDirectory(names.directory, output.changesFiles());
  JobResult result;
  try {
    result = runLocked(names);
  } catch (...) {
    output.abandon();
    throw;
  }
  lock.release();
  context_.totals.lastJob = catalogue_.counts;
  return result;
}

JobResult CatalogueJob::runLocked(const CatalogueNames& names) {
  const Settings& settings = context_.settings;
  if (!catalogue_.madeAnew) {
    catalogue_.image = context_.files.readImage(names.pathOf(names.catalogue));
  } else {
    // Nothing to add where there is no catalogue: the directory stays as it was.
    findUploadsOnce(names);
    if (catalogue_.uploads.empty()) return JobResult::kNoCatalogue;
  }
  screen_.startReading(shownDirectory_);
  if (!readListed(names)) return JobResult::kTableFull;
  const JobCounts& counts = catalogue_.counts;
  screen_.reportCounts(counts, settings.existOnly);
  if (settings.existOnly && counts.found > 0 && catalogue_.entries.empty()) {
    // Not one listed file is there: the area is not mounted, or this is the
    // wrong directory. Emptying the catalogue would lose every description.
    screen_.reportNothingPresent();
    return JobResult::kLeftAsItIs;
  }
  if (settings.addNew) {
    if (!addUploads(names)) return JobResult::kTableFull;
    screen_.reportAdded(counts.added);
  }
  sort();
  writeNew(names);
  return JobResult::kDone;
}

bool CatalogueJob::readListed(const CatalogueNames& names) {
  PresenceTest isPresent;
  if (context_.settings.existOnly) {
    Files& files = context_.files;
    isPresent = [&files](std::string_view name) { return files.isPresent(name); };
  }
  try {
    if (!readCatalogue(catalogue_, isPresent, screen_, context_.totals)) return false;
  } catch (Failure& failure) {
    failure.addContext(names.pathOf(names.catalogue), "cannot be read");
    throw;
  }
  catalogue_.counts.kept = static_cast<std::int32_t>(catalogue_.entries.size());
  return true;
}

void CatalogueJob::findUploadsOnce(const CatalogueNames& names) {
  if (uploadsFound_) return;
  Files& files = context_.files;
  NotUploads notUploads{names.catalogue, {}};
  if (context_.settings.extraLinesFile) {
    notUploads.extraLinesPath = files.resolvedPath(*context_.settings.extraLinesFile);
  }
  catalogue_.uploads =
      findUploads(files, context_.archives, catalogue_.entries, notUploads, context_.errors);
  uploadsFound_ = true;
}

bool CatalogueJob::addUploads(const CatalogueNames& names) {
  findUploadsOnce(names);
  JobCounts& counts = catalogue_.counts;
  for (const Upload& upload : catalogue_.uploads) {
    if (catalogue_.full()) {
      screen_.reportTableFull(static_cast<std::int64_t>(catalogue_.capacity));
      return false;
    }
    catalogue_.entries.push_back({upload.name, 0, &upload});
    ++counts.found;
    ++counts.added;
    ++context_.totals.processedCount;
  }
  counts.kept = static_cast<std::int32_t>(catalogue_.entries.size());
  return true;
}

std::string CatalogueJob::whyFull() const {
  return "more names than the entry table holds (" + std::to_string(catalogue_.capacity) + ")";
}

void CatalogueJob::sort() {
  screen_.startSorting();
  sortEntries(catalogue_.entries);
  screen_.endSorting();
}

void CatalogueJob::writeNew(const CatalogueNames& names) {
  CatalogueOutput& output = context_.output;
  output.open(names, catalogue_);
  screen_.startWriting();
  DescriptionGatherer gatherer(catalogue_.image, context_.files, context_.settings.extraLinesFile);
  const Composed composed =
      composeCatalogue(context_.settings, catalogue_, gatherer, screen_, context_.totals, output);
  catalogue_.counts.droppedByLimit = composed.droppedByLimit;
  output.close();
  screen_.endWriting();
  output.commit(composed.empty, screen_);
  screen_.reportDone(context_.totals.longestDescription);
}

}  // namespace tavlorn

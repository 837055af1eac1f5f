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
  // Only --add-new (or an undo) makes a catalogue where there is none, or only an empty one.
  catalogue_.madeAnew =
      (context_.settings.addNew || context_.restorer) && !files.isPresent("files.bbs");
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
  const JobResult result = [&] {
    try {
      return runLocked(names);
    } catch (...) {
      output.abandon();
      throw;
    }
  }();
  lock.release();
  context_.totals.lastJob = catalogue_.counts;
  return result;
}

JobResult CatalogueJob::runLocked(const CatalogueNames& names) {
  if (context_.restorer) return restoreLocked(names);
  const Settings& settings = context_.settings;
  if (!catalogue_.madeAnew) {
    catalogue_.image = context_.files.readImageAt(names.pathOf(names.catalogue));
  } else {
    // Nothing to add where there is no catalogue: the directory stays as it was.
    findNewFilesOnce(names);
    if (newFiles_->empty()) return JobResult::kNoCatalogue;
  }
  screen_.startReading(shownDirectory_);
  if (!readListed(names)) return JobResult::kTableFull;
  const JobCounts& counts = catalogue_.counts;
  screen_.reportCounts(counts, settings.existOnly);
  if (namesCannotBeLookedUp(names)) {
    screen_.reportLeftAsItIs(whyLeft_);
    return JobResult::kLeftAsItIs;
  }
  if (settings.existOnly && counts.found > 0 && catalogue_.entries.empty()) {
    // Not one listed file is there: the area is not mounted, or this is the
    // wrong directory. Emptying the catalogue would lose every description.
    screen_.reportNothingPresent();
    return JobResult::kLeftAsItIs;
  }
  if (settings.addNew) {
    findNewFilesOnce(names);
    if (!addUploads(names)) {
      // Nothing is written: no entry of the catalogue read is written again.
      catalogue_.counts.kept = 0;
      return JobResult::kTableFull;
    }
    screen_.reportAdded(counts.added);
    // Every file was left for a later run: there is nothing to make a catalogue of yet.
    if (catalogue_.madeAnew && catalogue_.entries.empty()) return JobResult::kUploadsLeft;
  }
  if (settings.refill) {
    uploadArea(names).refillBlanks(catalogue_);
    screen_.reportFilledIn(counts.refilled);
  }
  sort();
  writeNew(names);
  const bool left = counts.postponed > 0 || counts.blanksLeft > 0;
  return left ? JobResult::kUploadsLeft : JobResult::kDone;
}

bool CatalogueJob::readListed(const CatalogueNames& names) {
  PresenceTest isPresent;
  if (context_.settings.existOnly) {
    Files& files = context_.files;
    isPresent = [&files](std::string_view name) { return files.isPresent(name); };
  }
  bool fitted = false;
  try {
    fitted = readCatalogue(catalogue_, isPresent, screen_);
  } catch (Failure& failure) {
    // The names read before the failure count, as those of a full table do.
    context_.totals.processedCount += catalogue_.counts.found;
    failure.addContext(names.pathOf(names.catalogue), "cannot be read");
    throw;
  }
  context_.totals.processedCount += catalogue_.counts.found;
  if (!fitted) return false;
  catalogue_.counts.kept = static_cast<std::int32_t>(catalogue_.entries.size());
  return true;
}

bool CatalogueJob::namesCannotBeLookedUp(const CatalogueNames& names) {
  const Settings& settings = context_.settings;
  if (!settings.existOnly && !settings.addNew) return false;
  // Entry names are looked up from the current directory, also beside a
  // catalogue that is a link.
  const int codePage = context_.files.codePageOfNames(context_.files.currentDirectory());
  if (codePage == 0) return false;  // names are bytes, and lose nothing
  const std::int32_t lost = uploadArea(names).namesSpeltWithLoss();
  if (lost == 0) return false;
  whyLeft_ = std::to_string(lost) + (lost == 1 ? " name cannot" : " names cannot") +
             " be spelt in code page " + std::to_string(codePage) +
             "; give the catalogue's code page with --codepage=N";
  return true;
}

FileLines CatalogueJob::fileLines() const {
  const std::string& here = context_.files.currentDirectory();
  const std::string start(context_.startDirectory);
  std::string shown = here == start ? "" : start.empty() ? here : pathBelow(start, here);
  if (!shown.empty() && !shown.ends_with('/')) shown += '/';
  return FileLines{context_.errors, shown};
}

UploadArea& CatalogueJob::uploadArea(const CatalogueNames& names) {
  if (!uploadArea_) {
    Files& files = context_.files;
    const Settings& settings = context_.settings;
    NotUploads notUploads{names.catalogue, {}, settings.excluded};
    if (settings.extraLinesFile) {
      notUploads.extraLinesPath = files.resolvedPath(*settings.extraLinesFile);
    }
    // The walk's start is the file area (in single mode the current directory).
    notUploads.areaRoot = context_.startDirectory;
    constexpr std::int64_t kMinute = std::int64_t{60} * 1000000000;
    uploadArea_.emplace(UploadContext{files, context_.archives, context_.ticDirectory,
                                      std::move(notUploads), fileLines(),
                                      settings.minAgeMinutes * kMinute});
  }
  return *uploadArea_;
}

void CatalogueJob::findNewFilesOnce(const CatalogueNames& names) {
  if (newFiles_) return;
  newFiles_ = uploadArea(names).findNewFiles(catalogue_.entries);
  catalogue_.counts.newFiles = static_cast<std::int32_t>(newFiles_->size());
}

bool CatalogueJob::addUploads(const CatalogueNames& names) {
  JobCounts& counts = catalogue_.counts;
  // Counted before any archive is read: a table they would overfill is
  // refused at once, not after every upload was looked into.
  if (catalogue_.entries.size() + newFiles_->size() > catalogue_.capacity) {
    fullOfNewFiles_ = true;
    screen_.reportTableFull(static_cast<std::int64_t>(catalogue_.capacity));
    return false;
  }
  NewFiles described = uploadArea(names).describeNewFiles(*newFiles_);
  catalogue_.uploads = std::move(described.uploads);
  counts.postponed = described.postponed;
  for (const DescribedFile& upload : catalogue_.uploads) {
    catalogue_.entries.push_back({upload.name, 0, &upload});
    ++counts.found;
    ++counts.added;
    ++context_.totals.processedCount;
  }
  return true;
}

const std::vector<UploadStory>& CatalogueJob::uploads() const {
  static const std::vector<UploadStory> none;
  return uploadArea_ ? uploadArea_->stories() : none;
}

std::string CatalogueJob::whyFull() const {
  const std::string capacity = std::to_string(catalogue_.capacity);
  if (!fullOfNewFiles_) return "more names than the entry table holds (" + capacity + ")";
  return std::to_string(catalogue_.entries.size()) + " names and " +
         std::to_string(newFiles_->size()) + " new files are more than the entry table holds (" +
         capacity + ")";
}

void CatalogueJob::sort() {
  screen_.startSorting();
  // Where the composer lays out only as far as the verdict, it takes the
  // entries in order itself, only that far.
  if (needsSortedEntries(context_.settings, context_.output)) sortEntries(catalogue_.entries);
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
  outcome_ = catalogue_.madeAnew ? JobOutcome::kMadeAnew
             : composed.empty    ? JobOutcome::kDeleted
             : composed.same     ? JobOutcome::kUnchanged
                                 : JobOutcome::kChanged;
  screen_.reportDone(context_.totals.longestDescription);
}

JobResult CatalogueJob::restoreLocked(const CatalogueNames& names) {
  if (!catalogue_.madeAnew) {
    catalogue_.image = context_.files.readImageAt(names.pathOf(names.catalogue));
  }
  screen_.startReading(shownDirectory_);
  const std::string_view bytes = catalogue_.image.bytes;
  const Restoration wanted =
      context_.restorer->restore(path_, catalogue_.madeAnew ? nullptr : &bytes);
  if (wanted.kind == Restoration::Kind::kLeave) {
    whyLeft_ = wanted.why;
    return JobResult::kLeftAsItIs;
  }
  CatalogueOutput& output = context_.output;
  output.open(names, catalogue_);
  screen_.startWriting();
  const bool removes = wanted.kind == Restoration::Kind::kRemove;
  // An output that needs only the verdict gets it from the outcome.
  if (!removes && !output.needsOnlyVerdict()) output.write(wanted.bytes);
  output.close();
  screen_.endWriting();
  output.commit(removes, screen_);
  outcome_ = catalogue_.madeAnew                      ? JobOutcome::kMadeAnew
             : removes                                ? JobOutcome::kDeleted
             : wanted.bytes == catalogue_.image.bytes ? JobOutcome::kUnchanged
                                                      : JobOutcome::kChanged;
  screen_.reportDone(context_.totals.longestDescription);
  return JobResult::kDone;
}

}  // namespace tavlorn

#include "app/preview.h"

#include <cstdio>

#include "app/failure_report.h"
#include "app/run_observer.h"
#include "diff/unified_diff.h"
#include "files/file_errors.h"
#include "files/names.h"

namespace tavlorn {

PreviewReport::PreviewReport(PreviewForm form, const PreviewOutput& preview,
                             const ProgramContext& context, const Settings& settings,
                             const Glyphs& glyphs)
    : form_(form),
      preview_(preview),
      startDirectory_(context.startDirectory),
      output_(context.output),
      style_(context.diffStyle),
      glyphs_(glyphs),
      errors_(context.errors),
      console_(context.console),
      settings_(settings) {}

std::string PreviewReport::relative(const std::string& path) const {
  return pathBelow(startDirectory_, path);
}

std::string diffLabel(std::string_view side, const std::string& path) {
  std::string plain = std::string(side) + path;
  bool special = false;
  for (unsigned char c : plain) special = special || c <= ' ' || c == '"' || c == '\\' || c >= 127;
  if (!special) return plain;
  std::string quoted = "\"";
  for (unsigned char c : plain) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c < ' ' || c >= 127) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      quoted += octal;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

void PreviewReport::jobEnded(const CatalogueJob& job, JobResult result) {
  const JobCounts& counts = job.counts();
  const std::string path = relative(job.path());
  if (result == JobResult::kTableFull) {
    cannotCheck(path, job.whyFull() + "; " + capacityHint(), true);
    return;
  }
  if (result == JobResult::kLeftAsItIs) {
    errors_.write(errorLine(
        path + ": " + (job.whyLeft().empty() ? std::string(kNothingPresent) : job.whyLeft())));
    return;
  }
  if (result != JobResult::kDone && result != JobResult::kUploadsLeft) return;
  const bool deletes = job.outcome() == JobOutcome::kDeleted;
  const bool changes = job.outcome() != JobOutcome::kUnchanged;
  anyChange_ = anyChange_ || changes;
  if (changes && form_ == PreviewForm::kCheck) {
    output_.write(path + " would change\n");
  } else if (changes) {
    DiffPrinter printer(output_, style_, glyphs_);
    if (deletes && preview_.before().empty()) {
      // An empty file has no line for a hunk to take away: only git's own
      // form says that it goes, and both patch and git apply take that form
      // only where no plain diff follows it.
      emptyDeletions_.push_back(path);
    } else {
      unifiedDiff(preview_.before(), deletes ? std::string_view() : preview_.after(),
                  job.madeAnew() ? "/dev/null" : diffLabel("a/", path),
                  deletes ? "/dev/null" : diffLabel("b/", path),
                  [&printer](const DiffLine& line) { printer.print(line); });
    }
  }
  if (job.restores()) {
    // An undo counts no entries: it puts back bytes kept whole.
    errors_.write(errorLine(path + ": " +
                            (deletes   ? "would be deleted"
                             : changes ? "would be put back as it was before"
                                       : "unchanged")));
    return;
  }
  std::string added;
  if (settings_.addNew) added += ", " + std::to_string(counts.added) + " new files added";
  if (settings_.refill) added += ", " + std::to_string(counts.refilled) + " descriptions filled in";
  errors_.write(errorLine(path + ": " + std::to_string(counts.kept) + " entries kept, " +
                          std::to_string(counts.duplicates) + " duplicate lines dropped, " +
                          std::to_string(counts.missing) + " dropped by /E, " +
                          std::to_string(counts.droppedByLimit) + " descriptions dropped by /K, " +
                          std::to_string(counts.headerLines) + " header lines kept" + added + "; " +
                          (deletes   ? "would be deleted"
                           : changes ? "would change"
                                     : "unchanged")));
}

void PreviewReport::finish() {
  DiffPrinter printer(output_, style_, glyphs_);
  for (const std::string& path : emptyDeletions_) {
    printer.print(DiffLineKind::kFileHeader,
                  "diff --git " + diffLabel("a/", path) + " " + diffLabel("b/", path) + "\n");
    printer.print(DiffLineKind::kFileHeader, "deleted file mode 100644\n");
    // The object name of empty contents, as git writes it.
    printer.print(DiffLineKind::kFileHeader, "index e69de29..0000000\n");
  }
  emptyDeletions_.clear();
}

void PreviewReport::jobFailed(const std::string& catalogue, const Failure& failure) {
  showFailure(console_, failure);
  cannotCheck(relative(catalogue), reasonText(failure), true);
}

void PreviewReport::passedOver(const std::string& directory, const std::string& why) {
  // Its reason line is written already.
  const std::string shown = pathFromStart(startDirectory_, directory);
  errors_.write(errorLine("Passed over: " + shown));
  cannotCheck(shown, why, false);
}

void PreviewReport::cannotCheck(const std::string& path, const std::string& why, bool onErrors) {
  const std::string line = path + ": cannot check: " + why;
  if (form_ == PreviewForm::kCheck) output_.write(line + "\n");
  if (onErrors) errors_.write(errorLine(line));
}

}  // namespace tavlorn

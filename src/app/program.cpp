#include "app/program.h"

#include <functional>
#include <memory>
#include <new>
#include <optional>

#include "app/command_line.h"
#include "app/failure_report.h"
#include "app/help.h"
#include "app/preview.h"
#include "app/run_observer.h"
#include "app/summary.h"
#include "app/switches.h"
#include "catalogue/job.h"
#include "catalogue/preview_output.h"
#include "catalogue/replacing_output.h"
#include "files/file_errors.h"
#include "files/files.h"
#include "files/names.h"
#include "screen/glyphs.h"
#include "survey/iso_time.h"
#include "survey/view.h"
#include "tree/walk.h"

namespace tavlorn {

namespace {

ExitStatus statusOf(JobResult result) {
  switch (result) {
    case JobResult::kDone: return ExitStatus::kNormal;
    case JobResult::kTableFull: return ExitStatus::kTableFull;
    case JobResult::kLeftAsItIs:
    case JobResult::kUploadsLeft: return ExitStatus::kLeftAsItIs;
    case JobResult::kNoCatalogue: return ExitStatus::kNoCatalogue;
    case JobResult::kFailed: return ExitStatus::kFailure;
  }
  return ExitStatus::kFailure;
}

// Fails when a write to standard output or standard error has failed (a
// closed pipe, a full disk): the run must not go on as if its report had
// been read.
void checkStreams(ProgramContext& context) {
  int error = context.console.outputError();
  if (error == 0) error = context.output.error();
  if (error != 0) failCall(context.os, FileOperation::kWrite, error, "standard output");
  error = context.errors.error();
  if (error != 0) failCall(context.os, FileOperation::kWrite, error, "standard error");
}

// The walk's safe point between two catalogues: the screen written out,
// then the streams checked.
std::function<void()> streamCheckpoint(ProgramContext& context) {
  return [&context] {
    context.console.flush();
    checkStreams(context);
  };
}

ExitStatus notFound(Console& console, int capacity) {
  showNotFound(console, capacity);
  return ExitStatus::kNoCatalogue;
}

// The walk, the job on the current directory, or the not-found screen, with
// the new catalogues going to the context's output, as `rules` say.
ExitStatus runJobs(ProgramContext& context, const JobContext& jobs, const WalkRules& rules,
                   const Switches& switches, RunReport& report) {
  Files& files = jobs.files;
  if (switches.allDirectories) {
    const JobResult result = walkTree(jobs, rules);
    report.endDirectory = files.currentDirectory();
    return statusOf(result);
  }
  if (files.isPresent("files.bbs") || switches.settings.addNew) {
    CatalogueJob job(jobs);
    const JobResult result =
        runObservedJob(job, joinPath(files.currentDirectory(), "FILES.BBS"), rules);
    if (result != JobResult::kNoCatalogue) return statusOf(result);
  }
  return notFound(context.console, jobs.settings.capacity);
}

// The --tic-dir of the run, when it was given.
std::optional<TicDirectory> ticDirectory(const ArchiveReader& archives, const CommandLine& line,
                                         const ProgramContext& context) {
  if (line.options.ticDirectory.empty()) return std::nullopt;
  return std::optional<TicDirectory>(std::in_place, archives, line.options.ticDirectory,
                                     context.startDirectory);
}

// --diff and --check: the same jobs with their catalogues in memory, their
// own screens not drawn; only a failure shows on the console. They write
// nothing, so nothing is left half done: every catalogue is looked at, and
// the status is the gravest of what they found.
ExitStatus preview(ProgramContext& context, const CommandLine& line, const Switches& switches,
                   RunReport& report, RunSummary* summary) {
  Console silent(std::make_unique<UnseenOutput>());
  Files files(context.os, context.startDirectory);
  // --check needs only the verdict: the new catalogue is compared as it is
  // laid out, and not kept.
  PreviewOutput output(line.options.check ? PreviewOutput::Keeps::kVerdict
                                          : PreviewOutput::Keeps::kNewCatalogue);
  const ArchiveReader archives{QuietFiles(context.os)};
  std::optional<TicDirectory> tics = ticDirectory(archives, line, context);
  PreviewReport shown(line.options.check ? PreviewForm::kCheck : PreviewForm::kDiff, output,
                      context, switches.settings, context.console.glyphs());
  const JobContext jobs{
      silent, files,    switches.settings,      report.totals,          context.errors,
      output, archives, context.startDirectory, tics ? &*tics : nullptr};
  UnwatchedWalk nobody;
  BothObservers observers(shown, summary ? static_cast<WalkObserver&>(*summary) : nobody);
  const WalkRules rules{true, observers, streamCheckpoint(context)};
  const ExitStatus status = runJobs(context, jobs, rules, switches, report);
  if (status == ExitStatus::kNoCatalogue) return status;
  shown.finish();
  if (line.options.check && shown.anyChange()) {
    return firstInOrder(status, ExitStatus::kWouldChange);
  }
  return status;
}

// The real run: each new catalogue written and put in place.
ExitStatus rewrite(ProgramContext& context, const CommandLine& line, const Switches& switches,
                   RunReport& report, RunSummary* summary) {
  const bool keepGoing = line.options.keepGoing;
  Files files(context.os, context.startDirectory);
  ReplacingOutput output(files, keepGoing);
  const ArchiveReader archives{QuietFiles(context.os)};
  std::optional<TicDirectory> tics = ticDirectory(archives, line, context);
  RunObserver shown(context.console, context.startDirectory, context.errors);
  const JobContext jobs{context.console,        files,  switches.settings, report.totals,
                        context.errors,         output, archives,          context.startDirectory,
                        tics ? &*tics : nullptr};
  UnwatchedWalk nobody;
  BothObservers observers(shown, summary ? static_cast<WalkObserver&>(*summary) : nobody);
  const WalkRules rules{keepGoing, observers, streamCheckpoint(context)};
  return runJobs(context, jobs, rules, switches, report);
}

// A view writes through this to the file of --output, replaced at the end.
class StagedSink : public ByteSink {
 public:
  explicit StagedSink(StagedFile& file) : file_(file) {}
  void write(std::string_view bytes) override { file_.write(bytes); }
  // A failed write throws, and nothing is held back.
  int error() const override { return 0; }
  void flush() override {}

 private:
  StagedFile& file_;
};

// --list and --report: the catalogues as they are, on standard output or
// into the file of --output. Nothing of the area is written.
ExitStatus view(ProgramContext& context, const OwnOptions& options, const Switches& switches) {
  Files files(context.os, context.startDirectory);
  std::optional<StagedFile> file;
  std::optional<StagedSink> fileSink;
  if (!options.output.empty()) {
    file.emplace(files.stage(options.output));
    fileSink.emplace(*file);
  }
  std::optional<CharacterSet> terminal;
  if (!file && context.diffStyle.terminal) terminal = context.diffStyle.shown;
  AreaRules rules;
  rules.allDirectories = switches.allDirectories;
  rules.capacity = switches.settings.capacity;
  rules.excluded = options.excluded;
  rules.fullTableHint = capacityHint();
  rules.reportFailure = [&context](const Failure& failure) {
    context.errors.write(reasonLine(failure));
  };
  rules.checkpoint = streamCheckpoint(context);
  const ViewContext shown{files,
                          std::move(rules),
                          fileSink ? static_cast<ByteSink&>(*fileSink) : context.output,
                          context.errors,
                          terminal,
                          context.console.glyphs()};
  const ViewEnd end = options.list != ViewForm::kNone
                          ? showList(shown, options.list, options.newDays, nanosecondsNow())
                          : showReport(shown, options.report);
  if (end.seen.noCatalogue) {
    context.errors.write(errorLine("no catalogue (FILES.BBS) in the current directory"));
    return ExitStatus::kNoCatalogue;
  }
  // An incomplete list never takes the place of a whole one.
  if (end.seen.failed) return ExitStatus::kFailure;
  if (file) file->commit();
  ExitStatus status = ExitStatus::kNormal;
  if (end.seen.full) status = firstInOrder(status, ExitStatus::kTableFull);
  if (end.findings) status = firstInOrder(status, ExitStatus::kWouldChange);
  if (end.seen.passedOver) status = firstInOrder(status, ExitStatus::kLeftAsItIs);
  return status;
}

ExitStatus dispatch(ProgramContext& context, const std::vector<std::string>& arguments,
                    RunReport& report, std::optional<RunSummary>& summary, std::int64_t start) {
  Console& console = context.console;
  if (context.startDirectory.empty()) {
    failOn(ErrorCode::kPathNotFound, ".", "cannot find the current directory");
  }
  const CommandLine line = readCommandLine(arguments);
  // Everything shown from here on shows the catalogues' bytes in their code page.
  context.console.showIn(line.options.codePage ? Glyphs(*line.options.codePage) : Glyphs());
  if (!line.refusal.empty()) {
    // Refused before anything is read or written: a mistyped option must not
    // rewrite the catalogue, nor switch on what its letters spell.
    context.errors.write(errorLine(line.refusal + " (see tavlorn --help)"));
    return ExitStatus::kUnknownOption;
  }
  if (line.options.longOption == LongOption::kVersion) {
    showVersion(console);
    return ExitStatus::kNormal;
  }
  if (line.options.longOption == LongOption::kHelp || findText(line.commandText, "?") != 0) {
    showHelp(console, HelpScreen::kAsked, line.options.longOption == LongOption::kHelp,
             line.options.maxEntries);
    return ExitStatus::kNormal;
  }
  Switches switches = parseSwitches(line.commandText);
  switches.settings.addNew = line.options.addNew;
  switches.settings.capacity = line.options.maxEntries;
  switches.settings.refill = line.options.refill;
  switches.settings.excluded = line.options.excluded;
  const OwnOptions& options = line.options;
  if (options.list != ViewForm::kNone || options.report != ViewForm::kNone) {
    return view(context, options, switches);
  }
  const bool previews = options.diff || options.check;
  if (!options.summary.empty()) {
    summary.emplace(context.os, context.startDirectory, options.summary, previews, start,
                    context.console.glyphs());
  }
  RunSummary* observer = summary ? &*summary : nullptr;
  if (previews) return preview(context, line, switches, report, observer);
  return rewrite(context, line, switches, report, observer);
}

}  // namespace

ExitStatus runProgram(ProgramContext& context, const std::vector<std::string>& arguments,
                      RunReport* report) {
  RunReport ignored;
  RunReport& filled = report ? *report : ignored;
  const std::int64_t start = nanosecondsNow();
  std::optional<RunSummary> summary;
  ExitStatus status;
  std::string reason;
  try {
    try {
      status = dispatch(context, arguments, filled, summary, start);
    } catch (const std::bad_alloc&) {
      throw Failure(ErrorCode::kOutOfMemory);
    }
  } catch (const Failure& failure) {
    failureReport(context.console, failure);
    reason = reasonLine(failure);
    status = ExitStatus::kFailure;
  }
  context.console.finish();
  if (!reason.empty()) context.errors.write(reason);
  // The lines held back while the screen was drawn come after it.
  context.errors.flush();
  if (status != ExitStatus::kFailure) {
    try {
      checkStreams(context);
    } catch (const Failure& failure) {
      // What was shown is cut short: no status may say that all went well.
      reason = reasonLine(failure);
      context.errors.write(reason);
      context.errors.flush();
      status = ExitStatus::kFailure;
    }
  }
  if (summary) {
    // Last, with the status the run ends with; a summary that cannot be
    // written fails the run.
    try {
      summary->finish(status, reason, nanosecondsNow());
    } catch (const Failure& failure) {
      context.errors.write(reasonLine(failure));
      context.errors.flush();
      status = ExitStatus::kFailure;
    }
  }
  return status;
}

}  // namespace tavlorn

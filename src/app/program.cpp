#include "app/program.h"

#include <functional>
#include <new>

#include "app/command_line.h"
#include "app/failure_report.h"
#include "app/help.h"
#include "app/preview.h"
#include "app/run_observer.h"
#include "app/switches.h"
#include "catalogue/job.h"
#include "catalogue/preview_output.h"
#include "catalogue/replacing_output.h"
#include "files/file_errors.h"
#include "files/files.h"
#include "files/names.h"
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

// --diff and --check: the same jobs with their catalogues in memory, their
// own screens not drawn; only a failure shows on the console. They write
// nothing, so nothing is left half done: every catalogue is looked at, and
// the status is the gravest of what they found.
ExitStatus preview(ProgramContext& context, const CommandLine& line, const Switches& switches,
                   RunReport& report) {
  Console silent;
  Files files(context.os, context.startDirectory);
  PreviewOutput output;
  const ArchiveReader archives(context.os);
  PreviewReport shown(line.options.check ? PreviewForm::kCheck : PreviewForm::kDiff, output,
                      context);
  const JobContext jobs{silent,         files,  switches.settings, report.totals,
                        context.errors, output, archives,          context.startDirectory};
  const WalkRules rules{true, &shown, streamCheckpoint(context)};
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
                   RunReport& report) {
  const bool keepGoing = line.options.keepGoing;
  Files files(context.os, context.startDirectory);
  ReplacingOutput output(files, keepGoing);
  const ArchiveReader archives(context.os);
  RunObserver shown(context.console, context.startDirectory, context.errors);
  const JobContext jobs{context.console, files,  switches.settings, report.totals,
                        context.errors,  output, archives,          context.startDirectory};
  const WalkRules rules{keepGoing, &shown, streamCheckpoint(context)};
  return runJobs(context, jobs, rules, switches, report);
}

ExitStatus dispatch(ProgramContext& context, const std::vector<std::string>& arguments,
                    RunReport& report) {
  Console& console = context.console;
  if (context.startDirectory.empty()) {
    failOn(ErrorCode::kPathNotFound, ".", "cannot find the current directory");
  }
  const CommandLine line = readCommandLine(arguments);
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
  if (line.options.diff || line.options.check) return preview(context, line, switches, report);
  return rewrite(context, line, switches, report);
}

}  // namespace

ExitStatus runProgram(ProgramContext& context, const std::vector<std::string>& arguments,
                      RunReport* report) {
  RunReport ignored;
  RunReport& filled = report ? *report : ignored;
  ExitStatus status;
  std::string reason;
  try {
    try {
      status = dispatch(context, arguments, filled);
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
      context.errors.write(reasonLine(failure));
      context.errors.flush();
      status = ExitStatus::kFailure;
    }
  }
  return status;
}

}  // namespace tavlorn

#include "app/program.h"

#include <new>

#include "app/command_line.h"
#include "app/failure_report.h"
#include "app/help.h"
#include "app/preview.h"
#include "app/switches.h"
#include "app/version.h"
#include "catalogue/job.h"
#include "files/file_errors.h"
#include "files/files.h"
#include "screen/markup.h"
#include "tree/walk.h"

namespace tavlorn {

namespace {

ExitStatus statusOf(JobResult result) {
  switch (result) {
    case JobResult::kDone: return ExitStatus::kNormal;
    case JobResult::kTableFull: return ExitStatus::kTableFull;
    case JobResult::kLeftAsItIs: return ExitStatus::kLeftAsItIs;
    case JobResult::kNoCatalogue: return ExitStatus::kNoCatalogue;
  }
  return ExitStatus::kFailure;
}

ExitStatus notFound(Console& console) {
  console.clearScreen();
  console.setColour(10);
  printMarkup(console, "%10%File %9%FILES.BBS%10% not found in current directory!");
  showHelp(console, HelpScreen::kAfterNotFound, false);
  return ExitStatus::kNoCatalogue;
}

// --diff and --check: the same job or walk, in memory, its own screen not
// drawn; only a failure shows on the console.
ExitStatus preview(ProgramContext& context, const CommandLine& line, const Switches& switches,
                   RunReport& report) {
  Console silent;
  PreviewReport shown(line.check ? PreviewForm::kCheck : PreviewForm::kDiff, context.startDirectory,
                      context.output, context.diffStyle, context.errors);
  Files files(context.os, context.startDirectory);
  JobResult result;
  if (switches.allDirectories) {
    result = walkTree(silent, files, switches.settings, report.totals, context.errors, &shown);
    report.endDirectory = files.currentDirectory();
  } else if (files.isPresent("files.bbs") || switches.settings.addNew) {
    CatalogueJob job(silent, files, switches.settings, report.totals, context.errors, {},
                     JobMode::kPreview);
    result = job.run();
    if (result == JobResult::kNoCatalogue) return notFound(context.console);
    shown.jobEnded(job, result);
  } else {
    return notFound(context.console);
  }
  shown.finish();
  if (result == JobResult::kDone && line.check && shown.anyChange()) {
    return ExitStatus::kWouldChange;
  }
  return statusOf(result);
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
  if (line.longOption == LongOption::kVersion) {
    console.printText(std::string("tavlorn ") + kVersionText);
    console.printLineEnd();
    return ExitStatus::kNormal;
  }
  if (line.longOption == LongOption::kHelp || findText(line.commandText, "?") != 0) {
    showHelp(console, HelpScreen::kAsked, line.longOption == LongOption::kHelp);
    return ExitStatus::kNormal;
  }
  Switches switches = parseSwitches(line.commandText);
  switches.settings.addNew = line.addNew;
  if (line.diff || line.check) return preview(context, line, switches, report);
  Files files(context.os, context.startDirectory);
  if (switches.allDirectories) {
    const JobResult result =
        walkTree(console, files, switches.settings, report.totals, context.errors);
    report.endDirectory = files.currentDirectory();
    return statusOf(result);
  }
  if (files.isPresent("files.bbs") || switches.settings.addNew) {
    CatalogueJob job(console, files, switches.settings, report.totals, context.errors);
    const JobResult result = job.run();
    if (result != JobResult::kNoCatalogue) return statusOf(result);
  }
  return notFound(console);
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
  return status;
}

}  // namespace tavlorn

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
#include "catalogue/output_targets.h"
#include "catalogue/preview_output.h"
#include "catalogue/replacing_output.h"
#include "catalogue/upload_sources.h"
#include "files/file_errors.h"
#include "files/files.h"
#include "files/names.h"
#include "history/history.h"
#include "history/undo.h"
#include "platform/path_form.h"
#include "platform/process.h"
#include "screen/glyphs.h"
#include "screen/log_output.h"
#include "survey/iso_time.h"
#include "survey/view.h"
#include "tree/walk.h"

namespace tavlorn {

namespace {

constexpr char kNoCatalogueHere[] = "no catalogue (FILES.BBS) in the current directory";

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

// The not-found screen, and the line that says so where the screen is not read.
ExitStatus notFound(ProgramContext& context, int capacity) {
  showNotFound(context.console, capacity);
  context.errors.write(errorLine(kNoCatalogueHere));
  return ExitStatus::kNoCatalogue;
}

// One run as its command line asks for it: the mode, the switches over the
// own options' settings, the code page, and what is told of it afterwards.
struct Run {
  const CommandLine& line;
  Switches switches;
  Glyphs glyphs;
  RunReport& report;
  WalkObserver& summary;  // the run's summary, or nobody
};

// What the jobs of a run and of a preview differ in: where they are drawn,
// where their new catalogues go, who tells of them, and whether the walk
// goes on past a failure.
struct JobsPlan {
  Console& console;
  CatalogueOutput& output;
  WalkObserver& shown;
  bool keepGoing;
  // --codepage=GLOB=N: shows what comes of each area in its code page.
  std::function<void(const Glyphs&)> showIn = {};
  // --undo: the catalogues of the commit undone, each put back as it was.
  Undo* undo = nullptr;
};

// --codepage=GLOB=N: each area's bytes shown in its own code page, the
// others in the run's, as the walk enters it; and its names looked up,
// listed and made in it (where names are not bytes).
std::function<void(const std::string&)> showingEachArea(
    const Run& run, const std::string& start, const std::function<void(const Glyphs&)>& showIn,
    SystemCalls& os) {
  const std::vector<AreaCodePage>& pages = run.line.options.areaCodePages;
  if (pages.empty()) return {};
  std::vector<Glyphs> glyphs;
  glyphs.reserve(pages.size());
  for (const AreaCodePage& page : pages) glyphs.emplace_back(page.codePage);
  return [&pages, glyphs, all = run.glyphs, start, showIn, &os](const std::string& catalogue) {
    const std::string path = pathBelow(start, catalogue);
    for (std::size_t i = 0; i < pages.size(); ++i) {
      if (!matchesArea(pages[i].pattern, path)) continue;
      os.convertAreaNamesThrough(directoryOf(catalogue), pages[i].codePage.number);
      return showIn(glyphs[i]);
    }
    os.convertAreaNamesThrough({}, 0);
    showIn(all);
  };
}

// The --tic-dir of the run, when it was given.
std::optional<TicDirectory> ticDirectory(const ArchiveReader& archives, const OwnOptions& options,
                                         const ProgramContext& context) {
  if (options.ticDirectory.empty()) return std::nullopt;
  return std::optional<TicDirectory>(std::in_place, archives, options.ticDirectory,
                                     context.startDirectory);
}

// The walk, the job on the current directory, or the not-found screen, as
// `plan` says.
ExitStatus runJobs(ProgramContext& context, const Run& run, Files& files, const JobsPlan& plan) {
  const ArchiveReader archives{QuietFiles(context.os)};
  std::optional<TicDirectory> tics = ticDirectory(archives, run.line.options, context);

  const Settings& settings = run.switches.settings;
  const JobContext jobs{plan.console,
                        files,
                        settings,
                        run.report.totals,
                        context.errors,
                        plan.output,
                        archives,
                        context.startDirectory,
                        tics ? &*tics : nullptr,
                        plan.undo};
  BothObservers observers(plan.shown, run.summary);
  const WalkRules rules{plan.keepGoing, observers, streamCheckpoint(context),
                        showingEachArea(run, context.startDirectory, plan.showIn, context.os)};
  if (plan.undo) {
    const JobResult result = plan.undo->run(jobs, rules, run.switches.allDirectories);
    run.report.endDirectory = files.currentDirectory();
    return statusOf(result);
  }
  if (run.switches.allDirectories) {
    const JobResult result = walkTree(jobs, rules);
    run.report.endDirectory = files.currentDirectory();
    return statusOf(result);
  }
  if (const std::optional<JobResult> passed = passOverTwoCatalogues(jobs, rules)) {
    return statusOf(*passed);
  }
  if (files.isPresent("files.bbs") || settings.addNew) {
    CatalogueJob job(jobs);
    const std::string catalogue = joinPath(files.currentDirectory(), "FILES.BBS");
    if (rules.entering) rules.entering(catalogue);
    const JobResult result = runObservedJob(job, catalogue, rules);
    if (result != JobResult::kNoCatalogue) return statusOf(result);
  }
  return notFound(context, settings.capacity);
}

// A file of --output or --summary that would replace the area's data is
// refused as a bad value is, before anything is written.
std::optional<ExitStatus> refuseDataTargets(ProgramContext& context, const OwnOptions& options) {
  Files files(context.os, context.startDirectory);
  const std::pair<const char*, const std::string&> targets[] = {{"--output=", options.output},
                                                                {"--summary=", options.summary}};
  for (const auto& [option, name] : targets) {
    if (name.empty()) continue;
    const std::string why = whyNotAnOutput(files, name, options.settings.excluded);
    if (why.empty()) continue;
    std::string line = option + name;
    line.append(": ").append(why).append(" (see tavlorn --help)");
    context.errors.write(errorLine(line));
    return ExitStatus::kUnknownOption;
  }
  return std::nullopt;
}

// --history=DIR as an absolute path.
std::string historyDirectory(const ProgramContext& context, const OwnOptions& options) {
  std::string directory = options.history;
  while (directory.size() > 1 && isPathSeparator(directory.back())) directory.pop_back();
  return rootLength(directory) > 0 ? directory : joinPath(context.startDirectory, directory);
}

// The command line as a shell would take it back, for the history's commit.
std::string commandLineText(const std::vector<std::string>& arguments) {
  std::string text = "tavlorn";
  for (const std::string& argument : arguments) {
    text += ' ';
    if (!argument.empty() && argument.find_first_of(" \t\n'\"\\$`*?") == std::string::npos) {
      text += argument;
      continue;
    }
    text += '\'';
    for (const char c : argument) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    text += '\'';
  }
  return text;
}

// The first edit switch among `settings`, which an undo refuses; null
// where there is none.
const char* editSwitchOf(const Settings& settings) {
  const Settings plain;
  if (settings.existOnly) return "/E";
  if (settings.descriptionOnNextLine) return "PR";
  if (settings.stripSizeAndDate) return "/N";
  if (settings.stripCounters) return "/S";
  if (settings.firstColumn != plain.firstColumn) return "/F";
  if (settings.nextColumn != plain.nextColumn) return "/D";
  if (settings.descriptionLimit) return "/K";
  if (settings.prefix) return "/T";
  if (settings.extraLinesFile) return "/C";
  return nullptr;
}

// The undo a preview shows, read from the history without writing it.
struct PreviewedUndo {
  std::optional<Repository> repository;
  std::optional<Undo> undo;
};

void openPreviewedUndo(ProgramContext& context, const OwnOptions& options,
                       PreviewedUndo& previewed) {
  if (!options.undo) return;
  Files files(context.os, context.startDirectory);
  const std::string directory = historyDirectory(context, options);
  previewed.repository.emplace(directory, false, context.historyFaults);
  const std::optional<std::string> area = historyArea(files, directory, context.startDirectory);
  if (!area) failOn(ErrorCode::kFileNotFound, directory, "holds no run of tavlorn to undo");
  previewed.undo.emplace(*previewed.repository, *area, *options.undo);
}

// --diff and --check: the same jobs with their catalogues in memory, their
// own screens drawn nowhere; only a failure shows on the console. They write
// nothing, so nothing is left half done: every catalogue is looked at, and
// the status is the gravest of what they found.
ExitStatus preview(ProgramContext& context, const Run& run) {
  const bool check = run.line.mode == RunMode::kCheck;
  Console unseen(std::make_unique<UnseenOutput>());
  Files files(context.os, context.startDirectory);
  // --check needs only the verdict: the new catalogue is compared as it is
  // laid out, and not kept.
  PreviewOutput output(check ? PreviewOutput::Keeps::kVerdict
                             : PreviewOutput::Keeps::kNewCatalogue);
  PreviewReport shown(check ? PreviewForm::kCheck : PreviewForm::kDiff, output, context,
                      run.switches.settings, run.glyphs);
  // The history is only read, for an undo, and never written.
  PreviewedUndo previewed;
  openPreviewedUndo(context, run.line.options, previewed);
  const auto showIn = [&](const Glyphs& glyphs) {
    context.console.showIn(glyphs);
    shown.showIn(glyphs);
  };
  const ExitStatus status =
      runJobs(context, run, files,
              {unseen, output, shown, true, showIn, previewed.undo ? &*previewed.undo : nullptr});
  if (status == ExitStatus::kNoCatalogue) return status;
  shown.finish();
  if (check && shown.anyChange()) return firstInOrder(status, ExitStatus::kWouldChange);
  return status;
}

// The history of a real run, as it knows itself.
HistoryRun historyRun(const ProgramContext& context, const std::vector<std::string>& arguments,
                      const OwnOptions& options, std::int64_t start) {
  HistoryRun run;
  run.directory = historyDirectory(context, options);
  run.startDirectory = context.startDirectory;
  run.heading.started = isoTime(start);
  // Unique among the runs of one history: one process runs at a time.
  run.heading.run = "process " + std::to_string(processNumber()) + " at " +
                    std::to_string(start / 1000000000) + "." +
                    std::to_string(1000000000 + start % 1000000000).substr(1);
  run.heading.command = commandLineText(arguments);
  run.heading.directory = context.startDirectory;
  run.faults = context.historyFaults;
  return run;
}

// The real run: each new catalogue written and put in place, with
// --history stored there first. The history is opened (a run a kill left
// finished) before any catalogue is touched, and the run's commit is made
// by runProgram once the status is known.
ExitStatus rewrite(ProgramContext& context, const Run& run, std::optional<History>& history,
                   const HistoryRun& kept) {
  const OwnOptions& options = run.line.options;
  const bool keepGoing = options.keepGoing;
  Files files(context.os, context.startDirectory);
  std::optional<Undo> undo;
  UnwatchedWalk nobody;
  if (!options.history.empty()) {
    history.emplace(Files(context.os, context.startDirectory), kept);
    if (options.undo) {
      undo.emplace(history->repository(), history->area(), *options.undo);
      history->setUndoing(undo->undoing());
    }
  }
  ReplacingOutput output(files, keepGoing, history ? &*history : nullptr);
  RunObserver screen(context.console, context.startDirectory, context.errors);
  BothObservers shown(screen, history ? static_cast<WalkObserver&>(*history) : nobody);
  return runJobs(context, run, files,
                 {context.console, output, shown, keepGoing,
                  [&context](const Glyphs& glyphs) { context.console.showIn(glyphs); },
                  undo ? &*undo : nullptr});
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
ExitStatus view(ProgramContext& context, const Run& run) {
  const OwnOptions& options = run.line.options;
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
  rules.allDirectories = run.switches.allDirectories;
  rules.capacity = run.switches.settings.capacity;
  rules.excluded = run.switches.settings.excluded;
  rules.excludedAreas = options.excludedAreas;
  rules.codePages = options.areaCodePages;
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
                          run.glyphs,
                          logCharacterSet(context.diffStyle.shown)};
  const ViewEnd end =
      run.line.mode == RunMode::kList
          ? showList(shown, ListRules{options.viewForm, options.newDays, context.os.clock(),
                                      options.title, options.link})
          : showReport(shown, options.viewForm);
  if (end.seen.noCatalogue) {
    context.errors.write(errorLine(kNoCatalogueHere));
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

// What the mode of `line` asks for, in the code page the console was told.
ExitStatus runMode(ProgramContext& context, const std::vector<std::string>& arguments,
                   const CommandLine& line, RunReport& report, std::optional<RunSummary>& summary,
                   std::optional<History>& history, std::int64_t start) {
  const OwnOptions& options = line.options;
  const Glyphs& glyphs = context.console.glyphs();
  switch (line.mode) {
    case RunMode::kVersion: showVersion(context.console); return ExitStatus::kNormal;
    case RunMode::kHelp:
      showHelp(context.console, HelpScreen::kAsked, options.longOption == LongOption::kHelp,
               options.settings.capacity);
      return ExitStatus::kNormal;
    case RunMode::kRun:
    case RunMode::kDiff:
    case RunMode::kCheck:
    case RunMode::kList:
    case RunMode::kReport: break;
  }
  if (const std::optional<ExitStatus> refused = refuseDataTargets(context, options)) {
    return *refused;
  }
  Switches switches = parseSwitches(line.commandText, options.settings);
  if (const char* edit = options.undo ? editSwitchOf(switches.settings) : nullptr) {
    // An undo puts back what was; an edit would make something else of it.
    context.errors.write(errorLine("--undo and " + std::string(edit) +
                                   " cannot be used together (see tavlorn --help)"));
    return ExitStatus::kUnknownOption;
  }
  UnwatchedWalk nobody;
  if (isView(line.mode)) return view(context, {line, std::move(switches), glyphs, report, nobody});
  if (!options.summary.empty()) {
    summary.emplace(context.os, context.startDirectory, options.summary, isPreview(line.mode),
                    start, glyphs);
  }
  const Run run{line, std::move(switches), glyphs, report,
                summary ? static_cast<WalkObserver&>(*summary) : nobody};
  if (isPreview(line.mode)) return preview(context, run);
  return rewrite(
      context, run, history,
      options.history.empty() ? HistoryRun{} : historyRun(context, arguments, options, start));
}

ExitStatus dispatch(ProgramContext& context, const std::vector<std::string>& arguments,
                    RunReport& report, std::optional<RunSummary>& summary,
                    std::optional<History>& history, std::int64_t start) {
  if (context.startDirectory.empty()) {
    failOn(ErrorCode::kPathNotFound, ".", "cannot find the current directory");
  }
  const CommandLine line = readCommandLine(arguments);
  // Everything shown from here on shows the catalogues' bytes in their code
  // page, and names are looked up, listed and made in it too.
  context.console.showIn(line.options.codePage ? Glyphs(*line.options.codePage) : Glyphs());
  const int codePage = line.options.codePage ? line.options.codePage->number : 0;
  context.startDirectory = context.os.convertNamesThrough(codePage, context.startDirectory);
  if (context.startDirectory.empty()) {
    failOn(ErrorCode::kPathNotFound, ".",
           "cannot name the current directory in code page " + std::to_string(codePage));
  }
  std::string refusal = line.refusal;
  const std::string& tics = line.options.ticDirectory;
  if (refusal.empty() && !tics.empty()) {
    // A mistyped name would hold back every upload, every night.
    Files files(context.os, context.startDirectory);
    if (!files.isDirectory(ticDirectoryPath(tics, context.startDirectory))) {
      refusal = "--tic-dir=" + tics + ": no directory of that name";
    }
  }
  if (!refusal.empty()) {
    // Refused before anything is read or written: a mistyped option must not
    // rewrite the catalogue, nor switch on what its letters spell.
    context.errors.write(errorLine(refusal + " (see tavlorn --help)"));
    return ExitStatus::kUnknownOption;
  }
  return runMode(context, arguments, line, report, summary, history, start);
}

// The status a run ended with, and why, as its commit tells it.
std::string statusWords(ExitStatus status, const std::string& reason) {
  std::string words = std::to_string(static_cast<int>(status));
  if (reason.empty()) return words;
  std::string_view line = reason;
  if (line.starts_with(kErrorLinePrefix)) line.remove_prefix(sizeof kErrorLinePrefix - 1);
  while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return words + " (" + std::string(line) + ")";
}

// The run's records, once its status is known: the history's commit, as far
// as the run got, then the summary, last, with the status the run ends with.
// A record that cannot be written fails the run; a commit that cannot be
// made leaves its journal for the next run to finish.
ExitStatus finishRecords(ProgramContext& context, std::optional<History>& history,
                         std::optional<RunSummary>& summary, ExitStatus status,
                         std::string reason) {
  if (history) {
    try {
      history->finish(statusWords(status, reason));
    } catch (const Failure& failure) {
      reason = reasonLine(failure);
      context.errors.write(reason);
      context.errors.flush();
      status = ExitStatus::kFailure;
    }
  }
  if (summary) {
    try {
      summary->finish(status, reason, context.os.clock());
    } catch (const Failure& failure) {
      context.errors.write(reasonLine(failure));
      context.errors.flush();
      status = ExitStatus::kFailure;
    }
  }
  return status;
}

}  // namespace

ExitStatus runProgram(ProgramContext& context, const std::vector<std::string>& arguments,
                      RunReport* report) {
  RunReport ignored;
  RunReport& filled = report ? *report : ignored;
  const std::int64_t start = context.os.clock();
  std::optional<RunSummary> summary;
  std::optional<History> history;
  // A run that gets nowhere ends as a failure.
  ExitStatus status = ExitStatus::kFailure;
  std::string reason;
  std::string undone;
  try {
    try {
      status = dispatch(context, arguments, filled, summary, history, start);
    } catch (const std::bad_alloc&) {
      throw Failure(ErrorCode::kOutOfMemory);
    }
  } catch (const Failure& failure) {
    failureReport(context.console, failure);
    reason = reasonLine(failure);
    if (!failure.context().undone.empty()) undone = errorLine(failure.context().undone);
    status = ExitStatus::kFailure;
  }
  context.console.finish();
  // What went wrong first, then what was left undone for it.
  if (!reason.empty()) context.errors.write(reason + undone);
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
  return finishRecords(context, history, summary, status, reason);
}

}  // namespace tavlorn

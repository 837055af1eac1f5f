// tavlorn's own options: whole arguments that begin with "--" (and "-h"),
// taken before the DOS command tail is formed and never part of it. One
// table in own_options.cpp gives each its name, how its value is taken, the
// modes it has a meaning in and what it needs beside it; the help screen
// lists them from there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/settings.h"
#include "files/name_pattern.h"
#include "platform/code_page.h"
#include "survey/view_form.h"

namespace tavlorn {

// What a run does, chosen once from its command line.
enum class RunMode {
  kRun,      // the catalogues rewritten (no option chooses it)
  kDiff,     // --diff: what would change, as a diff; nothing written
  kCheck,    // --check: only the catalogues that would change named
  kList,     // --list: every entry of the area
  kReport,   // --report: the audit of the area
  kHelp,     // --help, -h, or ? among the switches
  kVersion,  // --version
};

// --diff and --check: the jobs run, and their catalogues stay in memory.
inline bool isPreview(RunMode mode) {
  return mode == RunMode::kDiff || mode == RunMode::kCheck;
}
// --list and --report: the catalogues read as they are, no job run.
inline bool isView(RunMode mode) {
  return mode == RunMode::kList || mode == RunMode::kReport;
}

enum class LongOption { kNone, kHelp, kVersion };

struct OwnOptions {
  // The first of --help, -h or --version.
  LongOption longOption = LongOption::kNone;
  // The mode --diff, --check, --list or --report chose; kRun without them.
  RunMode mode = RunMode::kRun;
  // The catalogue job's settings that own options give: --add-new,
  // --max-entries=N, --refill, --exclude=GLOB (collected) and --layout. The
  // switches add theirs.
  Settings settings;
  // --keep-going: a catalogue whose job fails, or whose table runs full, is
  // left as it is and the walk goes on.
  bool keepGoing = false;
  // The form of --list=text|json|html|atom or --report=text|json.
  ViewForm viewForm = ViewForm::kNone;
  // --output=FILE: the list or the report goes to FILE instead of standard output.
  std::string output;
  // --new=DAYS: only entries whose file came within DAYS days.
  std::optional<int> newDays;
  // --title=TEXT: the list's title; --link=URL: where the start directory is published.
  std::string title;
  std::string link;
  // --exclude-area=GLOB, collected: areas a view leaves out.
  std::vector<std::string> excludedAreas;
  // --summary=FILE: a JSON summary of the run, written at its end.
  std::string summary;
  // --codepage=N: the code page of the catalogues' bytes; none given, CP866.
  std::optional<CodePage> codePage;
  // --codepage=GLOB=N, collected: the code page of the areas GLOB matches.
  std::vector<AreaCodePage> areaCodePages;
  // --tic-dir=DIR: where a tosser keeps the .TIC files; empty without.
  std::string ticDirectory;
  // --history=DIR: the git repository that keeps every catalogue's states; empty without.
  std::string history;
  // --undo[=REV]: the commit of the history whose changes are undone ("HEAD" when none is named).
  std::optional<std::string> undo;
  // The options given, each once, as the table names them.
  std::vector<std::string_view> given;
};

// Takes one argument that is an own option into `options`: a flag
// ("--diff") or "--name=value". Returns why it is refused (an unknown name, a
// missing, unwanted or malformed value), or nothing. Given twice, the last
// value holds.
std::string takeOwnOption(std::string_view argument, OwnOptions& options);

// After every argument: why options given together are refused (both named),
// or nothing.
std::string clashOf(const OwnOptions& options);

// Whether `argument` is one of tavlorn's own options rather than a word of the tail.
bool isOwnOption(std::string_view argument);

// The names of the own options, in the order of the help screen.
std::vector<std::string_view> ownOptionNames();

// An own option's line of the help: its name, what its value is (empty for
// a flag), what it does, and whether the value may be left out.
struct OptionHelp {
  std::string_view name;
  std::string_view value;
  std::string_view help;
  bool valueOptional = false;
};
std::vector<OptionHelp> ownOptionHelp();

}  // namespace tavlorn

// tavlorn's own options: whole arguments that begin with "--" (and "-h"),
// taken before the DOS command tail is formed and never part of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/records.h"
#include "platform/code_page.h"
#include "survey/view_form.h"

namespace tavlorn {

enum class LongOption { kNone, kHelp, kVersion };

struct OwnOptions {
  // The first of --help, -h or --version.
  LongOption longOption = LongOption::kNone;
  // --diff and --check: show what the run would change, and change nothing.
  bool diff = false;
  bool check = false;
  // --add-new: an entry for every file the catalogue does not list yet.
  bool addNew = false;
  // --keep-going: a catalogue whose job fails, or whose table runs full, is
  // left as it is and the walk goes on.
  bool keepGoing = false;
  // --max-entries=N: the entries one catalogue may hold.
  int maxEntries = kMaxEntries;
  // --list=text|json|html: every entry of the area; --report=text|json: the audit.
  ViewForm list = ViewForm::kNone;
  ViewForm report = ViewForm::kNone;
  // --output=FILE: the list or the report goes to FILE instead of standard output.
  std::string output;
  // --new=DAYS: only entries whose file changed within DAYS days.
  std::optional<int> newDays;
  // --summary=FILE: a JSON summary of the run, written at its end.
  std::string summary;
  // --codepage=N: the code page of the catalogues' bytes; none given, CP866.
  std::optional<CodePage> codePage;
  // --refill: descriptions for listed entries that have none.
  bool refill = false;
  // --exclude=GLOB, collected: names never taken for uploads.
  std::vector<std::string> excluded;
  // --tic-dir=DIR: where a tosser keeps the .TIC files; empty without.
  std::string ticDirectory;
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

}  // namespace tavlorn

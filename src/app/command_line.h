// From the program's arguments to the command text the switches are read from.
#pragma once

#include <string>
#include <vector>

#include "basic/text.h"

namespace tavlorn {

enum class LongOption { kNone, kHelp, kVersion };

struct CommandLine {
  // The other arguments joined by blanks, leading blanks removed, a to z upper-cased.
  Text commandText;
  // The first of --help, -h or --version.
  LongOption longOption = LongOption::kNone;
  // --diff and --check: show what the run would change, and change nothing.
  bool diff = false;
  bool check = false;
  // --add-new: an entry for every file the catalogue does not list yet.
  bool addNew = false;
  // Why the own options are refused before anything is read or written
  // ("unknown option '--frob'", or two that cannot go together); empty when
  // they may run.
  std::string refusal;
};

// tavlorn's own options are whole arguments that begin with "--" (and "-h");
// they are never part of the command text. An argument that begins with /T
// and holds no double quote gets its quotes back (the shell took them):
// /TNEW FILE and /T'NEW FILE' become /T"NEW FILE". The first argument that
// begins with "--" and is none of the own options is the refusal; else
// --diff beside --check is.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

}  // namespace tavlorn

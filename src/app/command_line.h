// From the program's arguments to the command text the switches are read from.
#pragma once

#include <string>
#include <vector>

#include "app/own_options.h"
#include "basic/text.h"

namespace tavlorn {

struct CommandLine {
  // The other arguments joined by blanks, leading blanks removed, a to z upper-cased.
  Text commandText;
  OwnOptions options;
  // What the run does: --version or the help screen (--help, -h, ?) first,
  // else the mode the options chose.
  RunMode mode = RunMode::kRun;
  // Why the own options are refused (the first unknown one, a bad value, a
  // clash); empty when they are not.
  std::string refusal;
};

// tavlorn's own options are whole arguments that begin with "--" (and "-h");
// they are never part of the command text (see own_options.h). An argument that begins with /T
// and holds no double quote gets its quotes back (the shell took them):
// /TNEW FILE and /T'NEW FILE' become /T"NEW FILE". The first argument that
// begins with "--" and is none of the own options is the refusal; else
// options that cannot be used together are (see clashOf).
CommandLine readCommandLine(const std::vector<std::string>& arguments);

}  // namespace tavlorn

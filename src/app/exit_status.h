// The exit statuses of the program.
#pragma once

namespace tavlorn {

enum class ExitStatus : int {
  kNormal = 0,
  kFailure = 1,         // ended through the failure report
  kTableFull = 2,       // a catalogue holds more names than the entry table
  kNoCatalogue = 3,     // no FILES.BBS in the current directory
  kLeftAsItIs = 4,      // done, but a catalogue was left as it is
  kWouldChange = 5,     // --check: a catalogue would change (nothing was written)
  kUnknownOption = 64,  // an unknown own option, or two that cannot go together;
                        // nothing was read or written
};

}  // namespace tavlorn

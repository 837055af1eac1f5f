// The exit statuses of the program.
#pragma once

namespace tavlorn {

enum class ExitStatus : int {
  kNormal = 0,
  kFailure = 1,         // ended through the failure report
  kTableFull = 2,       // a catalogue holds more names than the entry table
  kNoCatalogue = 3,     // no FILES.BBS in the current directory
  kLeftAsItIs = 4,      // done, but a catalogue was left as it is
  kWouldChange = 5,     // --check: a catalogue would change; --report: a finding (nothing written)
  kUnknownOption = 64,  // an unknown own option, a bad value, or two that cannot go together;
                        // nothing was read or written
};

// The status of a run that met both: the first of 1, 2, 5, 4 and 0 (a
// failure beats a full table, a full table "would change", and that "left
// for later"), so that a script testing for one is never misled by another.
inline ExitStatus firstInOrder(ExitStatus a, ExitStatus b) {
  const auto rank = [](ExitStatus status) {
    switch (status) {
      case ExitStatus::kFailure: return 4;
      case ExitStatus::kTableFull: return 3;
      case ExitStatus::kWouldChange: return 2;
      case ExitStatus::kLeftAsItIs: return 1;
      default: return 0;
    }
  };
  return rank(b) > rank(a) ? b : a;
}

}  // namespace tavlorn

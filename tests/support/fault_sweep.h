// Runs a program run once for every call it makes to the operating system,
// with that call failing, and checks what must hold after every such run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/recording_calls.h"
#include "support/temp_dir.h"

namespace tavlorn::testing {

// One catalogue of the file area and what it must be after any run.
struct CatalogueSpot {
  std::string directory;         // relative to the area's root; empty for the root itself
  std::string catalogue;         // its name on disk
  std::string backup;            // the name its backup gets
  std::string sorted;            // the name of its sorted file
  std::string old;               // its content before the run
  std::string staleBackup = "";  // a backup left by an earlier run, when there is one
};

struct FaultSweep {
  std::vector<std::string> arguments;
  // Writes the catalogues and whatever else the area holds.
  std::function<void(const TempDir&)> prepare;
  std::vector<CatalogueSpot> catalogues;
  // Files besides the catalogues' own that may stand in the area after a run
  // (relative paths), e.g. the /C file or the tree walk's list.
  std::vector<std::string> otherFiles;
  // Whether a failure of `call` with `error` is by design not a failure of the
  // run (the run then must end normally). `calls` is the whole clean run.
  std::function<bool(const std::vector<CallRecord>& calls, std::size_t index, int error)>
      passedOver;
};

struct SweepFigures {
  long calls = 0;       // operating-system calls of the clean run
  long points = 0;      // runs with one call failing
  long reports = 0;     // of those, runs that ended with the failure report
  long passedOver = 0;  // of those, runs in which the failure was by design no failure
};

// The errors every call is made to fail with.
const std::vector<int>& sweptErrors();

// Runs `sweep` once cleanly, then once per call and error; every check that
// does not hold is reported as a test failure.
SweepFigures sweepFaults(const FaultSweep& sweep);

}  // namespace tavlorn::testing

// Runs a program run once for every call it makes to the operating system,
// with that call failing, and checks what must hold after every such run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/recording_calls.h"
#include "support/temp_dir.h"

namespace tavlorn::testing {

// One catalogue of the file area and what it must be after any run.
struct CatalogueSpot {
  std::string directory;      // relative to the area's root; empty for the root itself
  std::string catalogue;      // its name on disk
  std::string backup;         // the name its backup gets
  std::string sorted;         // the name of its sorted file
  std::string old;            // its content before the run
  std::string staleBackup{};  // a backup left by an earlier run, when there is one
};

// How a run ends whose failing call is by design no failure. Paths in the
// clean run's area (as the calls of the clean run name them) stand for the
// same paths in each run's own area.
struct ByDesign {
  int status = 0;      // the exit status it ends with
  std::string screen;  // text its screen must show at the end, when not empty
  std::string errors;  // text its standard error must hold; empty: nothing at all
};

struct FaultSweep {
  std::vector<std::string> arguments;
  // Writes the catalogues and whatever else the area holds.
  std::function<void(const TempDir&)> prepare;
  std::vector<CatalogueSpot> catalogues;
  // Files besides the catalogues' own that may stand in the area after a run
  // (relative paths), e.g. the /C file or the tree walk's list.
  std::vector<std::string> otherFiles;
  // Whether a failure of the call at `index` with `error` is by design not a
  // failure of the run, and what the run must then show (it never shows the
  // failure report). `calls` is the whole clean run.
  std::function<std::optional<ByDesign>(const std::vector<CallRecord>& calls, std::size_t index,
                                        int error)>
      passedOver;
  // Prepares the calls of every run, the clean one included (e.g. links
  // refused throughout).
  std::function<void(FaultyCalls&)> setUpCalls;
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

#include "support/fault_sweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "catalogue/records.h"
#include "support/exit_statuses.h"
#include "support/run.h"

namespace tavlorn::testing {

namespace {

std::string in(const CatalogueSpot& spot, const std::string& name) {
  return spot.directory.empty() ? name : spot.directory + "/" + name;
}

bool showsFailureReport(const RunResult& run) {
  for (const std::string& row : run.rows()) {
    if (row.find(" in line 0 of module RORAZAVO at address ") != std::string::npos) return true;
  }
  return false;
}

// Every regular file below the area's root, as relative paths.
std::set<std::string> filesIn(const TempDir& dir) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (entry.is_regular_file()) {
      // Spelt with "/" on Windows too, as the sweeps name them.
      files.insert(std::filesystem::relative(entry.path(), dir.path()).generic_string());
    }
  }
  return files;
}

// What is wrong with the area after a run; empty when all is well.
std::vector<std::string> problems(const FaultSweep& sweep, const TempDir& dir,
                                  const std::vector<std::string>& fresh) {
  std::vector<std::string> found;
  std::set<std::string> allowed(sweep.otherFiles.begin(), sweep.otherFiles.end());
  for (std::size_t i = 0; i < sweep.catalogues.size(); ++i) {
    const CatalogueSpot& spot = sweep.catalogues[i];
    const std::string where = in(spot, spot.catalogue);
    allowed.insert({where, in(spot, spot.backup), in(spot, spot.sorted)});
    if (!dir.exists(where)) {
      found.push_back(where + " is gone");
      continue;
    }
    const std::string now = dir.read(where);
    const bool switched = now == fresh[i];
    if (!switched && now != spot.old)
      found.push_back(where + " is neither the old nor the new one");
    const bool backedUp = dir.exists(in(spot, spot.backup));
    if (switched && !backedUp) found.push_back(where + " is new but has no backup");
    if (backedUp) {
      const std::string backup = dir.read(in(spot, spot.backup));
      const bool stale = !spot.staleBackup.empty() && !switched && backup == spot.staleBackup;
      if (backup != spot.old && !stale)
        found.push_back(in(spot, spot.backup) + " is not the old catalogue");
    }
    if (switched && dir.exists(in(spot, spot.sorted))) {
      found.push_back(in(spot, spot.sorted) + " is left after the switch-over");
    }
  }
  for (const std::string& file : filesIn(dir)) {
    if (!allowed.contains(file)) found.push_back("an unexpected file " + file);
  }
  return found;
}

// `text` with every path in the clean run's area turned into the same path in `area`.
std::string inArea(std::string text, const std::string& cleanArea, const std::string& area) {
  for (std::size_t at = text.find(cleanArea); at != std::string::npos;
       at = text.find(cleanArea, at + area.size())) {
    text.replace(at, cleanArea.size(), area);
  }
  return text;
}

void prepareArea(const FaultSweep& sweep, const TempDir& dir) {
  sweep.prepare(dir);
  for (const CatalogueSpot& spot : sweep.catalogues) {
    if (!spot.staleBackup.empty()) dir.write(in(spot, spot.backup), spot.staleBackup);
  }
}

// The run without a fault, which the others are measured against.
struct CleanRun {
  std::string area;                // where it ran, as its calls name paths
  std::vector<std::string> fresh;  // each catalogue as it left it
  std::vector<CallRecord> calls;   // every call it made
};

// False, with the test failures said, when the clean run went wrong itself.
bool runCleanly(const FaultSweep& sweep, CleanRun& clean) {
  TempDir dir;
  clean.area = dir.path();
  prepareArea(sweep, dir);
  RecordingCalls recording;
  if (sweep.setUpCalls) sweep.setUpCalls(recording);
  const RunResult run = runProgramIn(dir.path(), sweep.arguments, recording);
  EXPECT_EQ(run.status, kExitNormal) << run.screenText();
  for (const CatalogueSpot& spot : sweep.catalogues) {
    const std::string now = dir.read(in(spot, spot.catalogue));
    EXPECT_NE(now, spot.old) << "a fixture catalogue that the job leaves as it is";
    clean.fresh.push_back(now);
  }
  clean.calls = recording.records();
  return !::testing::Test::HasFailure();
}

// What is wrong with the way a run with a failing call ended: a failure is
// reported and ends with status 1; one passed over by design ends as the
// sweep says, without the report.
std::vector<std::string> endingFaults(const RunResult& run, bool reported,
                                      const std::optional<ByDesign>& byDesign) {
  std::vector<std::string> found;
  if (!byDesign) {
    if (run.status != kExitFailure || !reported) {
      found.push_back("ended with status " + std::to_string(run.status) +
                      (reported ? "" : " and no failure report"));
    }
    return found;
  }
  if (run.status != byDesign->status || reported) {
    found.push_back("a failure passed over by design ended with status " +
                    std::to_string(run.status) + (reported ? " and the failure report" : ""));
  }
  if (run.screenText().find(byDesign->screen) == std::string::npos) {
    found.push_back("the screen does not show \"" + byDesign->screen + "\"");
  }
  const bool errorsRight = byDesign->errors.empty()
                               ? run.errors.empty()
                               : run.errors.find(byDesign->errors) != std::string::npos;
  if (!errorsRight) found.push_back("standard error holds \"" + run.errors + "\"");
  return found;
}

}  // namespace

const std::vector<int>& sweptErrors() {
  static const std::vector<int> errors = {ENOSPC, EIO, EACCES, EROFS};
  return errors;
}

SweepFigures sweepFaults(const FaultSweep& sweep) {
  SweepFigures figures;
  CleanRun clean;
  if (!runCleanly(sweep, clean)) return figures;
  figures.calls = static_cast<long>(clean.calls.size());

  std::vector<std::string> faults;
  for (std::size_t index = 0; index < clean.calls.size(); ++index) {
    for (const int error : sweptErrors()) {
      const CallRecord& call = clean.calls[index];
      const std::string label = "call " + std::to_string(index + 1) + " (" +
                                callKindName(call.kind) + " " + call.path + ") failing with " +
                                std::strerror(error) + ": ";
      TempDir dir;
      prepareArea(sweep, dir);
      FaultyCalls faulty;
      if (sweep.setUpCalls) sweep.setUpCalls(faulty);
      faulty.failNthCall(static_cast<long>(index + 1), error);
      const int descriptors = openDescriptorCount();
      const RunResult run = runProgramIn(dir.path(), sweep.arguments, faulty);
      ++figures.points;
      if (!faulty.failed()) faults.push_back(label + "the call was never made");
      std::optional<ByDesign> byDesign =
          sweep.passedOver ? sweep.passedOver(clean.calls, index, error) : std::nullopt;
      if (byDesign) {
        ++figures.passedOver;
        byDesign->screen = inArea(byDesign->screen, clean.area, dir.path());
        byDesign->errors = inArea(byDesign->errors, clean.area, dir.path());
      }
      const bool reported = showsFailureReport(run);
      if (reported) ++figures.reports;
      for (const std::string& fault : endingFaults(run, reported, byDesign))
        faults.push_back(label + fault);
      if (openDescriptorCount() != descriptors)
        faults.push_back(label + "a descriptor was left open");
      for (const std::string& problem : problems(sweep, dir, clean.fresh))
        faults.push_back(label + problem);
    }
  }
  for (std::size_t i = 0; i < faults.size() && i < 40; ++i) ADD_FAILURE() << faults[i];
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << figures.points << " runs";
  return figures;
}

}  // namespace tavlorn::testing

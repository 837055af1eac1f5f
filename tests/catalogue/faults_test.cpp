// Every call the catalogue job makes to the operating system, made to fail in
// turn: the run must end with the failure report and leave the catalogue
// whole, old or new.
#include <gtest/gtest.h>

#include <iostream>

#include "support/fault_sweep.h"

namespace tavlorn {
namespace {

using testing::CallRecord;
using testing::FaultSweep;
using testing::TempDir;

const std::string kCatalogue =
    "ZOO.ZIP      Animals game\r\n             second line\r\nALPHA.ZIP    First\r\n"
    "ZOO.ZIP      a second entry line of a name already held\r\nBETA.TXT\r\n   beta desc\r\n";

// Some file systems cannot sync a directory; the job goes on without it.
bool directorySyncRefused(const std::vector<CallRecord>& calls, std::size_t index, int error) {
  return calls[index].kind == CallKind::kFsync && calls[index].directory && error == EROFS;
}

FaultSweep jobSweep(std::string staleBackup) {
  FaultSweep sweep;
  // /E looks every entry's file up as well: BETA.TXT is missing.
  sweep.arguments = {"/CADD.TXT", "/N", "/E"};
  sweep.prepare = [](const TempDir& dir) {
    dir.write("FILES.BBS", kCatalogue);
    dir.write("add.txt", "-- Visit our BBS --\r\n");
    dir.write("ZOO.ZIP", "z");
    dir.write("alpha.zip", "a");
  };
  sweep.catalogues = {{"", "FILES.BBS", "FILES.BAK", "FILES.SRT", kCatalogue, staleBackup}};
  sweep.otherFiles = {"add.txt", "ZOO.ZIP", "alpha.zip"};
  sweep.passedOver = directorySyncRefused;
  return sweep;
}

TEST(CatalogueFaults, EveryFailedCallEndsInTheReportWithTheCatalogueWhole) {
  const auto figures = testing::sweepFaults(jobSweep(""));
  std::cout << "[ faults   ] catalogue job with /C and /E: " << figures.calls << " calls x "
            << testing::sweptErrors().size() << " errors = " << figures.points
            << " fault points tried; " << figures.reports << " ended in the failure report, "
            << figures.passedOver << " passed over by design (directory sync refused)\n";
  EXPECT_GT(figures.calls, 20);
}

TEST(CatalogueFaults, AnOlderBackupIsReplacedOrKept) {
  // The backup of an earlier run is deleted before the switch-over; until the
  // switch-over it may be there still, or be gone.
  const auto figures = testing::sweepFaults(jobSweep("an older backup\r\n"));
  std::cout << "[ faults   ] catalogue job with /C, /E and an older backup: " << figures.points
            << " fault points tried; " << figures.reports << " ended in the failure report, "
            << figures.passedOver << " passed over by design\n";
}

}  // namespace
}  // namespace tavlorn

// Every call the catalogue job makes to the operating system, made to fail in
// turn: the run must end with the failure report and leave the catalogue
// whole, old or new.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "support/fault_sweep.h"

namespace tavlorn {
namespace {

using testing::ByDesign;
using testing::CallRecord;
using testing::FaultSweep;
using testing::TempDir;

const std::string kCatalogue =
    "ZOO.ZIP      Animals game\r\n             second line\r\nALPHA.ZIP    First\r\n"
    "ZOO.ZIP      a second entry line of a name already held\r\nBETA.TXT\r\n   beta desc\r\n";

// Some file systems cannot sync a directory; the job goes on without it.
std::optional<ByDesign> directorySyncRefused(const std::vector<CallRecord>& calls,
                                             std::size_t index, int error) {
  if (calls[index].kind == CallKind::kSync && calls[index].directory && error == EROFS)
    return ByDesign{};
  return std::nullopt;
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

TEST(CatalogueFaults, WhereLinksAreRefusedTheBackupIsACopyAndEveryFailureLeavesACatalogue) {
  // FAT and some network shares refuse hard links: the backup is then written
  // as a copy before the sorted file is renamed over the catalogue. The link
  // is refused in every run; each call is then made to fail in turn, and after
  // every one the catalogue is there, old or new, and its backup is the old one.
  for (const int refusal : {EPERM, EOPNOTSUPP}) {
    SCOPED_TRACE(std::strerror(refusal));
    for (const std::string staleBackup : {"", "an older backup\r\n"}) {
      FaultSweep sweep = jobSweep(staleBackup);
      sweep.setUpCalls = [refusal](testing::FaultyCalls& calls) {
        calls.failPath(CallKind::kLink, "/FILES.BAK", refusal);
      };
      sweep.passedOver = [](const std::vector<CallRecord>& calls, std::size_t index, int error) {
        // The link fails in any case, with the refusal.
        if (calls[index].kind == CallKind::kLink) return std::optional<ByDesign>(ByDesign{});
        return directorySyncRefused(calls, index, error);
      };
      const auto figures = testing::sweepFaults(sweep);
      std::cout << "[ faults   ] catalogue job, links refused (" << std::strerror(refusal)
                << (staleBackup.empty() ? "" : ", an older backup") << "): " << figures.points
                << " fault points tried; " << figures.reports << " ended in the failure report\n";
      EXPECT_GT(figures.reports, 0);
    }
  }
}

}  // namespace
}  // namespace tavlorn

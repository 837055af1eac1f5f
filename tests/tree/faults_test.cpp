// Every call of a tree walk over three catalogues made to fail in turn: the
// walk ends with the failure report, and every catalogue is whole, old or new.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "support/exit_statuses.h"
#include "support/fault_sweep.h"

namespace tavlorn {
namespace {

using testing::ByDesign;
using testing::CallRecord;
using testing::FaultSweep;
using testing::TempDir;

const std::string kRoot = "ZOO.ZIP      zoo\r\n  more zoo\r\nALPHA.ZIP    first\r\n";
const std::string kGames = "Z.ZIP        zed\r\nA.ZIP        other ay\r\n";
const std::string kOld = "OLD.ZIP      old one\r\nNEW.ZIP      new one\r\n";
// The listing passes over directories it may not read, as a command
// interpreter does: the walk goes on, shows the directory, writes the reason to
// standard error and ends with status 4. Some file systems cannot sync a
// directory: the run goes on without it. The listing's own calls are the ones
// before the look-up of the list's name (which also lists the root, and does
// fail the run).
std::optional<ByDesign> passedOverByDesign(const std::vector<CallRecord>& calls, std::size_t index,
                                           int error) {
  if (calls[index].kind == CallKind::kSync && calls[index].directory && error == EROFS)
    return ByDesign{};
  if (calls[index].kind != CallKind::kListDirectory || error != EACCES) return std::nullopt;
  std::size_t lookUp = 0;
  while (lookUp < calls.size() && !(calls[lookUp].kind == CallKind::kStatus &&
                                    calls[lookUp].path.ends_with("filesbbs.dat"))) {
    ++lookUp;
  }
  if (index >= lookUp) return std::nullopt;
  // The line names the directory from the start, the first one listed.
  const std::string& directory = calls[index].path;
  const std::string& start = calls.front().path;
  std::string shown = directory == start ? "." : directory.substr(start.size() + 1);
  std::replace(shown.begin(), shown.end(), '\\', '/');
  return ByDesign{kExitLeftAsItIs, "Passed over: " + directory,
                  "tavlorn: " + shown + ": cannot list: Permission denied\n"};
}

TEST(TreeFaults, EveryFailedCallEndsInTheReportWithEveryCatalogueWhole) {
  FaultSweep sweep;
  sweep.arguments = {"/ALL", "/S"};
  sweep.prepare = [](const TempDir& dir) {
    dir.write("FILES.BBS", kRoot);
    dir.makeDirectory("games/old");
    dir.makeDirectory("nocat");
    dir.write("games/files.bbs", kGames);
    dir.write("games/old/Files.Bbs", kOld);
    dir.write("nocat/README", "x");
  };
  sweep.catalogues = {
      {"", "FILES.BBS", "FILES.BAK", "FILES.SRT", kRoot},
      {"games", "files.bbs", "files.bak", "files.srt", kGames},
      {"games/old", "Files.Bbs", "FILES.BAK", "FILES.SRT", kOld},
  };
  sweep.otherFiles = {"filesbbs.dat", "nocat/README"};
  sweep.passedOver = passedOverByDesign;
  const auto figures = testing::sweepFaults(sweep);
  std::cout << "[ faults   ] tree walk over three catalogues: " << figures.calls << " calls x "
            << testing::sweptErrors().size() << " errors = " << figures.points
            << " fault points tried; " << figures.reports << " ended in the failure report, "
            << figures.passedOver
            << " passed over by design (an unreadable directory in the listing, a directory sync "
               "refused)\n";
  EXPECT_GT(figures.passedOver, 0);
}

}  // namespace
}  // namespace tavlorn

// A run with --history with each of its calls failing in turn, those to
// the system and those to libgit2: every catalogue is left old or new, no
// catalogue is new whose old bytes the history (or its journal) does not
// keep, no commit tells a replacement that did not happen, and the next run
// finishes whatever was left and finds a sound history.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "support/exit_statuses.h"
#include "support/faulty_calls.h"
#include "support/history_area.h"
#include "support/run.h"

namespace tavlorn {
namespace {

using testing::Catalogues;
using testing::HistoryArea;
using testing::runProgramIn;

// Fails the `nth` call to libgit2 (counting from 1); 0 fails none. Counts
// every call either way.
class FailingLibrary : public LibraryFaults {
 public:
  explicit FailingLibrary(long nth = 0) : nth_(nth) {}
  bool fails(const char*) override { return ++calls_ == nth_; }
  long calls() const { return calls_; }

 private:
  long nth_;
  long calls_ = 0;
};

const std::vector<std::string> kRun = {"/ALL", "/N"};

// The area before the run swept: a history of one earlier run, and since
// then one catalogue edited by hand, so that the run keeps a state found
// as well as its own.
void prepare(const HistoryArea& area) {
  area.write("a/FILES.BBS", "B.ZIP      1000  01-02-93  Bee\r\nA.ZIP a\r\n");
  area.write("b/FILES.BBS", "D.ZIP d\r\nC.ZIP      20  03-04-95  Sea\r\n");
  area.write("c/FILES.BBS", "E.ZIP        e\r\n");
  ASSERT_EQ(runProgramIn(area.area(), {"/ALL", area.option()}).status, kExitNormal);
  area.write("b/FILES.BBS",
             area.catalogues().at("b/FILES.BBS") + "F.ZIP  5  05-06-97  by hand\r\n");
}

std::vector<std::string> withHistory(const HistoryArea& area) {
  std::vector<std::string> arguments = kRun;
  arguments.push_back(area.option());
  return arguments;
}

struct Sweep {
  const char* name;
  // Runs the swept run with its `nth` call failing (0: none); returns how
  // many calls of its kind it made.
  std::function<long(const HistoryArea&, long nth)> run;
};

TEST(HistoryFaults, EveryFailingCallLeavesEachCatalogueOldOrNewAndTheHistorySound) {
  const std::string why = testing::whyNoHistory();
  if (!why.empty()) GTEST_SKIP() << "no libgit2 here: " << why;
  const Sweep sweeps[] = {
      {"system calls",
       [](const HistoryArea& area, long nth) {
         testing::FaultyCalls calls;
         if (nth > 0) calls.failNthCall(nth, EIO);
         runProgramIn(area.area(), withHistory(area), calls);
         return calls.calls();
       }},
      {"libgit2 calls",
       [](const HistoryArea& area, long nth) {
         FailingLibrary library(nth);
         runProgramIn(area.area(), withHistory(area), SystemCalls::real(), &library);
         return library.calls();
       }},
  };
  for (const Sweep& sweep : sweeps) {
    SCOPED_TRACE(sweep.name);
    Catalogues old;
    Catalogues fresh;
    long calls = 0;
    {
      HistoryArea clean;
      prepare(clean);
      old = clean.catalogues();
      calls = sweep.run(clean, 0);
      fresh = clean.catalogues();
      ASSERT_NE(old, fresh);
      ASSERT_TRUE(clean.headMatchesArea());
    }
    ASSERT_GT(calls, 10);
    for (long nth = 1; nth <= calls; ++nth) {
      SCOPED_TRACE("call " + std::to_string(nth) + " of " + std::to_string(calls));
      HistoryArea area;
      prepare(area);
      sweep.run(area, nth);
      testing::checkAfterFailedRun(area, old, fresh, withHistory(area));
      if (::testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace tavlorn

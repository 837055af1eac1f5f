// The real program killed (SIGKILL) at random moments of a job on a large
// catalogue: afterwards the catalogue is there, and it is the old one or the
// new one, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "catalogue/records.h"
#include "support/catalogues.h"
#include "support/exit_statuses.h"
#include "support/process.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

// TAVLORN_CRASH_KILLS sets the number of kills for a longer run.
int killCount() {
  return testing::killCount("TAVLORN_CRASH_KILLS", 200);
}

// Whether the process has ended, leaving it to be waited for.
bool hasEnded(pid_t pid) {
  siginfo_t info = {};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

void resetArea(const TempDir& dir, const std::string& catalogue) {
  for (const std::string& name : dir.list()) std::remove(dir.at(name).c_str());
  dir.write("FILES.BBS", catalogue);
}

TEST(Crash, AKilledJobLeavesTheOldOrTheNewCatalogueWhole) {
  // About 20 ms of work for the plain program; less under the sanitizer, which
  // makes the same job several times slower.
  const std::string old = testing::generatedCatalogue(3300, testing::kSanitized ? 2 : 12);
  const std::vector<std::string> arguments = {"/N", "/S"};
  TempDir dir;

  // The new catalogue and how long a whole job takes from fork to exit; then,
  // watching for the backup (which slows the job a little), at which part of
  // the job the switch-over comes.
  std::vector<double> durations, shares;
  std::string fresh;
  for (int i = 0; i < 10; ++i) {
    const bool watch = i % 2 == 1;
    resetArea(dir, old);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = testing::startProgram(dir.path(), arguments);
    auto switched = start;
    if (watch) {
      while (!dir.exists("FILES.BAK") && !hasEnded(pid)) {
      }
      switched = std::chrono::steady_clock::now();
    }
    ASSERT_EQ(testing::waitProgram(pid), kExitNormal);
    const double took = static_cast<double>((std::chrono::steady_clock::now() - start).count());
    if (watch) {
      shares.push_back(static_cast<double>((switched - start).count()) / took);
    } else {
      durations.push_back(took);
    }
    fresh = dir.read("FILES.BBS");
  }
  ASSERT_NE(fresh, old);
  std::sort(durations.begin(), durations.end());
  std::sort(shares.begin(), shares.end());
  const long duration = static_cast<long>(durations[durations.size() / 2]);
  const long switchOver =
      static_cast<long>(static_cast<double>(duration) * shares[shares.size() / 2]);

  // Half the kills at delays spread over the whole job and a little beyond,
  // half within a millisecond of the switch-over, which is over in a few
  // microseconds and would hardly ever be hit otherwise.
  std::mt19937 random(20261223);
  std::uniform_int_distribution<long> anyTime(0, duration * 11 / 10);
  std::uniform_int_distribution<long> nearSwitch(std::max(0L, switchOver - 1000000),
                                                 switchOver + 1000000);
  int before = 0, during = 0, after = 0, finished = 0;
  const int kills = killCount();
  for (int i = 0; i < kills; ++i) {
    resetArea(dir, old);
    const pid_t pid = testing::startProgram(dir.path(), arguments);
    testing::sleepFor(std::chrono::nanoseconds(i % 2 == 0 ? anyTime(random) : nearSwitch(random)));
    ::kill(pid, SIGKILL);
    const int status = testing::waitProgram(pid);
    SCOPED_TRACE("kill " + std::to_string(i + 1) + ", status " + std::to_string(status));

    ASSERT_TRUE(dir.exists("FILES.BBS"));
    const std::string now = dir.read("FILES.BBS");
    ASSERT_TRUE(now == old || now == fresh)
        << "a catalogue that is neither the old nor the new one";
    const bool backup = dir.exists("FILES.BAK");
    const bool sorted = dir.exists("FILES.SRT");
    if (backup) {
      ASSERT_EQ(dir.read("FILES.BAK"), old);
    }
    if (status == kExitNormal) {
      ++finished;
      ASSERT_EQ(now, fresh);
      ASSERT_FALSE(sorted);
    } else if (!backup) {
      ++before;
      ASSERT_EQ(now, old);
    } else if (sorted) {
      ++during;
      ASSERT_EQ(now, old);
    } else {
      ++after;
      ASSERT_EQ(now, fresh);
    }
  }
  std::cout << "[ crash    ] " << kills << " kills of a job of " << old.size() << " bytes taking "
            << duration / 1000 << " us (switch-over at " << switchOver / 1000 << " us):\n"
            << "             " << before
            << " before the switch-over (no FILES.BAK yet: the old catalogue, a partial or "
               "complete FILES.SRT beside it)\n"
            << "             " << during
            << " during it (FILES.BAK linked, FILES.SRT not yet renamed: the old catalogue)\n"
            << "             " << after
            << " after it (FILES.SRT renamed over FILES.BBS: the new catalogue)\n"
            << "             " << finished << " after the program had ended by itself\n";
  EXPECT_GT(before, 0);
  EXPECT_GT(after + finished, 0);
}

}  // namespace
}  // namespace tavlorn

// The real program killed (SIGKILL) at random moments of a run with
// --history: afterwards every catalogue is old or new; the next run turns
// what the killed one left into its commit, finds a history git holds
// sound, and undoing the runs back to where they started puts every
// catalogue back byte for byte. A kill while a new history is being made
// leaves one the next run makes whole.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>

#include "support/catalogues.h"
#include "support/exit_statuses.h"
#include "support/history_area.h"
#include "support/process.h"
#include "support/sanitizer.h"

namespace tavlorn {
namespace {

using testing::Catalogues;
using testing::HistoryArea;

// TAVLORN_HISTORY_KILLS sets the number of kills for a longer run.
int killCount() {
  return testing::killCount("TAVLORN_HISTORY_KILLS", 24);
}

// A run to its end: its status, and what it said on standard error where
// that was not 0.
struct Ended {
  int status;
  std::string errors;
  friend bool operator==(const Ended&, const Ended&) = default;
};
std::ostream& operator<<(std::ostream& out, const Ended& ended) {
  return out << "status " << ended.status << ": " << ended.errors;
}
// A run that ended well.
Ended normal() {
  return {kExitNormal, ""};
}

Ended run(const HistoryArea& area, const std::vector<std::string>& arguments) {
  std::vector<std::string> all = arguments;
  all.push_back(area.option());
  testing::ProgramStart start;
  start.errors = area.root().at("errors.txt");
  const int status = testing::waitProgram(testing::startProgram(area.area(), all, start));
  return {status, status == kExitNormal ? "" : area.root().read("errors.txt")};
}

// The wall time of `arguments` on a fresh copy of `pristine`, the median of a few.
std::chrono::nanoseconds duration(const HistoryArea& pristine,
                                  const std::vector<std::string>& arguments) {
  std::vector<std::chrono::nanoseconds> taken;
  for (int i = 0; i < 5; ++i) {
    HistoryArea area;
    area.copyFrom(pristine);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(run(area, arguments), normal());
    taken.push_back(std::chrono::steady_clock::now() - start);
  }
  std::sort(taken.begin(), taken.end());
  return taken[taken.size() / 2];
}

std::size_t packs(const HistoryArea& area) {
  return area.root().list("history/objects/pack").size();
}

TEST(HistoryKills, AKilledRunIsFinishedByTheNextAndUndoneByteForByte) {
  const std::string why = testing::whyNoHistory();
  if (!why.empty()) GTEST_SKIP() << "no libgit2 here: " << why;
  // Sixty areas, sorted and kept in the history: the run lays them out
  // anew, so that it replaces every one.
  HistoryArea pristine;
  for (int i = 0; i < 60; ++i) {
    pristine.write("area" + std::to_string(i) + "/FILES.BBS",
                   testing::generatedCatalogue(testing::kSanitized ? 40 : 120, 2,
                                               static_cast<unsigned>(i + 1)));
  }
  ASSERT_EQ(run(pristine, {"/ALL"}), normal());
  const Catalogues old = pristine.catalogues();
  const std::optional<ObjectId> start = pristine.head();
  const std::vector<std::string> night = {"/ALL", "PR"};
  Catalogues fresh;
  {
    HistoryArea area;
    area.copyFrom(pristine);
    ASSERT_EQ(run(area, night), normal());
    fresh = area.catalogues();
  }
  for (const auto& [path, bytes] : old) ASSERT_NE(fresh.at(path), bytes) << path;
  const std::size_t packsBefore = packs(pristine);
  const long taken = static_cast<long>(duration(pristine, night).count());

  // Half the kills anywhere in the run, half in its last third, where the
  // pack and the commit are written.
  std::mt19937 random(20270104);
  std::uniform_int_distribution<long> anyTime(0, taken * 11 / 10);
  std::uniform_int_distribution<long> nearEnd(taken * 2 / 3, taken * 11 / 10);
  int untouched = 0, halfway = 0, packed = 0, finished = 0;
  const int kills = killCount();
  for (int i = 0; i < kills; ++i) {
    HistoryArea area;
    area.copyFrom(pristine);
    std::vector<std::string> arguments = night;
    arguments.push_back(area.option());
    const pid_t pid = testing::startProgram(area.area(), arguments);
    testing::sleepFor(std::chrono::nanoseconds(i % 2 == 0 ? anyTime(random) : nearEnd(random)));
    ::kill(pid, SIGKILL);
    const int status = testing::waitProgram(pid);
    SCOPED_TRACE("kill " + std::to_string(i + 1) + ", status " + std::to_string(status));

    const Catalogues left = area.catalogues();
    int replaced = 0;
    for (const auto& [path, bytes] : old) {
      ASSERT_TRUE(left.contains(path)) << path << " is gone";
      ASSERT_TRUE(left.at(path) == bytes || left.at(path) == fresh.at(path))
          << path << " is neither the old catalogue nor the new one";
      replaced += left.at(path) == bytes ? 0 : 1;
    }
    if (status == kExitNormal) {
      ++finished;
    } else if (packs(area) > packsBefore) {
      ++packed;
    } else if (replaced > 0) {
      ++halfway;
    } else {
      ++untouched;
    }

    // The next night finishes what the killed one left.
    ASSERT_EQ(run(area, night), normal());
    EXPECT_FALSE(area.journalLeft());
    EXPECT_TRUE(area.headMatchesArea());
    ASSERT_EQ(area.gitFindings(), "");
    EXPECT_EQ(area.catalogues(), fresh);

    // Every run since the start undone, newest first, puts back what it found.
    for (const ObjectId& commit : area.commitsSince(start)) {
      ASSERT_EQ(run(area, {"/ALL", "--undo=" + commit.hex()}), normal()) << commit.hex();
    }
    EXPECT_EQ(area.catalogues(), old);
    EXPECT_TRUE(area.headMatchesArea());
    ASSERT_EQ(area.gitFindings(), "");
  }
  std::cout << "[ kills    ] " << kills << " kills of a run with --history over " << old.size()
            << " areas taking " << taken / 1000 << " us: " << untouched
            << " before any catalogue was replaced, " << halfway << " while they were, " << packed
            << " once its pack was written, " << finished
            << " after the program had ended by itself\n";
  EXPECT_GT(halfway + packed, 0);
}

TEST(HistoryKills, AHistoryKilledWhileItIsMadeIsMadeWholeByTheNextRun) {
  const std::string why = testing::whyNoHistory();
  if (!why.empty()) GTEST_SKIP() << "no libgit2 here: " << why;
  HistoryArea pristine;
  pristine.write("FILES.BBS", "B.ZIP b\r\nA.ZIP a\r\n");
  const std::vector<std::string> night = {};
  const long taken = static_cast<long>(duration(pristine, night).count());
  std::mt19937 random(20270105);
  // Its repository is made in the first part of the run.
  std::uniform_int_distribution<long> anyTime(0, taken / 2);
  int halfMade = 0;
  for (int i = 0; i < killCount(); ++i) {
    SCOPED_TRACE("kill " + std::to_string(i + 1));
    HistoryArea area;
    area.copyFrom(pristine);
    const pid_t pid = testing::startProgram(area.area(), {area.option()});
    testing::sleepFor(std::chrono::nanoseconds(anyTime(random)));
    ::kill(pid, SIGKILL);
    const int status = testing::waitProgram(pid);
    if (status != kExitNormal && area.root().exists("history") &&
        !area.root().exists("history/HEAD")) {
      ++halfMade;
    }
    ASSERT_EQ(run(area, night), normal());
    EXPECT_TRUE(area.headMatchesArea());
    EXPECT_TRUE(area.everRecorded("FILES.BBS", "B.ZIP b\r\nA.ZIP a\r\n"));
    ASSERT_EQ(area.gitFindings(), "");
  }
  std::cout << "[ kills    ] " << killCount()
            << " kills of a run that makes its history: " << halfMade << " left it half made\n";
}

}  // namespace
}  // namespace tavlorn

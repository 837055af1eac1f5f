// Two runs in one directory, and another program changing the catalogue while
// the job runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

#include "catalogue/records.h"
#include "support/catalogues.h"
#include "support/exit_statuses.h"
#include "support/process.h"
#include "support/recording_calls.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::CallRecord;
using testing::RecordingCalls;
using testing::RunResult;
using testing::TempDir;

const std::string kCatalogue =
    "ZOO.ZIP      Animals game\r\n             second line\r\nALPHA.ZIP    First\r\n"
    "BETA.TXT     23491 28/07/98 beta\r\n";
const std::string kUpload = "NEW.ZIP      uploaded meanwhile\r\n";

struct Reference {
  std::string catalogue;  // the new catalogue of a single run
  std::vector<CallRecord> calls;
};

Reference singleRun(const std::string& catalogue, const std::vector<std::string>& arguments,
                    const std::function<void(testing::FaultyCalls&)>& setUp = {}) {
  TempDir dir;
  dir.write("FILES.BBS", catalogue);
  RecordingCalls calls;
  if (setUp) setUp(calls);
  const RunResult run = testing::runProgramIn(dir.path(), arguments, calls);
  EXPECT_EQ(run.status, kExitNormal) << run.screenText();
  return {dir.read("FILES.BBS"), calls.records()};
}

// Which call of its kind the call at `index` is (1-based), for FaultyCalls::before.
long nthOfKind(const std::vector<CallRecord>& calls, std::size_t index) {
  long n = 0;
  for (std::size_t i = 0; i <= index; ++i) n += calls[i].kind == calls[index].kind;
  return n;
}

std::size_t firstIndex(const std::vector<CallRecord>& calls, CallKind kind,
                       const std::string& pathEnd = "") {
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].kind == kind && calls[i].path.ends_with(pathEnd)) return i;
  }
  ADD_FAILURE() << "no " << callKindName(kind) << " call on " << pathEnd;
  return calls.size();
}

TEST(Concurrency, ASecondJobIsTurnedAwayWhileTheFirstHoldsTheDirectory) {
  const Reference reference = singleRun(kCatalogue, {"/N"});
  const std::size_t lock = firstIndex(reference.calls, CallKind::kLock);
  // A second run started before each of the first run's calls after it took the lock.
  int tried = 0;
  for (std::size_t index = lock + 1; index < reference.calls.size(); ++index) {
    SCOPED_TRACE("before call " + std::to_string(index + 1) + " (" +
                 callKindName(reference.calls[index].kind) + ")");
    TempDir dir;
    dir.write("FILES.BBS", kCatalogue);
    testing::FaultyCalls calls;
    int secondStatus = -1;
    bool secondRefused = false;
    bool untouched = false;
    calls.before(reference.calls[index].kind, nthOfKind(reference.calls, index), [&] {
      const std::vector<std::string> before = dir.list();
      const std::string catalogue = dir.read("FILES.BBS");
      const RunResult second = testing::runProgramIn(dir.path(), {"/N"});
      secondStatus = second.status;
      secondRefused = testing::screenShowsFailure(second, "Permission denied");
      untouched = dir.list() == before && dir.read("FILES.BBS") == catalogue;
    });
    const RunResult first = testing::runProgramIn(dir.path(), {"/N"}, calls);
    ++tried;
    EXPECT_EQ(secondStatus, kExitFailure);
    EXPECT_TRUE(secondRefused);
    EXPECT_TRUE(untouched);
    EXPECT_EQ(first.status, kExitNormal) << first.screenText();
    EXPECT_EQ(dir.read("FILES.BBS"), reference.catalogue);
    EXPECT_EQ(dir.read("FILES.BAK"), kCatalogue);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"FILES.BAK", "FILES.BBS"}));
  }
  std::cout << "[ lock     ] a second run tried at " << tried << " moments of the first\n";
}

TEST(Concurrency, TwoProgramsStartedTogetherRewriteTheCatalogueOnce) {
  // Large enough that the two runs overlap; a pair that did not (the first
  // was done before the second began) is tried again.
  const std::string catalogue = testing::generatedCatalogue(3000, 4);
  const std::string expected = singleRun(catalogue, {"/N", "/S"}).catalogue;
  TempDir outputs;
  int overlapped = 0, apart = 0;
  while (overlapped < 5 && apart < 20) {
    TempDir dir;
    dir.write("FILES.BBS", catalogue);
    const pid_t a = testing::startProgram(dir.path(), {"/N", "/S"}, outputs.at("a"));
    const pid_t b = testing::startProgram(dir.path(), {"/N", "/S"}, outputs.at("b"));
    const int statusA = testing::waitProgram(a);
    const int statusB = testing::waitProgram(b);
    if (statusA == kExitNormal && statusB == kExitNormal) {
      ++apart;
      continue;
    }
    ++overlapped;
    const bool aWon = statusA == kExitNormal;
    EXPECT_EQ(aWon ? statusB : statusA, kExitFailure);
    const std::string refused = outputs.read(aWon ? "b" : "a");
    EXPECT_NE(refused.find("Permission denied"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("Reading information"), std::string::npos)
        << "the refused run got as far as reading";
    EXPECT_EQ(dir.read("FILES.BBS"), expected);
    EXPECT_EQ(dir.read("FILES.BAK"), catalogue);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"FILES.BAK", "FILES.BBS"}));
  }
  std::cout << "[ lock     ] " << overlapped << " pairs of programs overlapped, " << apart
            << " ran one after the other\n";
  EXPECT_EQ(overlapped, 5);
}

void append(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << text;
}

TEST(Concurrency, AnAppendMadeWhileTheJobRunsSurvives) {
  for (const bool linksRefused : {false, true}) {
    SCOPED_TRACE(linksRefused ? "links refused: a copy and a rename" : "link and rename");
    auto refuseLinks = [&](testing::FaultyCalls& calls) {
      if (linksRefused) calls.failPath(CallKind::kLink, "/FILES.BAK", EPERM);
    };
    TempDir model;
    model.write("FILES.BBS", kCatalogue);
    RecordingCalls recording;
    refuseLinks(recording);
    ASSERT_EQ(testing::runProgramIn(model.path(), {"/N"}, recording).status, kExitNormal);
    const std::string fresh = model.read("FILES.BBS");
    const std::vector<CallRecord>& reference = recording.records();
    // From the moment the sorted file is opened (reading is over) to the last
    // moment before the old catalogue leaves its name. With links refused the
    // backup is a copy by then; the append goes into the old catalogue all the
    // same, and is read back through it after the rename.
    const std::size_t from = firstIndex(reference, CallKind::kOpen, "/FILES.SRT");
    const std::size_t to = firstIndex(reference, CallKind::kRename, "/FILES.BBS");
    for (std::size_t index = from; index <= to && index < reference.size(); ++index) {
      SCOPED_TRACE("appended before call " + std::to_string(index + 1) + " (" +
                   callKindName(reference[index].kind) + " " + reference[index].path + ")");
      TempDir dir;
      dir.write("FILES.BBS", kCatalogue);
      testing::FaultyCalls calls;
      refuseLinks(calls);
      calls.before(reference[index].kind, nthOfKind(reference, index),
                   [&] { append(dir.at("FILES.BBS"), kUpload); });
      const RunResult run = testing::runProgramIn(dir.path(), {"/N"}, calls);
      EXPECT_EQ(run.status, kExitFailure);
      EXPECT_TRUE(testing::screenShowsFailure(run, "Permission denied"));
      EXPECT_EQ(dir.read("FILES.BBS"), kCatalogue + kUpload);
      EXPECT_TRUE(dir.exists("FILES.SRT"));
      if (dir.exists("FILES.SRT")) {
        EXPECT_EQ(dir.read("FILES.SRT"), fresh);
      }
      EXPECT_FALSE(dir.exists("FILES.BAK"));
    }
    std::cout << "[ live     ] an append tried at " << to - from + 1 << " moments ("
              << (linksRefused ? "a copy and a rename" : "link and rename") << ")\n";
  }
}

TEST(Concurrency, AFailureWhileTheSwitchOverIsUndoneLosesNeitherCatalogue) {
  // The append comes at the last moment, right before the rename, and is
  // found only after the switch-over; every call from there on is then made
  // to fail in turn. Whatever the state, the appended catalogue and the new
  // one are both still there, each whole, one of them as FILES.BBS.
  //
  // With links refused the appended catalogue has no name once the sorted
  // file is renamed over it: it is read back through a handle held open and
  // written out again. Until it is whole on the disk once more, a failure
  // loses the append (the new catalogue stays, with the copy of the old one
  // as its backup); nothing can be done about a read that fails there.
  for (const bool linksRefused : {false, true}) {
    SCOPED_TRACE(linksRefused ? "links refused: a copy and a rename" : "link and rename");
    auto setUp = [linksRefused](testing::FaultyCalls& calls, const TempDir& dir, long renames) {
      if (linksRefused) calls.failPath(CallKind::kLink, "/FILES.BAK", EPERM);
      calls.before(CallKind::kRename, renames, [&dir] { append(dir.at("FILES.BBS"), kUpload); });
    };
    const Reference plain = singleRun(kCatalogue, {"/N"}, [&](testing::FaultyCalls& calls) {
      if (linksRefused) calls.failPath(CallKind::kLink, "/FILES.BAK", EPERM);
    });
    const std::size_t rename = firstIndex(plain.calls, CallKind::kRename, "/FILES.BBS");
    const long renames = nthOfKind(plain.calls, rename);
    TempDir model;
    model.write("FILES.BBS", kCatalogue);
    RecordingCalls recording;
    setUp(recording, model, renames);
    ASSERT_EQ(testing::runProgramIn(model.path(), {"/N"}, recording).status, kExitFailure);
    EXPECT_EQ(model.read("FILES.BBS"), kCatalogue + kUpload);
    EXPECT_EQ(model.read("FILES.SRT"), plain.catalogue);
    EXPECT_EQ(model.list(), (std::vector<std::string>{"FILES.BBS", "FILES.SRT"}));
    const std::vector<CallRecord>& calls = recording.records();
    // The last call before the appended catalogue is whole on the disk again:
    // the sync of the sorted file that takes it.
    std::size_t appendUnsafeTo = rename;
    if (linksRefused) {
      std::size_t index = rename;
      while (index < calls.size() &&
             !(calls[index].creates && calls[index].path.ends_with("/FILES.SRT"))) {
        ++index;
      }
      while (index < calls.size() && calls[index].kind != CallKind::kSync) ++index;
      ASSERT_LT(index, calls.size());
      appendUnsafeTo = index;
    }
    int tried = 0, appendLost = 0;
    for (std::size_t index = rename; index < calls.size(); ++index) {
      for (const int error : {EIO, EACCES}) {
        SCOPED_TRACE("call " + std::to_string(index + 1) + " (" + callKindName(calls[index].kind) +
                     " " + calls[index].path + ") failing with " + std::to_string(error));
        TempDir dir;
        dir.write("FILES.BBS", kCatalogue);
        testing::FaultyCalls faulty;
        setUp(faulty, dir, renames);
        faulty.failNthCall(static_cast<long>(index + 1), error);
        const RunResult run = testing::runProgramIn(dir.path(), {"/N"}, faulty);
        ++tried;
        EXPECT_EQ(run.status, kExitFailure);
        std::vector<std::string> contents;
        for (const std::string& name : dir.list()) contents.push_back(dir.read(name));
        auto holds = [&](const std::string& text) {
          return std::find(contents.begin(), contents.end(), text) != contents.end();
        };
        EXPECT_TRUE(holds(plain.catalogue)) << "the new catalogue is lost";
        const std::string now = dir.read("FILES.BBS");
        EXPECT_TRUE(now == kCatalogue + kUpload || now == plain.catalogue);
        if (index > rename && index <= appendUnsafeTo) {
          if (!holds(kCatalogue + kUpload)) ++appendLost;
          EXPECT_EQ(dir.read("FILES.BAK"), kCatalogue);
        } else {
          EXPECT_TRUE(holds(kCatalogue + kUpload)) << "the appended catalogue is lost";
        }
      }
    }
    std::cout << "[ live     ] " << tried << " failures tried while a switch-over was undone ("
              << (linksRefused ? "a copy and a rename" : "link and rename") << "); " << appendLost
              << " lost the append before it was written out again\n";
  }
}

TEST(Concurrency, AChangeThatKeepsSizeAndTimeIsFoundByContent) {
  TempDir dir;
  dir.write("FILES.BBS", kCatalogue);
  testing::FaultyCalls calls;
  std::string changed = kCatalogue;
  changed[0] = 'X';  // XOO.ZIP: same length
  calls.before(CallKind::kSync, 1, [&] {
    struct stat info;
    ASSERT_EQ(::stat(dir.at("FILES.BBS").c_str(), &info), 0);
    dir.write("FILES.BBS", changed);
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.at("FILES.BBS").c_str(), times, 0), 0);
  });
  const RunResult run = testing::runProgramIn(dir.path(), {}, calls);
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_TRUE(testing::screenShowsFailure(run, "Permission denied")) << run.screenText();
  EXPECT_EQ(dir.read("FILES.BBS"), changed);
  EXPECT_TRUE(dir.exists("FILES.SRT"));
  EXPECT_FALSE(dir.exists("FILES.BAK"));
}

}  // namespace
}  // namespace tavlorn

// The real program with one of its system calls failed from outside by
// strace, the n-th of its kind for every n in turn, libgit2's own among
// them (which the seam never sees): every catalogue is left old or new, no
// commit tells a replacement that did not happen, and the next run
// finishes what was left with a history git holds sound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "support/exit_statuses.h"
#include "support/history_area.h"
#include "support/process.h"
#include "support/run.h"
#include "support/sanitizer.h"

namespace tavlorn {
namespace {

using testing::Catalogues;
using testing::HistoryArea;

// strace's path, or empty where it is not installed.
std::string straceProgram() {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path ? path : "/usr/bin:/bin");
  for (std::string directory; std::getline(directories, directory, ':');) {
    std::string program = directory + "/strace";
    if (::access(program.c_str(), X_OK) == 0) return program;
  }
  return "";
}

// The areas before the run: a history of one earlier run and since then a
// catalogue edited by hand (so that the run keeps a state found as well as
// its own), or no history yet (so that the run makes it).
void prepare(const HistoryArea& area, bool historyFirst) {
  area.write("a/FILES.BBS", "B.ZIP      1000  01-02-93  Bee\r\nA.ZIP a\r\n");
  area.write("b/FILES.BBS", "D.ZIP d\r\nC.ZIP      20  03-04-95  Sea\r\n");
  area.write("c/FILES.BBS", "E.ZIP        e\r\n");
  if (!historyFirst) return;
  ASSERT_EQ(testing::runProgramIn(area.area(), {"/ALL", area.option()}).status, kExitNormal);
  area.write("b/FILES.BBS",
             area.catalogues().at("b/FILES.BBS") + "F.ZIP  5  05-06-97  by hand\r\n");
}

// Every file of the area and of the history, with its size and time of
// change: where a failed run left them all as they were, it changed nothing
// and the checks after it would only repeat the clean run's.
using Snapshot = std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>>;
Snapshot snapshot(const HistoryArea& area) {
  Snapshot files;
  for (const std::string& top : {area.area(), area.history()}) {
    if (!std::filesystem::exists(top)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
      if (!entry.is_regular_file()) continue;
      files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
    }
  }
  return files;
}

std::vector<std::string> night(const HistoryArea& area) {
  return {"/ALL", "/N", area.option()};
}

// Runs the night under strace, with the `nth` call of `call` failing with
// `error`; its exit status. With `nth` 0 none fails, and `calls` gets how
// many calls of that kind it made.
int traced(const std::string& strace, const HistoryArea& area, const std::string& call,
           const std::string& error, long nth, long* calls = nullptr) {
  const std::string counts = area.root().at("strace.txt");
  // Stopped only at the calls traced, not at every call.
  std::vector<std::string> arguments = {"-f", "-qq", "--seccomp-bpf", "-o", counts};
  if (nth == 0) {
    arguments.insert(arguments.end(), {"-c", "-e", "trace=" + call});
  } else {
    arguments.insert(arguments.end(),
                     {"-e", "trace=" + call, "-e",
                      "inject=" + call + ":error=" + error + ":when=" + std::to_string(nth)});
  }
  arguments.push_back("--");
  arguments.push_back(TAVLORN_BINARY);
  for (const std::string& argument : night(area)) arguments.push_back(argument);
  testing::ProgramStart start;
  start.program = strace;
  const int status = testing::waitProgram(testing::startProgram(area.area(), arguments, start));
  if (calls) {
    // The summary's line of the call: "100.00 SECONDS USECS CALLS [ERRORS] CALL".
    std::ifstream summary(counts);
    for (std::string line; std::getline(summary, line);) {
      std::istringstream words(line);
      std::vector<std::string> fields;
      for (std::string word; words >> word;) fields.push_back(word);
      if (fields.size() >= 4 && fields.back() == call) *calls = std::stol(fields[3]);
    }
  }
  return status;
}

// A sweep: which call fails, how, and on which history.
struct Sweep {
  const char* call;
  const char* error;
  bool historyFirst;
};

void PrintTo(const Sweep& sweep, std::ostream* out) {
  *out << sweep.call << " failing with " << sweep.error
       << (sweep.historyFirst ? ", a history of one run" : ", a new history");
}

// One test a sweep, so that the sweeps run side by side.
class HistoryInjectedFaults : public ::testing::TestWithParam<Sweep> {};

TEST_P(HistoryInjectedFaults, LeaveEachCatalogueOldOrNewAndTheHistorySound) {
  const std::string why = testing::whyNoHistory();
  if (!why.empty()) GTEST_SKIP() << "no libgit2 here: " << why;
  const std::string strace = straceProgram();
  if (strace.empty()) GTEST_SKIP() << "strace is not installed (Debian package strace)";
  if (std::system((strace + " -f -qq -o /dev/null true >/dev/null 2>&1").c_str()) != 0) {
    GTEST_SKIP() << "strace cannot trace a program here (no ptrace in this container?)";
  }
  const auto [call, error, historyFirst] = GetParam();
  if (testing::kSanitized && std::string_view(call) == "write") {
    // AddressSanitizer writes to a pipe to probe memory and stops the
    // program when that write fails otherwise than it expects.
    GTEST_SKIP() << "the sanitizer's own writes would fail too";
  }
  HistoryArea pristine;
  prepare(pristine, historyFirst);
  const Catalogues old = pristine.catalogues();
  long calls = 0;
  Catalogues fresh;
  {
    HistoryArea clean;
    clean.copyFrom(pristine);
    ASSERT_EQ(traced(strace, clean, call, error, 0, &calls), kExitNormal);
    fresh = clean.catalogues();
    ASSERT_NE(old, fresh);
    ASSERT_TRUE(clean.headMatchesArea());
  }
  ASSERT_GT(calls, 0);
  long changedNothing = 0;
  long failed = 0;
  for (long nth = 1; nth <= calls; ++nth) {
    SCOPED_TRACE("call " + std::to_string(nth) + " of " + std::to_string(calls));
    HistoryArea area;
    area.copyFrom(pristine);
    const Snapshot before = snapshot(area);
    if (traced(strace, area, call, error, nth) != kExitNormal) ++failed;
    if (snapshot(area) == before) {
      ++changedNothing;
      continue;
    }
    testing::checkAfterFailedRun(area, old, fresh, night(area));
    if (::testing::Test::HasFailure()) return;
  }
  std::cout << "[ strace   ] " << call << " failing with " << error << ", "
            << (historyFirst ? "a history of one run" : "a new history") << ": " << calls
            << " calls, " << failed << " runs failed, " << changedNothing
            << " of them before they changed a file\n";
  // The calls failed indeed, most of them once the run had begun to change files.
  EXPECT_GT(failed, 0);
  EXPECT_LT(changedNothing, calls);
}

INSTANTIATE_TEST_SUITE_P(
    Calls, HistoryInjectedFaults,
    ::testing::Values(Sweep{"fsync", "EIO", true}, Sweep{"rename", "EIO", true},
                      Sweep{"link", "EIO", true}, Sweep{"unlink", "EIO", true},
                      Sweep{"write", "ENOSPC", true}, Sweep{"openat", "EIO", true},
                      Sweep{"fsync", "EIO", false}, Sweep{"mkdir", "EACCES", false},
                      Sweep{"rename", "EIO", false}, Sweep{"openat", "EIO", false}),
    [](const ::testing::TestParamInfo<Sweep>& sweep) {
      return std::string(sweep.param.call) + (sweep.param.historyFirst ? "" : "OfANewHistory");
    });

}  // namespace
}  // namespace tavlorn

// The real program with a standard output or error that fails: a full disk
// (/dev/full) and a pipe whose reader has gone. The run must stop where it
// is safe, every catalogue whole, and never end as if all had been shown.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "catalogue/records.h"
#include "support/exit_statuses.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

const std::string kTwoEntries = "B.ZIP        bee\r\nA.ZIP        ay\r\n";
const std::string kTwoSorted = "A.ZIP        ay\r\nB.ZIP        bee\r\n";
const char* const kAreas[] = {"", "a", "b", "c"};

void prepareTree(const TempDir& tree) {
  for (const std::string area : kAreas) {
    if (!area.empty()) tree.makeDirectory(area);
    tree.write(area.empty() ? "FILES.BBS" : area + "/FILES.BBS", kTwoEntries);
  }
}

// Every catalogue is the old or the new one; no sorted file and no list of
// the walk is left. Returns how many are new.
int expectEveryCatalogueWhole(const TempDir& tree) {
  int fresh = 0;
  for (const std::string area : kAreas) {
    SCOPED_TRACE("area '" + area + "'");
    const std::string at = area.empty() ? "" : area + "/";
    const std::string now = tree.read(at + "FILES.BBS");
    EXPECT_TRUE(now == kTwoEntries || now == kTwoSorted) << now;
    if (now == kTwoSorted) ++fresh;
    EXPECT_FALSE(tree.exists(at + "FILES.SRT"));
  }
  EXPECT_FALSE(tree.exists("filesbbs.dat"));
  return fresh;
}

struct Ended {
  int status;
  std::string errors;
};

Ended run(const TempDir& tree, const std::vector<std::string>& arguments, const std::string& output,
          const std::string& errors) {
  TempDir files;
  const std::string errorsPath = errors.empty() ? files.at("errors") : errors;
  const pid_t pid = testing::startProgram(tree.path(), arguments, {output, errorsPath, {}, {}});
  const int status = testing::waitProgram(pid);
  return {status, errors.empty() ? files.read("errors") : ""};
}

TEST(FailingStreams, AFullDiskOnStandardOutputOrErrorEndsWithStatusOne) {
  const std::string full = "tavlorn: standard output: cannot write: No space left on device\n";
  const struct {
    const char* label;
    std::vector<std::string> arguments;
    bool errorsFull;  // standard error is /dev/full, standard output /dev/null
    int fresh;        // catalogues new at the end
  } cases[] = {
      {"a job: done, then the status says it was not shown", {"/N"}, false, 1},
      {"a walk stops before its first job", {"/ALL"}, false, 0},
      {"a walk with --keep-going stops as well", {"/ALL", "--keep-going"}, false, 0},
      {"a diff that was not written", {"--diff"}, false, 0},
      {"a check over the tree", {"--check", "/ALL"}, false, 0},
      {"the help screen", {"--help"}, false, 0},
      {"the summary lines of a check", {"--check", "/ALL"}, true, 0},
      {"a list that was not written", {"--list=text", "/ALL"}, false, 0},
      {"a report whose lines were not written", {"--report=json", "/ALL"}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir tree;
    prepareTree(tree);
    const Ended ended = c.errorsFull ? run(tree, c.arguments, "/dev/null", "/dev/full")
                                     : run(tree, c.arguments, "/dev/full", "");
    EXPECT_EQ(ended.status, kExitFailure);
    if (!c.errorsFull) {
      EXPECT_NE(ended.errors.find(full), std::string::npos) << ended.errors;
    }
    EXPECT_EQ(expectEveryCatalogueWhole(tree), c.fresh);
  }
}

// Starts the program with its standard output a FIFO, and gives the reading
// end, open. With `afterReaderLeft` the program starts only once that end is
// closed again.
int startOnFifo(const TempDir& tree, const TempDir& files,
                const std::vector<std::string>& arguments, pid_t& pid,
                bool afterReaderLeft = false) {
  const std::string fifo = files.at("fifo");
  if (::mkfifo(fifo.c_str(), 0600) != 0) return -1;
  testing::ProgramStart start{fifo, files.at("errors"), {}, {}};
  if (afterReaderLeft) {
    // A FIFO's writing end reports POLLERR once no reader is left.
    start.beforeExec = [] {
      struct pollfd out = {STDOUT_FILENO, 0, 0};
      while (::poll(&out, 1, -1) >= 0 && (out.revents & POLLERR) == 0) {
      }
      return true;
    };
  }
  pid = testing::startProgram(tree.path(), arguments, start);
  // Opening blocks until the program's side has opened the other end.
  return ::open(fifo.c_str(), O_RDONLY);
}

TEST(FailingStreams, AClosedPipeEndsWithStatusOneNotBySignal) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/ALL"}, {"--diff", "/ALL"}, {"--check", "/ALL", "/N"}}) {
    SCOPED_TRACE(arguments.front());
    TempDir tree;
    prepareTree(tree);
    TempDir files;
    pid_t pid = -1;
    const int reading = startOnFifo(tree, files, arguments, pid, true);
    ASSERT_GE(reading, 0);
    ::close(reading);  // before the program has written a byte
    EXPECT_EQ(testing::waitProgram(pid), kExitFailure);
    EXPECT_NE(files.read("errors").find("tavlorn: standard output: cannot write: Broken pipe\n"),
              std::string::npos)
        << files.read("errors");
    EXPECT_EQ(expectEveryCatalogueWhole(tree), 0);
  }
}

TEST(FailingStreams, AReaderThatLeavesEarlyStopsTheWalkBetweenTwoCatalogues) {
  // As in `tavlorn /ALL | head -3`: the jobs go on until the program finds
  // the pipe closed, and the walk stops before its next catalogue.
  TempDir tree;
  std::string big;
  for (int i = 0; i < kMaxEntries - 2; ++i) big += "F" + std::to_string(100000 + i) + ".ZIP  x\r\n";
  for (const std::string area : kAreas) {
    if (!area.empty()) tree.makeDirectory(area);
    tree.write(area.empty() ? "FILES.BBS" : area + "/FILES.BBS", kTwoEntries + big);
  }
  TempDir files;
  pid_t pid = -1;
  const int reading = startOnFifo(tree, files, {"/ALL"}, pid);
  ASSERT_GE(reading, 0);
  std::string seen;
  char byte = 0;
  for (int lines = 0; lines < 3 && ::read(reading, &byte, 1) == 1;) {
    seen += byte;
    if (byte == '\n') ++lines;
  }
  ::close(reading);
  const int status = testing::waitProgram(pid);
  const std::string errors = files.read("errors");
  // The program may have written all it had into the pipe before it was
  // closed; then it simply ended.
  ASSERT_TRUE(status == kExitFailure || status == kExitNormal) << status;
  int fresh = 0;
  for (const std::string area : kAreas) {
    const std::string at = area.empty() ? "" : area + "/";
    const std::string now = tree.read(at + "FILES.BBS");
    EXPECT_TRUE(now == kTwoEntries + big || now.starts_with("A.ZIP")) << area;
    if (now != kTwoEntries + big) ++fresh;
    EXPECT_FALSE(tree.exists(at + "FILES.SRT"));
  }
  EXPECT_FALSE(tree.exists("filesbbs.dat"));
  if (status == kExitFailure) {
    EXPECT_NE(errors.find("tavlorn: standard output: cannot write: Broken pipe\n"),
              std::string::npos)
        << errors;
    EXPECT_LT(fresh, 4);
  } else {
    EXPECT_EQ(fresh, 4);
  }
  std::cout << "[ streams  ] the reader left after \"" << seen.substr(0, seen.find('\n'))
            << "...\": status " << status << ", " << fresh << " of 4 catalogues new\n";
}

// As under cron, standard output a pipe: --output=/dev/stdout and
// --summary=/dev/stdout write into it, as a shell's ">" would, through the
// links of /proc that lead to no file of a directory.
TEST(FailingStreams, OutputsNamedAfterAStandardStreamWriteIntoItsPipe) {
  const struct {
    std::vector<std::string> arguments;
    const char* holds;
  } cases[] = {
      {{"--list=text", "/ALL", "--output=/dev/stdout"}, "All files\r\n"},
      {{"--check", "/ALL", "--summary=/dev/stdout"}, "{\"format\":\"tavlorn-summary\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    TempDir tree;
    prepareTree(tree);
    TempDir files;
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    const int writing = ends[1];
    testing::ProgramStart start{"/dev/null", files.at("errors"), {}, {}};
    start.beforeExec = [writing] { return ::dup2(writing, STDOUT_FILENO) >= 0; };
    const pid_t pid = testing::startProgram(tree.path(), c.arguments, start);
    ::close(writing);
    std::string shown;
    char buffer[4096];
    for (ssize_t got = 0; (got = ::read(ends[0], buffer, sizeof buffer)) > 0;) {
      shown.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(ends[0]);
    const int status = testing::waitProgram(pid);
    EXPECT_EQ(files.read("errors").find("cannot"), std::string::npos) << files.read("errors");
    EXPECT_NE(shown.find(c.holds), std::string::npos) << shown;
    EXPECT_EQ(status, c.arguments.front() == "--check" ? kExitWouldChange : kExitNormal);
    EXPECT_EQ(expectEveryCatalogueWhole(tree), 0);
  }
}

}  // namespace
}  // namespace tavlorn

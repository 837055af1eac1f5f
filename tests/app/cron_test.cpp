// The cron lines of the README and of the manual page, run as they are
// written on a tree with areas that cannot be done: what cron would mail
// (or the log the line keeps) names every one of them.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/records.h"
#include "support/documents.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

const std::string kTwoEntries = "B.ZIP        bee\r\nA.ZIP        ay\r\n";
const std::string kTwoSorted = "A.ZIP        ay\r\nB.ZIP        bee\r\n";
// A user that nothing else on the machine uses: as root, the lines run as
// it, so that a read-only area is read-only to them.
constexpr uid_t kUser = 61234;
constexpr gid_t kGroup = 61234;

std::string replaced(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// The areas a night can meet: two that can be done, one with more names
// than the table holds, one the run may read but not write, one it may not
// list, and one with an upload still arriving.
struct Tree {
  TempDir dir;
  std::string root = dir.at("files");
  bool asOtherUser = ::geteuid() == 0;

  Tree() {
    dir.makeDirectory("files");
    std::string full;
    for (int i = 0; i <= kMaxEntries; ++i) {
      const std::string name = "F" + std::to_string(100000 + i) + ".ZIP";
      full += name + "  x\r\n";
    }
    for (const std::string area : {"games", "bigarea", "rdonly", "locked", "uploads"}) {
      dir.makeDirectory("files/" + area);
      dir.write("files/" + area + "/FILES.BBS", area == "bigarea" ? full : kTwoEntries);
      for (const std::string name : {"A.ZIP", "B.ZIP"}) {
        std::string path = "files/";
        path.append(area).append("/").append(name);
        dir.write(path, "z");
      }
    }
    for (int i = 0; i <= kMaxEntries; ++i) {
      dir.write("files/bigarea/F" + std::to_string(100000 + i) + ".ZIP", "f");
    }
    dir.write("files/uploads/HALF.ZIP", std::string("PK\x03\x04", 4) + "still arriving");
    if (asOtherUser) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (entry.path().string().find("/rdonly") == std::string::npos) {
          EXPECT_EQ(::lchown(entry.path().c_str(), kUser, kGroup), 0) << entry.path();
        }
      }
      EXPECT_EQ(::chown(root.c_str(), kUser, kGroup), 0);
    } else {
      EXPECT_EQ(::chmod(at("rdonly").c_str(), 0555), 0);
    }
    EXPECT_EQ(::chmod(at("locked").c_str(), 0311), 0);
  }
  ~Tree() {
    ::chmod(at("locked").c_str(), 0755);
    ::chmod(at("rdonly").c_str(), 0755);
  }
  std::string at(const std::string& name) const { return root + "/" + name; }
};

// Runs `command` through the shell as cron would, with a copy of the built
// program as `tavlorn` on the search path (where another user may run it:
// the build tree may lie where only its owner may enter); gives what cron
// would mail: its standard output and error.
std::string runAsCron(const Tree& tree, const std::string& command, const TempDir& work) {
  work.makeDirectory("bin");
  work.write("bin/tavlorn", testing::readFile(TAVLORN_BINARY));
  EXPECT_EQ(::chmod(work.at("bin").c_str(), 0755), 0);
  EXPECT_EQ(::chmod(work.at("bin/tavlorn").c_str(), 0755), 0);
  testing::ProgramStart start{work.at("mail"), {}, {}, "/bin/sh"};
  if (tree.asOtherUser) {
    start.beforeExec = [] {
      return ::setgroups(0, nullptr) == 0 && ::setgid(kGroup) == 0 && ::setuid(kUser) == 0;
    };
  }
  const std::string line = "PATH=" + work.at("bin") + ":/usr/bin:/bin; export PATH; " + command;
  testing::waitProgram(testing::startProgram("/", {"-c", line}, start));
  return work.read("mail");
}

// The first directory on the way to `path` that another user may not pass
// through, or "" when there is none (TMPDIR may lie in one).
std::string barrierOnTheWayTo(std::string path) {
  for (;;) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return path;
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || path == "/") return "";
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
}

// Whether a line of `report` other than a "Path:" line of the log names `what`.
bool named(const std::string& report, const std::string& what) {
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (line.find(what) != std::string::npos && !line.starts_with("Path: ")) return true;
  }
  return false;
}

TEST(CronLines, AsTheDocumentsWriteThemTheMailNamesEveryAreaThatWasNotDone) {
  std::vector<std::string> commands;
  for (const char* document : {"README.md", "docs/tavlorn.1"}) {
    const std::vector<std::string> found = testing::cronCommands(testing::documentText(document));
    EXPECT_GE(found.size(), 2u) << document << " shows fewer cron lines than it did";
    commands.insert(commands.end(), found.begin(), found.end());
  }
  for (const std::string& written : commands) {
    SCOPED_TRACE(written);
    Tree tree;
    TempDir work;
    if (const std::string barrier = barrierOnTheWayTo(work.path());
        tree.asOtherUser && !barrier.empty()) {
      GTEST_SKIP() << "another user cannot enter " << barrier
                   << " (set TMPDIR to a directory they may)";
    }
    if (tree.asOtherUser) {
      ASSERT_EQ(::chown(work.path().c_str(), kUser, kGroup), 0);
    }
    ASSERT_NE(written.find("/srv/bbs/files"), std::string::npos);
    std::string command = replaced(written, "/srv/bbs/files", tree.root);
    command = replaced(command, "/var/log/tavlorn.log", work.at("log"));
    const std::string mail = runAsCron(tree, command, work);
    const std::string report =
        mail + (std::filesystem::exists(work.at("log")) ? work.read("log") : "");
    for (const std::string area : {"bigarea", "rdonly", "locked"}) {
      EXPECT_TRUE(named(report, area)) << area << " is not named in:\n" << report;
    }
    const bool addsNew = written.find("--add-new") != std::string::npos;
    if (addsNew) {
      EXPECT_TRUE(named(report, "uploads/HALF.ZIP")) << report;
    }
    if (written.find("--check") == std::string::npos) {
      // The areas that could be done were done, also those after the others.
      EXPECT_EQ(tree.dir.read("files/games/FILES.BBS"), kTwoSorted);
      EXPECT_TRUE(tree.dir.read("files/uploads/FILES.BBS").starts_with("A.ZIP")) << report;
      EXPECT_FALSE(tree.dir.exists("files/filesbbs.dat"));
    }
  }
}

}  // namespace
}  // namespace tavlorn

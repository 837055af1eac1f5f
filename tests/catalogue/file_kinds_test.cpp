// The real program on files that are no plain catalogues, and as a user
// other than root: a FIFO named FILES.BBS, a directory it may not read, a
// catalogue shared through a group.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "support/exit_statuses.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

const std::string kTwoEntries = "B.ZIP        bee\r\nA.ZIP        ay\r\n";
const std::string kTwoSorted = "A.ZIP        ay\r\nB.ZIP        bee\r\n";

// A user and its groups that nothing else on the machine uses.
struct Identity {
  uid_t user;
  gid_t group;
  std::vector<gid_t> groups;  // supplementary
};
constexpr uid_t kUser = 61234;
constexpr gid_t kOwnGroup = 61234;
constexpr gid_t kSharedGroup = 61235;
constexpr gid_t kForeignGroup = 61236;

// The first directory on the way to `path` (itself included) that another
// user may not pass through, or "" when there is none. A checkout in root's
// home or under `mktemp -d` lies in one; TMPDIR may too.
std::string barrierOnTheWayTo(const std::string& path) {
  std::string at = path;
  for (;;) {
    struct stat info;
    if (::stat(at.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return at;
    const std::size_t slash = at.find_last_of('/');
    if (slash == std::string::npos || at == "/") return "";
    at = slash == 0 ? "/" : at.substr(0, slash);
  }
}

// A copy of the program where another user may run it: the build tree may
// lie where only its owner may enter. Its directory has the mode 0755 and
// the copy 0755, whatever the umask.
class ReachableProgram {
 public:
  ReachableProgram() {
    dir_.write("tavlorn", testing::readFile(TAVLORN_BINARY));
    if (::chmod(dir_.path().c_str(), 0755) != 0 || ::chmod(path().c_str(), 0755) != 0) {
      problem_ = "cannot give " + path() + " the mode 0755";
    } else if (const std::string barrier = barrierOnTheWayTo(dir_.path()); !barrier.empty()) {
      problem_ = "another user cannot enter " + barrier + " (set TMPDIR to a directory they may)";
    }
  }
  // Why another user could not run the copy; "" when it can.
  const std::string& problem() const { return problem_; }
  std::string path() const { return dir_.at("tavlorn"); }

 private:
  TempDir dir_;
  std::string problem_;
};

struct Ended {
  int status = -1;  // the exit status, or -1 when the deadline ended it
  std::string output;
  std::string errors;
};

// Runs the program in `directory`, as `identity` (with the program at
// `program`) when given, with standard output and error to files of their
// own; a run still going after `seconds` is killed.
Ended runBinary(const std::string& directory, const std::vector<std::string>& arguments,
                const std::optional<Identity>& identity = std::nullopt,
                const std::string& program = {}, int seconds = 20) {
  TempDir outputs;
  testing::ProgramStart start{outputs.at("out"), outputs.at("err"), {}, program};
  if (identity) {
    start.beforeExec = [&identity] {
      return ::setgroups(identity->groups.size(), identity->groups.data()) == 0 &&
             ::setgid(identity->group) == 0 && ::setuid(identity->user) == 0;
    };
  }
  const pid_t pid = testing::startProgram(directory, arguments, start);
  Ended ended;
  int status = 0;
  const time_t deadline = ::time(nullptr) + seconds;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (::time(nullptr) > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    const struct timespec pause = {0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  ended.output = outputs.read("out");
  ended.errors = outputs.read("err");
  return ended;
}

bool isFifo(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

TEST(FileKinds, AFifoNamedFilesBbsIsNoCatalogue) {
  // Opening a FIFO for reading would wait for a writer for ever: a run that
  // opens it is ended by the deadline.
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.at("FILES.BBS").c_str(), 0644), 0);
  Ended single = runBinary(dir.path(), {});
  EXPECT_EQ(single.status, kExitNoCatalogue) << single.output;
  EXPECT_NE(single.output.find("not found in current directory"), std::string::npos);
  EXPECT_TRUE(isFifo(dir.at("FILES.BBS")));
  EXPECT_EQ(dir.list(), std::vector<std::string>{"FILES.BBS"});

  // In a walk it is left out of the listing; the catalogue beside it is done.
  TempDir tree;
  tree.write("FILES.BBS", kTwoEntries);
  tree.makeDirectory("pipe");
  ASSERT_EQ(::mkfifo(tree.at("pipe/FILES.BBS").c_str(), 0644), 0);
  const Ended walk = runBinary(tree.path(), {"/ALL"});
  EXPECT_EQ(walk.status, kExitNormal) << walk.output << walk.errors;
  EXPECT_EQ(tree.read("FILES.BBS"), kTwoSorted);
  EXPECT_TRUE(isFifo(tree.at("pipe/FILES.BBS")));
  EXPECT_EQ(tree.list("pipe"), std::vector<std::string>{"FILES.BBS"});
  EXPECT_EQ(walk.output.find("pipe"), std::string::npos) << walk.output;
}

// The area for a run as kUser: the directory and FILES.BBS belong to it,
// FILES.BBS to `group` with the mode 0664.
void prepareUserArea(const TempDir& dir, gid_t group) {
  dir.write("FILES.BBS", kTwoEntries);
  ASSERT_EQ(::chown(dir.path().c_str(), kUser, kOwnGroup), 0);
  ASSERT_EQ(::chown(dir.at("FILES.BBS").c_str(), kUser, group), 0);
  ASSERT_EQ(::chmod(dir.at("FILES.BBS").c_str(), 0664), 0);
}

TEST(FileKinds, AsAnotherUserTheNewCatalogueKeepsAGroupTheUserBelongsTo) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as another user";
  const ReachableProgram program;
  if (!program.problem().empty()) GTEST_SKIP() << program.problem();
  const Identity user{kUser, kOwnGroup, {kSharedGroup}};
  struct Case {
    gid_t group;     // FILES.BBS's group before the run
    gid_t expected;  // the new FILES.BBS's group
  };
  // A group the user belongs to is kept; one it does not is not, and the run
  // goes on with the file as created.
  for (const Case c : {Case{kSharedGroup, kSharedGroup}, Case{kForeignGroup, kOwnGroup}}) {
    SCOPED_TRACE("group " + std::to_string(c.group));
    TempDir dir;
    prepareUserArea(dir, c.group);
    const Ended run = runBinary(dir.path(), {}, user, program.path());
    ASSERT_EQ(run.status, kExitNormal) << run.output << run.errors;
    EXPECT_EQ(dir.read("FILES.BBS"), kTwoSorted);
    struct stat info;
    ASSERT_EQ(::stat(dir.at("FILES.BBS").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kUser);
    EXPECT_EQ(info.st_gid, c.expected);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
  }
}

TEST(FileKinds, ADirectoryTheUserMayNotReadIsPassedOverInItsPlace) {
  // Really unreadable: root reads every directory, so as root the program
  // runs as another user.
  std::optional<Identity> user;
  std::optional<ReachableProgram> program;
  if (::geteuid() == 0) {
    user = Identity{kUser, kOwnGroup, {}};
    program.emplace();
    if (!program->problem().empty()) GTEST_SKIP() << program->problem();
  }
  TempDir dir;
  for (const char* d : {"a", "locked", "z"}) {
    dir.makeDirectory(d);
    dir.write(std::string(d) + "/FILES.BBS", kTwoEntries);
  }
  if (user) {
    for (const char* path :
         {"", "a", "a/FILES.BBS", "locked", "locked/FILES.BBS", "z", "z/FILES.BBS"}) {
      ASSERT_EQ(::chown(dir.at(path).c_str(), kUser, kOwnGroup), 0) << path;
    }
  }
  ASSERT_EQ(::chmod(dir.at("locked").c_str(), 0311), 0);
  const Ended run = runBinary(dir.path(), {"/ALL"}, user, program ? program->path() : "");
  ::chmod(dir.at("locked").c_str(), 0755);
  EXPECT_EQ(run.status, kExitLeftAsItIs) << run.output << run.errors;
  EXPECT_EQ(dir.read("a/FILES.BBS"), kTwoSorted);
  EXPECT_EQ(dir.read("z/FILES.BBS"), kTwoSorted);
  EXPECT_EQ(dir.read("locked/FILES.BBS"), kTwoEntries);
  EXPECT_EQ(run.errors, "tavlorn: locked: cannot list: Permission denied\n");
  // In the log: after a's job, before z's.
  const std::size_t passed = run.output.find("Passed over: " + dir.at("locked") + "\n");
  ASSERT_NE(passed, std::string::npos) << run.output;
  EXPECT_LT(run.output.find("Path: " + dir.at("a")), passed);
  EXPECT_GT(run.output.find("Path: " + dir.at("z")), passed);
}

}  // namespace
}  // namespace tavlorn

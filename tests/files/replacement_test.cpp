// Putting the new catalogue in place: where the file system refuses hard
// links, and where the catalogue is a symbolic link.
#include "files/replacement.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/exit_statuses.h"
#include "support/recording_calls.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::RecordingCalls;
using testing::RunResult;
using testing::TempDir;

const std::string kTwoEntries = "B.ZIP        bee\r\nA.ZIP        ay\r\n";
const std::string kTwoSorted = "A.ZIP        ay\r\nB.ZIP        bee\r\n";

mode_t modeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode;
}

TEST(ReplaceCatalogue, WhereLinksAreRefusedTheBackupIsACopyWithTheOldAccess) {
  for (const int refusal : {EPERM, EOPNOTSUPP, ENOSYS, EMLINK, EXDEV}) {
    SCOPED_TRACE(std::strerror(refusal));
    TempDir dir;
    dir.write("FILES.BBS", kTwoEntries);
    ASSERT_EQ(::chmod(dir.at("FILES.BBS").c_str(), 0640), 0);
    dir.write("FILES.BAK", "an older backup\r\n");
    RecordingCalls calls;
    calls.failPath(CallKind::kLink, "/FILES.BAK", refusal);
    const RunResult run = testing::runProgramIn(dir.path(), {}, calls);
    ASSERT_EQ(run.status, kExitNormal) << run.screenText();
    EXPECT_EQ(dir.read("FILES.BBS"), kTwoSorted);
    EXPECT_EQ(dir.read("FILES.BAK"), kTwoEntries);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"FILES.BAK", "FILES.BBS"}));
    EXPECT_EQ(modeOf(dir.at("FILES.BAK")) & 07777, 0640u);
    EXPECT_EQ(modeOf(dir.at("FILES.BBS")) & 07777, 0640u);
    // The copy is written under a name of its own and synced, then renamed
    // onto FILES.BAK, and only then the sorted file onto the catalogue: no
    // name stands empty or cut, the backup's no more than the catalogue's.
    std::vector<std::string> renamedOnto;
    bool copySynced = false;
    std::string lastCreated;
    for (const testing::CallRecord& call : calls.records()) {
      if (call.creates) {
        lastCreated = call.path;
        EXPECT_FALSE(call.path.ends_with("/FILES.BAK")) << "the backup is made under its name";
      }
      if (call.kind == CallKind::kSync && lastCreated.ends_with("/FILES.BA~")) copySynced = true;
      if (call.kind == CallKind::kRename) {
        renamedOnto.push_back(call.path.substr(call.path.rfind('/') + 1));
        if (renamedOnto.size() == 1) {
          EXPECT_TRUE(copySynced);
        }
      }
    }
    EXPECT_EQ(renamedOnto, (std::vector<std::string>{"FILES.BAK", "FILES.BBS"}));
  }
}

TEST(ReplaceCatalogue, WhereLinksAreRefusedARunStoppedAtAnyCallLeavesNoCutBackup) {
  // A signal ends the run as the steps done so far left the files: what is
  // on the disk just before each call is what such a run leaves. Before
  // every call the backup is absent, the older one or the old catalogue
  // whole, and the catalogue is the old one or the new one.
  for (const std::string older : {"", "an older backup\r\n"}) {
    SCOPED_TRACE(older.empty() ? "no older backup" : "an older backup");
    const auto prepare = [&older](const TempDir& dir) {
      dir.write("FILES.BBS", kTwoEntries);
      if (!older.empty()) dir.write("FILES.BAK", older);
    };
    TempDir clean;
    prepare(clean);
    RecordingCalls recording;
    recording.failPath(CallKind::kLink, "/FILES.BAK", EPERM);
    ASSERT_EQ(testing::runProgramIn(clean.path(), {}, recording).status, kExitNormal);
    std::array<long, kCallKinds> seen{};
    int copyCalls = 0;
    for (const testing::CallRecord& call : recording.records()) {
      const long nth = ++seen[static_cast<int>(call.kind)];
      TempDir dir;
      prepare(dir);
      testing::FaultyCalls calls;
      calls.failPath(CallKind::kLink, "/FILES.BAK", EPERM);
      std::vector<std::string> wrong;
      calls.before(call.kind, nth, [&] {
        if (dir.exists("FILES.BA~")) ++copyCalls;
        const std::string catalogue = dir.read("FILES.BBS");
        if (catalogue != kTwoEntries && catalogue != kTwoSorted) wrong.push_back("the catalogue");
        if (dir.exists("FILES.BAK")) {
          const std::string backup = dir.read("FILES.BAK");
          if (backup != kTwoEntries && (older.empty() || backup != older)) {
            wrong.push_back("the backup holds " + std::to_string(backup.size()) + " bytes");
          }
        }
      });
      EXPECT_EQ(testing::runProgramIn(dir.path(), {}, calls).status, kExitNormal);
      EXPECT_EQ(wrong, std::vector<std::string>{})
          << "before " << callKindName(call.kind) << " " << nth << " " << call.path;
    }
    EXPECT_GT(copyCalls, 2);  // the calls while the copy is written
  }
}

TEST(ReplaceCatalogue, ALinkRefusedForAnotherReasonFailsAndChangesNothing) {
  TempDir dir;
  dir.write("FILES.BBS", kTwoEntries);
  testing::FaultyCalls calls;
  calls.failPath(CallKind::kLink, "/FILES.BAK", EIO);
  const RunResult run = testing::runProgramIn(dir.path(), {}, calls);
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_TRUE(testing::screenShowsFailure(run, "Device I/O error")) << run.screenText();
  EXPECT_EQ(dir.read("FILES.BBS"), kTwoEntries);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"FILES.BBS", "FILES.SRT"}));
}

// A FAT file system of its own, mounted from an image, for as long as the
// object lives; `reason` tells why not when it cannot be.
class FatMount {
 public:
  FatMount() {
    if (::geteuid() != 0) {
      reason_ = "not running as root";
      return;
    }
    const std::string image = work_.at("fat.img");
    const std::string make =
        "PATH=\"$PATH:/usr/sbin:/sbin\" mkfs.vfat -C '" + image + "' 4096 >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
      reason_ = "mkfs.vfat (Debian package dosfstools) is missing or failed";
      return;
    }
    work_.makeDirectory("mnt");
    const std::string mount =
        "mount -t vfat -o loop '" + image + "' '" + work_.at("mnt") + "' >/dev/null 2>&1";
    if (std::system(mount.c_str()) != 0) {
      reason_ = "this machine cannot loop-mount a vfat image";
      return;
    }
    mounted_ = true;
  }
  ~FatMount() {
    if (mounted_) ::umount2(work_.at("mnt").c_str(), MNT_DETACH);
  }
  FatMount(const FatMount&) = delete;
  FatMount& operator=(const FatMount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  std::string at(const std::string& name) const { return work_.at("mnt/" + name); }
  std::string path() const { return work_.at("mnt"); }

 private:
  TempDir work_;
  bool mounted_ = false;
  std::string reason_;
};

TEST(ReplaceCatalogue, OnARealFatFileSystem) {
  FatMount fat;
  if (!fat.mounted()) GTEST_SKIP() << "no FAT file system to try: " << fat.reason();
  testing::writeFile(fat.at("FILES.BBS"), kTwoEntries);
  // The premise: FAT has no hard links.
  ASSERT_NE(::link(fat.at("FILES.BBS").c_str(), fat.at("PROBE").c_str()), 0);
  ASSERT_EQ(errno, EPERM);
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first run" : "second run, over the first one's backup");
    const std::string old = testing::readFile(fat.at("FILES.BBS"));
    const RunResult result = testing::runProgramIn(fat.path(), {"/N"});
    ASSERT_EQ(result.status, kExitNormal) << result.screenText();
    EXPECT_EQ(testing::readFile(fat.at("FILES.BAK")), old);
    EXPECT_NE(testing::readFile(fat.at("FILES.BBS")), old);
    EXPECT_EQ(::access(fat.at("FILES.SRT").c_str(), F_OK), -1);
  }
}

TEST(ReplaceCatalogue, ACatalogueThatIsASymbolicLinkIsReplacedWhereItPoints) {
  // The target is spelt in lower case: files.srt and files.bak beside it take
  // its case. With /E the entries are looked up beside the link: A.ZIP is
  // there, B.ZIP only beside the target.
  TempDir dir;
  dir.makeDirectory("area");
  dir.makeDirectory("store");
  dir.write("store/files.bbs", kTwoEntries);
  dir.write("store/B.ZIP", "b");
  dir.write("area/A.ZIP", "a");
  ASSERT_EQ(::symlink("../store/files.bbs", dir.at("area/FILES.BBS").c_str()), 0);
  RecordingCalls calls;
  const RunResult run = testing::runProgramIn(dir.at("area"), {"/E"}, calls);
  ASSERT_EQ(run.status, kExitNormal) << run.screenText();

  EXPECT_TRUE(S_ISLNK(modeOf(dir.at("area/FILES.BBS"))));
  char target[256] = {};
  ASSERT_GT(::readlink(dir.at("area/FILES.BBS").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "../store/files.bbs");
  EXPECT_EQ(dir.read("area/FILES.BBS"), "A.ZIP        ay\r\n");
  EXPECT_EQ(dir.read("store/files.bak"), kTwoEntries);
  EXPECT_EQ(dir.list("store"), (std::vector<std::string>{"B.ZIP", "files.bak", "files.bbs"}));
  EXPECT_EQ(dir.list("area"), (std::vector<std::string>{"A.ZIP", "FILES.BBS"}));

  // The directory locked and synced is the target's.
  char* resolved = ::realpath(dir.at("store").c_str(), nullptr);
  ASSERT_NE(resolved, nullptr);
  const std::string store = resolved;
  std::free(resolved);
  bool storeOpened = false;
  for (const testing::CallRecord& call : calls.records()) {
    if (call.kind != CallKind::kOpen) continue;
    EXPECT_NE(call.path, dir.at("area")) << "the link's directory was opened";
    storeOpened = storeOpened || call.path == store;
  }
  EXPECT_TRUE(storeOpened);
}

// One file under two spellings, one of them a symbolic link to the other
// beside it, is one catalogue, the file itself, in a walk, alone and in a
// view: replaced in place, the link left as it is. Two names of one file
// otherwise (hard links, which a replacement would part) and a link to
// another file stay two catalogues, passed over.
TEST(ReplaceCatalogue, OneFileUnderTwoSpellingsIsOneCatalogue) {
  enum class Second { kLinkBeside, kLinkElsewhere, kHardLink };
  // The line, "@" for the directory as it is named from the start.
  const std::string twoNames =
      "tavlorn: @: holds two catalogues, FILES.BBS and files.bbs, two names of one file: "
      "neither is read or changed (keep one name, or make the other a symbolic link to it)\n";
  const std::string twoFiles =
      "tavlorn: @: holds two catalogues, FILES.BBS and files.bbs: neither is read or changed\n";
  const struct {
    const char* label;
    Second second;
    std::vector<std::string> arguments;  // "/ALL" runs from above the area
    int status;
    std::string errors;
  } cases[] = {
      {"a link beside it, alone", Second::kLinkBeside, {}, kExitNormal, ""},
      {"a link beside it, in a walk", Second::kLinkBeside, {"/ALL"}, kExitNormal, ""},
      {"a link beside it, in a view",
       Second::kLinkBeside,
       {"--list=text", "/ALL"},
       kExitNormal,
       ""},
      {"a link to another catalogue", Second::kLinkElsewhere, {"/ALL"}, kExitLeftAsItIs, twoFiles},
      {"a hard link", Second::kHardLink, {"/ALL"}, kExitLeftAsItIs, twoNames},
      {"a hard link, alone", Second::kHardLink, {}, kExitLeftAsItIs, twoNames},
      {"a hard link, in a view",
       Second::kHardLink,
       {"--list=text", "/ALL"},
       kExitLeftAsItIs,
       twoNames},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir tree;
    tree.makeDirectory("area");
    tree.makeDirectory("other");
    tree.write("area/FILES.BBS", kTwoEntries);
    tree.write("other/FILES.BBS", kTwoSorted);
    const std::string second = tree.at("area/files.bbs");
    if (c.second == Second::kLinkBeside) {
      ASSERT_EQ(::symlink("FILES.BBS", second.c_str()), 0);
    } else if (c.second == Second::kLinkElsewhere) {
      ASSERT_EQ(::symlink("../other/FILES.BBS", second.c_str()), 0);
    } else {
      ASSERT_EQ(::link(tree.at("area/FILES.BBS").c_str(), second.c_str()), 0);
    }
    if (tree.list("area").size() < 2) GTEST_SKIP() << "one name in any case here";
    const bool walk =
        std::find(c.arguments.begin(), c.arguments.end(), "/ALL") != c.arguments.end();
    const RunResult run = testing::runProgramIn(walk ? tree.path() : tree.at("area"), c.arguments);
    EXPECT_EQ(run.status, c.status) << run.errors;
    std::string errors = c.errors;
    if (const std::size_t at = errors.find('@'); at != std::string::npos) {
      errors.replace(at, 1, walk ? "area" : ".");
    }
    EXPECT_EQ(run.errors, errors);
    const bool view = !c.arguments.empty() && c.arguments.front() == "--list=text";
    const bool replaced = c.status == kExitNormal && !view;
    EXPECT_EQ(tree.read("area/FILES.BBS"), replaced ? kTwoSorted : kTwoEntries);
    EXPECT_EQ(tree.read("other/FILES.BBS"), kTwoSorted);
    if (view && c.status == kExitNormal) {
      EXPECT_NE(run.output.find("\r\narea/FILES.BBS: 2 entries"), std::string::npos) << run.output;
    }
    std::vector<std::string> expected = {"FILES.BBS", "files.bbs"};
    if (replaced) expected.insert(expected.begin(), "FILES.BAK");
    EXPECT_EQ(tree.list("area"), expected);
    if (c.second == Second::kLinkBeside) {
      EXPECT_TRUE(S_ISLNK(modeOf(second)));
      EXPECT_EQ(tree.read("area/files.bbs"), tree.read("area/FILES.BBS"));
    } else if (c.second == Second::kHardLink) {
      struct stat one, other;
      ASSERT_EQ(::stat(tree.at("area/FILES.BBS").c_str(), &one), 0);
      ASSERT_EQ(::stat(second.c_str(), &other), 0);
      EXPECT_EQ(one.st_ino, other.st_ino) << "the two names were parted";
    }
  }
}

}  // namespace
}  // namespace tavlorn

#include "files/find_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/failure_matchers.h"
#include "support/faulty_calls.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::FaultyCalls;
using testing::TempDir;

// A tree with catalogues at several depths, spelt in several ways, and
// things of the same name that are no catalogues. Whether the two symbolic
// links could be made (Windows lets only some users make them).
bool makeArea(const TempDir& dir) {
  dir.write("FILES.BBS", "");
  dir.makeDirectory("b/deep");
  dir.makeDirectory("a");
  dir.makeDirectory("B2");
  dir.makeDirectory("linked");
  dir.makeDirectory("c/files.bbs");  // a directory of that name is searched, not listed
  dir.write("b/files.bbs", "");
  dir.write("b/deep/Files.Bbs", "");
  dir.write("a/FILES.BBS", "");
  dir.write("B2/FILES.BBS", "");
  dir.write("a/FILES.BAK", "");
  dir.write("c/files.bbs/FILES.BBS", "");
  testing::makeFifo(dir.at("B2/Files.bbs"));
  return testing::makeSymbolicLink(dir.at("a"), dir.at("link")) &&
         testing::makeSymbolicLink(dir.at("a/FILES.BBS"), dir.at("linked/files.BBS"));
}

TEST(FindFiles, ListsEveryCatalogueDepthFirstInByteOrderWithoutFollowingLinks) {
  TempDir dir;
  const bool links = makeArea(dir);
  std::vector<std::string> expected = {
      dir.at("FILES.BBS"),   dir.at("B2/FILES.BBS"),     dir.at("a/FILES.BBS"),
      dir.at("b/files.bbs"), dir.at("b/deep/Files.Bbs"), dir.at("c/files.bbs/FILES.BBS"),
  };
  if (links) expected.push_back(dir.at("linked/files.BBS"));  // a link to a file counts
  const FoundFiles found = findFiles(SystemCalls::real(), dir.path(), "files.bbs");
  EXPECT_EQ(found.paths, expected);
  EXPECT_TRUE(found.passedOver.empty());
}

TEST(FindFiles, PassesOverDirectoriesThatCannotBeReadAndSaysWhere) {
  struct Case {
    const char* label;
    std::string suffix;
    int error;
    std::vector<std::string> paths;
    std::string passedOver;
    std::size_t before;
  };
  TempDir dir;
  const bool links = makeArea(dir);
  const Case cases[] = {
      {"a directory in the middle",
       "/B2",
       EACCES,
       {"FILES.BBS", "a/FILES.BBS", "b/files.bbs", "b/deep/Files.Bbs", "c/files.bbs/FILES.BBS",
        "linked/files.BBS"},
       dir.at("B2"),
       1},
      {"a directory with one below it",
       "/b",
       EPERM,
       {"FILES.BBS", "B2/FILES.BBS", "a/FILES.BBS", "c/files.bbs/FILES.BBS", "linked/files.BBS"},
       dir.at("b"),
       3},
      {"a directory gone meanwhile",
       "/deep",
       ENOENT,
       {"FILES.BBS", "B2/FILES.BBS", "a/FILES.BBS", "b/files.bbs", "c/files.bbs/FILES.BBS",
        "linked/files.BBS"},
       dir.at("b/deep"),
       4},
      {"the starting directory", dir.path(), EACCES, {}, dir.path(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FaultyCalls calls;
    calls.failPath(CallKind::kListDirectory, c.suffix, c.error);
    const FoundFiles found = findFiles(calls, dir.path(), "FILES.BBS");
    std::vector<std::string> expected;
    for (const std::string& path : c.paths) {
      if (links || path != "linked/files.BBS") expected.push_back(dir.at(path));
    }
    EXPECT_EQ(found.paths, expected);
    ASSERT_EQ(found.passedOver.size(), 1u);
    EXPECT_EQ(found.passedOver[0].directory, c.passedOver);
    EXPECT_EQ(found.passedOver[0].before, c.before);
    EXPECT_EQ(found.passedOver[0].error, c.error);
  }
}

// Two files of the name in one directory: neither is the one, so the
// directory is passed over with both named; the search goes on below it.
TEST(FindFiles, PassesOverADirectoryThatHoldsTwoOfTheName) {
  TempDir dir;
  dir.write("FILES.BBS", "");
  dir.makeDirectory("b/deep");
  dir.write("b/FILES.BBS", "big");
  dir.write("b/files.bbs", "small");
  dir.write("b/deep/FILES.BBS", "");
  testing::makeFifo(dir.at("b/Files.bbs"));  // no regular file: not one of them
  if (dir.list("b").size() < 4) GTEST_SKIP() << "this file system holds one name in any case";
  const FoundFiles found = findFiles(SystemCalls::real(), dir.path(), "files.bbs");
  EXPECT_EQ(found.paths,
            (std::vector<std::string>{dir.at("FILES.BBS"), dir.at("b/deep/FILES.BBS")}));
  ASSERT_EQ(found.passedOver.size(), 1u);
  EXPECT_EQ(found.passedOver[0].directory, dir.at("b"));
  EXPECT_EQ(found.passedOver[0].before, 1u);
  EXPECT_EQ(found.passedOver[0].error, 0);
  EXPECT_EQ(found.passedOver[0].matches, (std::vector<std::string>{"FILES.BBS", "files.bbs"}));
  EXPECT_EQ(findFilesIn(SystemCalls::real(), dir.at("b/deep"), "files.bbs").paths,
            std::vector<std::string>{dir.at("b/deep/FILES.BBS")});
}

TEST(FindFiles, FailsWhenADirectoryCannotBeReadForAnyOtherReason) {
  TempDir dir;
  makeArea(dir);
  FaultyCalls calls;
  calls.failPath(CallKind::kListDirectory, "/b", EIO);
  EXPECT_FAILS_WITH(ErrorCode::kDeviceIoError, findFiles(calls, dir.path(), "files.bbs"));
}

}  // namespace
}  // namespace tavlorn

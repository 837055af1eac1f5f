#include "files/names.h"

#include <gtest/gtest.h>

#include "files/directory_names.h"
#include "platform/path_form.h"
#include "support/failure_matchers.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

TEST(ResolveName, ExactSpellingWinsElseTheFirstMatchInByteOrder) {
  testing::TempDir dir;
  dir.write("files.bbs", "");
  dir.write("Files.Bbs", "");
  dir.write("FILES.BBS", "");
  SystemCalls& os = SystemCalls::real();
  if (dir.list().size() == 3) {
    EXPECT_EQ(resolveName(os, dir.path(), "files.bbs").path, dir.at("files.bbs"));
    EXPECT_EQ(resolveName(os, dir.path(), "fILES.bbs").path, dir.at("FILES.BBS"));
  } else {
    // A file system that ignores letter case (Windows) kept one file, spelt
    // as first written, and finds it by any spelling.
    ASSERT_EQ(dir.list(), std::vector<std::string>{"files.bbs"});
    EXPECT_EQ(resolveName(os, dir.path(), "fILES.bbs").path, dir.at("files.bbs"));
  }
  const ResolvedName missing = resolveName(os, dir.path(), "new.srt");
  EXPECT_FALSE(missing.exists);
  EXPECT_TRUE(missing.directoryFound);
  EXPECT_EQ(missing.path, dir.at("new.srt"));
  const ResolvedName noDir = resolveName(os, dir.path(), "NONE\\X");
  EXPECT_FALSE(noDir.directoryFound);
  EXPECT_FALSE(noDir.exists);
  // Long names are not cut to 8 + 3.
  dir.write("averylongname.text", "");
  EXPECT_TRUE(resolveName(os, dir.path(), "AVERYLONGNAME.TEXT").exists);
}

TEST(DirectoryNames, FindByTheRuleOfResolveName) {
  const DirectoryNames names({{"Game.Zip", false},
                              {"game.zip", false},
                              {"GAME.ZIP", false},
                              {"dos", true},
                              {"\x8F.ZIP", false},
                              {"a.zip", false}});
  const struct {
    const char* asked;
    const char* found;  // null: none
  } cases[] = {
      {"game.zip", "game.zip"},  // spelt exactly as asked
      {"gAME.zip", "GAME.ZIP"},  // else the first in byte order
      {"DOS", "dos"},           {"A.ZIP", "a.zip"},
      {"\x8F.zip", "\x8F.ZIP"}, {"\xAF.ZIP", nullptr},  // bytes from 128 on have no letter case
      {"GAME", nullptr},        {"GAME.ZIPX", nullptr},
  };
  for (const auto& c : cases) {
    const DirectoryEntry* found = names.find(c.asked);
    if (!c.found) {
      EXPECT_EQ(found, nullptr) << c.asked;
    } else {
      ASSERT_NE(found, nullptr) << c.asked;
      EXPECT_EQ(found->name, c.found);
    }
  }
  EXPECT_EQ(names.entries().front().name, "GAME.ZIP");
}

TEST(ResolveName, WalksDirectoriesInAnyLetterCaseWithEitherSeparator) {
  testing::TempDir dir;
  dir.makeDirectory("Sub/Deep");
  dir.write("Sub/Deep/f.txt", "");
  dir.write("Sub/FILE", "");
  SystemCalls& os = SystemCalls::real();
  struct Case {
    const char* name;
    std::string path;
    bool exists;
    bool directoryFound;
  };
  const Case cases[] = {
      {"Sub/Deep/f.txt", dir.at("Sub/Deep/f.txt"), true, true},
      {"SUB\\deep/F.TXT", dir.at("Sub/Deep/f.txt"), true, true},
      {"./sub/./DEEP/../deep\\f.txt", dir.at("Sub/Deep/f.txt"), true, true},
      {"sub/deep/NEW.TXT", dir.at("Sub/Deep/NEW.TXT"), false, true},
      {"sub/NONE/F.TXT", dir.at("Sub/NONE/F.TXT"), false, false},
      {"sub/file/X", dir.at("Sub/FILE/X"), false, false},
      {dir.path().c_str(), dir.path(), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ResolvedName resolved = resolveName(os, dir.path(), c.name);
    EXPECT_EQ(resolved.path, c.path);
    EXPECT_EQ(resolved.exists, c.exists);
    EXPECT_EQ(resolved.directoryFound, c.directoryFound);
  }
  EXPECT_FAILS_WITH(ErrorCode::kBadFileName, resolveName(os, "/", ".."));
  EXPECT_FAILS_WITH(ErrorCode::kBadFileName, resolveName(os, dir.path(), "/../X"));
}

// A DOS list names the file PART01 as PART01.: the dot of an empty
// extension, which DOS never stores. The name as written wins where a file
// has it; a name with another dot (A.B.) names only itself.
TEST(ResolveName, ANameEndingInOneDotNamesTheFileWithoutIt) {
  testing::TempDir dir;
  dir.makeDirectory("Sub");
  for (const char* name : {"PART01", "Sub/Part03", "A.B", "README"}) dir.write(name, "x");
  const bool keepsFinalDots = [&] {
    // Windows drops a final dot itself: "part02." is stored as "part02".
    dir.write("part02.", "x");
    return dir.exists("part02.") && !dir.exists("part02");
  }();
  SystemCalls& os = SystemCalls::real();
  std::vector<DirectoryEntry> entries;
  ASSERT_EQ(os.listDirectory(dir.path(), entries), 0);
  const DirectoryNames names(std::move(entries));
  const struct {
    const char* asked;
    const char* found;  // from the directory; null: nothing
  } cases[] = {
      {"PART01.", "PART01"},  {"part01.", "PART01"},
      {"PART02.", "part02."}, {"Sub/PART03.", "Sub/Part03"},
      {"A.B.", nullptr},      {"PART01..", nullptr},
      {"NONE.", nullptr},     {"README", "README"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    if (!keepsFinalDots && std::string_view(c.asked) == "PART02.") continue;
    // Where the system drops a final dot itself, it finds A.B for A.B.
    if (keepsFinalDots || !std::string_view(c.asked).ends_with('.')) {
      const ResolvedName resolved = resolveName(os, dir.path(), c.asked);
      EXPECT_EQ(resolved.exists, c.found != nullptr);
      if (c.found) {
        EXPECT_EQ(resolved.path, dir.at(c.found));
      }
    }
    if (std::string_view(c.asked).find('/') != std::string_view::npos) continue;
    const DirectoryEntry* entry = names.find(c.asked);
    EXPECT_EQ(entry ? entry->name : "(none)", c.found ? c.found : "(none)") << "DirectoryNames";
  }
}

TEST(CheckFileName, RefusesControlAndReservedCharactersAndWildcards) {
  for (const char* bad : {"A\"B", "A+B", "A,B", "A:B", "A;B", "A<B", "A=B", "A>B", "A[B", "A]B",
                          "A|B", "A\033B", "A\tB", "A\x1F", "A*", "A?B", "*.*"}) {
    SCOPED_TRACE(bad);
    EXPECT_FAILS_WITH(ErrorCode::kBadFileName, checkFileName(bad));
  }
  for (const char* good : {"A B.TXT", "\x82\xE1\xA5.TXT", "FILES.BBS", "a-b_c~d!e#f$g%h&i'j(k)l",
                           "sub/dir\\NAME.TXT", "..", "\x7F"}) {
    SCOPED_TRACE(good);
    EXPECT_EQ(::tavlorn::testing::failureOf([&] { checkFileName(good); }), -1);
  }
}

TEST(JoinPath, PutsOneSeparatorBetweenDirectoryAndName) {
  const std::string separator(1, pathSeparator());  // "\\" on Windows
  EXPECT_EQ(joinPath("/", "X"), "/X");
  EXPECT_EQ(joinPath("/a", "X"), "/a" + separator + "X");
  EXPECT_EQ(joinPath("/a/", "X"), "/a/X");
  EXPECT_EQ(lastPartOf("/a/b.txt"), "b.txt");
  EXPECT_EQ(lastPartOf("b.txt"), "b.txt");
}

TEST(PathBelow, NamesAPathFromTheStartWithSlashesAndLeavesOthersWhole) {
  const std::string s(1, pathSeparator());  // "\\" on Windows
  struct Case {
    std::string start, path, below;
  } cases[] = {
      {"/a", "/a" + s + "F", "F"},
      {"/a" + s, "/a" + s + "F", "F"},
      {"/a", "/a" + s + "b" + s + "deep" + s + "F", "b/deep/F"},
      {"/a", "/ab" + s + "F", "/ab" + s + "F"},  // a longer name is no directory below
      {"/a", "/a", "/a"},                        // the start itself
      {"/a", "/x" + s + "F", "/x" + s + "F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(pathBelow(c.start, c.path), c.below);
  }
}

}  // namespace
}  // namespace tavlorn

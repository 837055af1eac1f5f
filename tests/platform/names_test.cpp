#include "platform/names.h"

#include <gtest/gtest.h>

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
  EXPECT_EQ(resolveName(os, dir.path(), "files.bbs").path, dir.at("files.bbs"));
  EXPECT_EQ(resolveName(os, dir.path(), "fILES.bbs").path, dir.at("FILES.BBS"));
  const ResolvedName missing = resolveName(os, dir.path(), "new.srt");
  EXPECT_FALSE(missing.exists);
  EXPECT_TRUE(missing.directoryFound);
  EXPECT_EQ(missing.path, dir.at("new.srt"));
  const ResolvedName noDir = resolveName(os, dir.path(), "NONE\\X");
  EXPECT_FALSE(noDir.directoryFound);
  // Long names are not cut to 8 + 3.
  dir.write("averylongname.text", "");
  EXPECT_TRUE(resolveName(os, dir.path(), "AVERYLONGNAME.TEXT").exists);
}

TEST(CheckFileName, RefusesControlAndReservedCharacters) {
  for (const char* bad : {"A\"B", "A+B", "A,B", "A:B", "A;B", "A<B", "A=B", "A>B", "A[B", "A]B",
                          "A|B", "A\x1B" "B", "A\tB"}) {
    SCOPED_TRACE(bad);
    EXPECT_FAILS_WITH(Message::kBadFileName, checkFileName(bad, true));
  }
  EXPECT_FAILS_WITH(Message::kBadFileName, checkFileName("A*", false));
  checkFileName("A*?", true);
  checkFileName("A B.TXT", false);  // a blank is an ordinary character
  checkFileName("\x82\xE1\xA5.TXT", false);
}

TEST(MatchesWildcard, MatchesWithoutRegardToLetterCase) {
  EXPECT_TRUE(matchesWildcard("*.bak", "FILES.BAK"));
  EXPECT_TRUE(matchesWildcard("F?LES.*", "files.bbs"));
  EXPECT_FALSE(matchesWildcard("*.bak", "FILES.BBS"));
  EXPECT_TRUE(matchesWildcard("*", "x"));
  EXPECT_FALSE(matchesWildcard("?", ""));
}

}  // namespace
}  // namespace tavlorn

#include "catalogue/never_uploads.h"

#include <gtest/gtest.h>

#include <string>

namespace tavlorn {
namespace {

TEST(IsNeverAnUpload, KnowsOtherProgramsFilesInAnyCase) {
  for (const char* name :
       {"FILES.BBS",    "files.bbs",  "Files.Srt",    "FILES.BAK",    "filesbbs.dat",
        "FILE_ID.DIZ",  "desc.sdi",   "DESCRIPT.ION", "descript.ion", "GAME.TIC",
        "game.tic",     "FILES.BBS~", "FILES.BA~",    "x~",           "00INDEX.TXT",
        "00-index.txt", "INDEX.HTM",  "index.html",   "ALLFILES.TXT", "newfiles.txt",
        ".listing",     ".DS_Store",  "00_INDEX.TXT", "wildcat.txt"}) {
    EXPECT_TRUE(isNeverAnUpload(name)) << name;
  }
}

TEST(IsNeverAnUpload, LeavesUploadsWithSimilarNames) {
  for (const char* name :
       {"GAME.ZIP", "TIC.ZIP", "GAME.TIC.ZIP", "GAMETIC", "FILES.BBS.ZIP", "MYFILES.BBS",
        "DESCRIPT.IO", "A~B.ZIP", "00INDEX.ZIP", "INDEX.TXT", "WILDCAT.ZIP", "FILE_ID.ZIP", ""}) {
    EXPECT_FALSE(isNeverAnUpload(name)) << name;
  }
}

}  // namespace
}  // namespace tavlorn

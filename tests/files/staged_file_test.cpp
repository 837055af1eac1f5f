// A file replaced whole in one safe step (a list, a run's summary).
#include "files/staged_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "files/files.h"
#include "support/failure_matchers.h"
#include "support/faulty_calls.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

TEST(StagedFile, TakesThePlaceOfTheOldFileOnlyWhenCommitted) {
  TempDir dir;
  dir.write("LIST.TXT", "old");
  std::filesystem::permissions(dir.at("LIST.TXT"), std::filesystem::perms(0604));
  Files files(SystemCalls::real(), dir.path());
  {
    StagedFile dropped = files.stage("list.txt");  // any letter case
    dropped.write("half");
  }
  EXPECT_EQ(dir.list(), std::vector<std::string>{"LIST.TXT"});
  EXPECT_EQ(dir.read("LIST.TXT"), "old");

  StagedFile file = files.stage("list.txt");
  file.write("new ");
  // Meanwhile the old file is there as it was, the new one beside it.
  EXPECT_TRUE(dir.exists(".LIST.TXT.tavlorn-new"));
  EXPECT_EQ(dir.read("LIST.TXT"), "old");
  file.write("list");
  file.commit();
  EXPECT_EQ(dir.list(), std::vector<std::string>{"LIST.TXT"});
  EXPECT_EQ(dir.read("LIST.TXT"), "new list");
  EXPECT_EQ(std::filesystem::status(dir.at("LIST.TXT")).permissions(),
            std::filesystem::perms(0604));

  // A new file, and one reached through a link: the link stays.
  files.stage("NEW.TXT").commit();
  EXPECT_EQ(dir.read("NEW.TXT"), "");
  dir.makeDirectory("www");
  std::filesystem::create_symlink("www/real.html", dir.at("page.html"));
  dir.write("www/real.html", "old page");
  StagedFile page = files.stage("page.html");
  page.write("new page");
  page.commit();
  EXPECT_TRUE(std::filesystem::is_symlink(dir.at("page.html")));
  EXPECT_EQ(dir.read("www/real.html"), "new page");
  EXPECT_EQ(dir.list("www"), std::vector<std::string>{"real.html"});
}

TEST(StagedFile, AFailureAnywhereLeavesTheOldFileAndNothingBesideIt) {
  TempDir dir;
  Files real(SystemCalls::real(), dir.path());
  EXPECT_FAILS_WITH(ErrorCode::kPathNotFound, real.stage("NONE/LIST.TXT"));
  dir.makeDirectory("DIR");
  EXPECT_FAILS_WITH(ErrorCode::kPathFileAccessError, real.stage("DIR"));
  const struct {
    CallKind kind;
    int error;
    ErrorCode code;
  } cases[] = {
      {CallKind::kOpen, EACCES, ErrorCode::kPathFileAccessError},
      {CallKind::kWrite, ENOSPC, ErrorCode::kDiskFull},
      {CallKind::kSync, EIO, ErrorCode::kDeviceIoError},
      // A rename's refusal is "File already exists", whatever the system says.
      {CallKind::kRename, EACCES, ErrorCode::kFileAlreadyExists},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(callKindName(c.kind));
    dir.write("LIST.TXT", "old");
    testing::FaultyCalls calls;
    calls.failNth(c.kind, 1, c.error);
    Files files(calls, dir.path());
    EXPECT_FAILS_WITH(c.code, [&] {
      StagedFile file = files.stage("LIST.TXT");
      file.write("new");
      file.commit();
    }());
    EXPECT_TRUE(calls.failed());
    EXPECT_EQ(dir.read("LIST.TXT"), "old");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"DIR", "LIST.TXT"}));
  }
}

}  // namespace
}  // namespace tavlorn

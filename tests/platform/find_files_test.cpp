#include "platform/command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/failure_matchers.h"
#include "support/faulty_calls.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

TEST(RunCommand, ListsEveryCatalogueDepthFirstInByteOrderWithoutFollowingLinks) {
  TempDir dir;
  dir.write("FILES.BBS", "");
  dir.makeDirectory("b/deep");
  dir.makeDirectory("a");
  dir.makeDirectory("B2");
  dir.makeDirectory("empty");
  dir.write("b/files.bbs", "");
  dir.write("b/deep/Files.Bbs", "");
  dir.write("a/FILES.BBS", "");
  dir.write("B2/FILES.BBS", "");
  dir.write("a/FILES.BAK", "");
  ASSERT_EQ(::symlink(dir.at("a").c_str(), dir.at("link").c_str()), 0);
  Console console;
  Files files(SystemCalls::real(), dir.path());
  runCommand(console, files, "dir /B /S files.bbs >filesbbs.dat");
  const std::string& p = dir.path();
  EXPECT_EQ(dir.read("filesbbs.dat"), p + "/FILES.BBS\r\n" + p + "/B2/FILES.BBS\r\n" + p +
                                          "/a/FILES.BBS\r\n" + p + "/b/files.bbs\r\n" + p +
                                          "/b/deep/Files.Bbs\r\n");
}

TEST(RunCommand, DeletesOnlyWhatExistsAndReportsARefusalInOneLine) {
  TempDir dir;
  dir.write("FILES.BAK", "old");
  Console console;
  Files files(SystemCalls::real(), dir.path());
  runCommand(console, files, "if exist files.bak del files.bak");
  EXPECT_FALSE(dir.exists("FILES.BAK"));
  runCommand(console, files, "if exist files.bak del files.bak");  // nothing there: no error

  dir.write("FILES.BAK", "old");
  testing::FaultyCalls calls;
  calls.failNth(CallKind::kUnlink, 1, EACCES);
  Files refusing(calls, dir.path());
  runCommand(console, refusing, "if exist files.bak del files.bak");
  EXPECT_TRUE(dir.exists("FILES.BAK"));
  EXPECT_EQ(console.screen().rowText(1).rfind("Could not delete FILES.BAK", 0), 0u);
}

TEST(RunCommand, RefusesEverythingElseWithoutAShell) {
  TempDir dir;
  Console console;
  Files files(SystemCalls::real(), dir.path());
  for (const char* command :
       {"", "del *.*", "echo hi", "if exist a del b", "dir /B /S files.bbs", "rm -rf /",
        "dir /B /S files.bbs >out; touch x"}) {
    SCOPED_TRACE(command);
    EXPECT_FAILS_WITH(Message::kIllegalFunctionCall, runCommand(console, files, std::string(command)));
  }
  EXPECT_FAILS_WITH(Message::kIllegalFunctionCall,
                    runCommand(console, files, "if exist " + std::string(120, 'A') + " del A"));
  EXPECT_TRUE(dir.list().empty());
}

TEST(RunCommand, AListThatCannotBeWrittenFails) {
  TempDir dir;
  testing::FaultyCalls calls;
  dir.write("FILES.BBS", "x");
  calls.failNth(CallKind::kWrite, 1, ENOSPC);
  Console console;
  Files files(calls, dir.path());
  EXPECT_FAILS_WITH(Message::kDiskFull,
                    runCommand(console, files, "dir /B /S files.bbs >filesbbs.dat"));
}

}  // namespace
}  // namespace tavlorn

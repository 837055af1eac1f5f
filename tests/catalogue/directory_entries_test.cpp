// With /E, an entry whose name is a directory ends the run with "Path/File
// access error", whether the directory is named by its own name or by "." and
// ".." alone; the catalogue stays as it is.
#include <gtest/gtest.h>

#include <string>

#include "support/exit_statuses.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::RunResult;
using testing::TempDir;

TEST(DirectoryEntries, AnEntryNamingADirectoryIsAnAccessError) {
  for (const std::string name : {"GAMES", "games\\.", ".", "..", "./..", ".\\.", "../."}) {
    SCOPED_TRACE(name);
    TempDir dir;
    dir.makeDirectory("games");
    dir.write("A.ZIP", "a");
    const std::string catalogue = "A.ZIP        ay\r\n" + name + "  a directory\r\n";
    dir.write("FILES.BBS", catalogue);
    const RunResult run = testing::runProgramIn(dir.path(), {"/E"});
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_TRUE(testing::screenShowsFailure(run, "Path/File access error")) << run.screenText();
    EXPECT_EQ(dir.read("FILES.BBS"), catalogue);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"A.ZIP", "FILES.BBS", "games"}));
  }
}

}  // namespace
}  // namespace tavlorn

// Finding the control files beside uploads.
#include "archive/upload_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

TEST(TicFileNamesIn, FindsTheTicFilesOfADirectoryInByteOrder) {
  TempDir dir;
  for (const char* name : {"b.tic", "A.TIC", "C.Tic", ".TIC", "NOTES.TXT", "TIC", "XTIC"}) {
    dir.write(name, "x");
  }
  dir.makeDirectory("OLD.TIC");
  const ControlFileNames found = ticFileNamesIn(QuietFiles(SystemCalls::real()), dir.path());
  EXPECT_EQ(found.problem, "");
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : found.entries) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A.TIC", "C.Tic", "b.tic"}));
  const std::string unlisted =
      ticFileNamesIn(QuietFiles(SystemCalls::real()), dir.at("none")).problem;
  EXPECT_EQ(unlisted, SystemCalls::real().reason(ENOENT));
}

}  // namespace
}  // namespace tavlorn

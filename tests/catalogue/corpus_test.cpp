// The job on catalogues in the shapes of real file areas (and on real ones,
// when the build names them), checked against what must hold whatever the
// switches.
#include "support/corpus.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/catalogue_oracle.h"
#include "support/exit_statuses.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

// Every name once, in byte order; the header on top; without switches every
// description line kept; and what a run writes, the next run without
// switches leaves as it is (the layout reads back as it was meant).
TEST(CorpusCatalogues, KeepEveryNameOnceInOrderAndEveryDescriptionLine) {
  for (const testing::CorpusCatalogue& catalogue : testing::corpusCatalogues()) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"/N", "/S"}}) {
      SCOPED_TRACE(catalogue.label + " " + ::testing::PrintToString(arguments));
      testing::TempDir dir;
      const std::string input = testing::readFile(catalogue.path);
      dir.write("FILES.BBS", input);
      const testing::RunResult run = testing::runProgramIn(dir.path(), arguments);
      ASSERT_EQ(run.status, kExitNormal) << run.screenText();
      EXPECT_EQ(dir.read("FILES.BAK"), input);
      const std::set<std::string> distinct = [&] {
        const std::vector<std::string> names = testing::oracleEntryNames(input);
        return std::set<std::string>(names.begin(), names.end());
      }();
      if (distinct.empty()) {
        EXPECT_EQ(dir.exists("FILES.BBS"), !testing::oracleHeader(input).empty());
        continue;
      }
      const std::string output = dir.read("FILES.BBS");
      EXPECT_TRUE(output.starts_with(testing::oracleHeader(input))) << "the header is lost";
      const std::vector<std::string> written = testing::oracleEntryNames(output);
      EXPECT_EQ(written, std::vector<std::string>(distinct.begin(), distinct.end()));
      if (!arguments.empty()) continue;
      const auto before = testing::oracleDescriptions(input);
      const auto after = testing::oracleDescriptions(output);
      for (const auto& [name, lines] : before) {
        EXPECT_EQ(after.at(name), lines) << name;
      }

      const testing::RunResult again = testing::runProgramIn(dir.path(), {});
      ASSERT_EQ(again.status, kExitNormal) << again.screenText();
      EXPECT_EQ(dir.read("FILES.BBS"), output) << "a second run changed what the first wrote";
    }
  }
}

// --layout=keep without an edit writes the catalogue's own lines, only in
// the order of the names, less the duplicates, and a second run leaves them.
TEST(CorpusCatalogues, KeptLayoutWritesTheirOwnLinesInTheOrderOfTheNames) {
  for (const testing::CorpusCatalogue& catalogue : testing::corpusCatalogues()) {
    SCOPED_TRACE(catalogue.label);
    testing::TempDir dir;
    const std::string input = testing::readFile(catalogue.path);
    dir.write("FILES.BBS", input);
    const testing::RunResult run = testing::runProgramIn(dir.path(), {"--layout=keep"});
    ASSERT_EQ(run.status, kExitNormal) << run.screenText();
    const std::string expected = testing::oracleLinesInEntryOrder(input);
    if (expected.empty()) {
      EXPECT_FALSE(dir.exists("FILES.BBS"));
      continue;
    }
    const std::string output = dir.read("FILES.BBS");
    EXPECT_EQ(output, expected);
    const testing::RunResult again = testing::runProgramIn(dir.path(), {"--layout=keep"});
    ASSERT_EQ(again.status, kExitNormal) << again.screenText();
    EXPECT_EQ(dir.read("FILES.BBS"), output) << "a second run changed what the first wrote";
  }
}

}  // namespace
}  // namespace tavlorn

// The job on real catalogues from old file areas, checked against what must
// hold whatever the switches.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "catalogue/records.h"
#include "support/catalogue_oracle.h"
#include "support/exit_statuses.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

const std::string kCorpus = TAVLORN_SOURCE_DIR "/../shared/corpus/real";

std::vector<std::string> corpusFiles() {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(kCorpus.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.size() > 4 && name.substr(name.size() - 4) == ".bbs") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RealCatalogues, KeepEveryNameOnceInOrderAndEveryDescriptionLine) {
  const std::vector<std::string> files = corpusFiles();
  if (files.empty()) GTEST_SKIP() << "no real catalogues beside the project at " << kCorpus;
  for (const std::string& file : files) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"/N", "/S"}}) {
      SCOPED_TRACE(file + " " + ::testing::PrintToString(arguments));
      testing::TempDir dir;
      const std::string input = testing::readFile(std::string(kCorpus).append("/").append(file));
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
    }
  }
}

}  // namespace
}  // namespace tavlorn

// The views on catalogues in the shapes of real file areas (and on real ones,
// when the build names them), checked against a reading of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "basic/text.h"
#include "support/catalogue_oracle.h"
#include "support/corpus.h"
#include "support/exit_statuses.h"
#include "support/json.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

// The names of a catalogue's entries: the first entry line of each name.
std::vector<std::string> distinctNames(const std::string& catalogue) {
  std::vector<std::string> names;
  for (const std::string& name : testing::oracleEntryNames(catalogue)) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

// The entries of a text list's one catalogue: the entry lines behind the
// size and date columns, and under each its description lines as the oracle
// takes them (blanks at both ends removed, empty ones left out).
struct Listed {
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> descriptions;
};

Listed entriesOfTextList(const std::string& list) {
  constexpr std::size_t kLead = 24;
  Listed listed;
  bool inTable = false;
  for (std::size_t at = 0, end = 0; (end = list.find("\r\n", at)) != std::string::npos;
       at = end + 2) {
    const std::string line = list.substr(at, end - at);
    if (line.starts_with("-----")) {
      inTable = true;
      continue;
    }
    // The table's lines begin with the size column (or are empty); the
    // totals' rule ends it.
    if (line.starts_with("=")) inTable = false;
    if (!inTable || line.empty()) continue;
    const std::string_view text = std::string_view(line).substr(std::min(kLead, line.size()));
    if (testing::oracleIsEntryLine(text)) {
      const std::string_view name = text.substr(0, text.find(' '));
      listed.names.emplace_back(name);
      listed.descriptions.emplace_back();
      const std::string_view first = trimBoth(text.substr(name.size()));
      if (!first.empty()) listed.descriptions.back().emplace_back(first);
    } else if (const std::string_view more = trimBoth(text); !more.empty()) {
      listed.descriptions.back().emplace_back(more);
    }
  }
  return listed;
}

TEST(CorpusViews, ListEveryEntryOnceWithItsLinesAndFitTheirSchemas) {
  for (const testing::CorpusCatalogue& catalogue : testing::corpusCatalogues()) {
    SCOPED_TRACE(catalogue.label);
    testing::TempDir dir;
    const std::string input = testing::readFile(catalogue.path);
    dir.write("FILES.BBS", input);
    const std::vector<std::string> names = distinctNames(input);

    const testing::RunResult text = testing::runProgramIn(dir.path(), {"--list=text"});
    ASSERT_EQ(text.status, kExitNormal) << text.errors;
    const Listed listed = entriesOfTextList(text.output);
    EXPECT_EQ(listed.names, names);
    const auto descriptions = testing::oracleDescriptions(input);
    for (std::size_t i = 0; i < listed.names.size() && i < names.size(); ++i) {
      EXPECT_EQ(listed.descriptions[i], descriptions.at(names[i])) << names[i];
    }

    const testing::RunResult json = testing::runProgramIn(dir.path(), {"--list=json"});
    ASSERT_EQ(json.status, kExitNormal) << json.errors;
    const testing::Json list = testing::checkedJson(json.output, "list");
    EXPECT_EQ(list["totals"]["counts"]["entries"].number, static_cast<double>(names.size()));

    const testing::RunResult report = testing::runProgramIn(dir.path(), {"--report=json"});
    EXPECT_EQ(report.status, names.empty() ? kExitNormal : kExitWouldChange) << report.errors;
    const testing::Json audit = testing::checkedJson(report.output, "report");
    // No file of the catalogue is there but the catalogue itself: every
    // other entry is missing.
    const auto missing = std::count_if(names.begin(), names.end(), [](const std::string& name) {
      return !equalIgnoringCase(name, "FILES.BBS");
    });
    EXPECT_EQ(audit["totals"]["missing"].number, static_cast<double>(missing));
    EXPECT_EQ(dir.list(), std::vector<std::string>{"FILES.BBS"});
  }
}

}  // namespace
}  // namespace tavlorn

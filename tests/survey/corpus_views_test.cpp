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

// The columns a line of a text list takes: a byte each, but for the escape
// sequences of ANSI screens.
std::size_t columnsOf(std::string_view line) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (line[at] != '\x1B') {
      ++columns;
      continue;
    }
    if (at + 1 < line.size() && line[at + 1] == '[') {
      at += 2;
      while (at < line.size() && static_cast<unsigned char>(line[at]) < 0x40) ++at;
    } else {
      ++at;
    }
  }
  return columns;
}

// The entries of a text list: the names, and each description's bytes less
// every blank and tab (the list wraps them anew at blanks, or within a word
// wider than its column, and writes a tab as blanks).
struct Listed {
  std::vector<std::string> names;
  std::vector<std::string> descriptions;
  std::size_t widest = 0;  // the columns of its widest line
};

std::string withoutBlanks(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ' && c != '\t') kept += c;
  }
  return kept;
}

Listed entriesOfTextList(const std::string& list) {
  constexpr std::size_t kDescriptionColumn = 33;
  Listed listed;
  int rules = 0;  // of the area's heading: two before its table
  for (std::size_t at = 0, end = 0; (end = list.find("\r\n", at)) != std::string::npos;
       at = end + 2) {
    const std::string line = list.substr(at, end - at);
    listed.widest = std::max(listed.widest, columnsOf(line));
    if (line.starts_with("-----")) {
      rules = rules == 2 ? 1 : rules + 1;
      continue;
    }
    if (line.starts_with("=====")) rules = 0;
    if (rules != 2 || line.empty()) continue;
    if (line.front() != ' ') {
      listed.names.push_back(line.substr(0, line.find(' ')));
      listed.descriptions.emplace_back();
      if (listed.names.back().size() > 12) continue;
    }
    if (line.size() > kDescriptionColumn) {
      listed.descriptions.back() += withoutBlanks(line.substr(kDescriptionColumn));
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
    EXPECT_LE(listed.widest, 79u);
    EXPECT_EQ(text.output.find('\t'), std::string::npos);
    const auto descriptions = testing::oracleDescriptions(input);
    for (std::size_t i = 0; i < listed.names.size() && i < names.size(); ++i) {
      std::string expected;
      for (const std::string& line : descriptions.at(names[i])) expected += withoutBlanks(line);
      EXPECT_EQ(listed.descriptions[i], expected) << names[i];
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

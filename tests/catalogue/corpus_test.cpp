// The job on real catalogues from old file areas, checked against what must
// hold whatever the switches.
#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/records.h"
#include "support/exit_statuses.h"
#include "catalogue/lines.h"
#include "platform/line_reader.h"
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

std::vector<std::string> linesOf(const std::string& bytes) {
  FileImage image;
  image.bytes = bytes;
  image.classify();
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at < image.end;) {
    at = readImageLine(image, at, line);
    lines.push_back(line);
  }
  return lines;
}

// Each entry's own description lines (trimmed, non-empty), by name, for the
// first entry line of each name.
std::map<std::string, std::vector<std::string>> descriptions(const std::string& bytes) {
  std::map<std::string, std::vector<std::string>> result;
  std::vector<std::string>* current = nullptr;
  for (const std::string& line : linesOf(bytes)) {
    const std::string_view trimmed = trimRight(line);
    if (isEntryLine(trimmed)) {
      const std::string name(entryName(trimmed));
      current = result.contains(name) ? nullptr : &result[name];
      if (current && !entryDescription(trimmed).empty()) {
        current->emplace_back(entryDescription(trimmed));
      }
    } else if (current && !trimBoth(trimmed).empty()) {
      current->emplace_back(trimBoth(trimmed));
    }
  }
  return result;
}

// The names of the entry lines, in their order.
std::vector<std::string> entryNames(const std::string& bytes) {
  std::vector<std::string> names;
  for (const std::string& line : linesOf(bytes)) {
    const std::string_view trimmed = trimRight(line);
    if (isEntryLine(trimmed)) names.emplace_back(entryName(trimmed));
  }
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
      const std::string input = testing::readFile(kCorpus + "/" + file);
      dir.write("FILES.BBS", input);
      const testing::RunResult run = testing::runProgramIn(dir.path(), arguments);
      ASSERT_EQ(run.status, kExitNormal) << run.screenText();
      EXPECT_EQ(dir.read("FILES.BAK"), input);
      const std::set<std::string> distinct = [&] {
        const std::vector<std::string> names = entryNames(input);
        return std::set<std::string>(names.begin(), names.end());
      }();
      if (distinct.empty()) {
        EXPECT_FALSE(dir.exists("FILES.BBS"));
        continue;
      }
      const std::string output = dir.read("FILES.BBS");
      const std::vector<std::string> written = entryNames(output);
      EXPECT_EQ(written, std::vector<std::string>(distinct.begin(), distinct.end()));
      if (!arguments.empty()) continue;
      const auto before = descriptions(input);
      const auto after = descriptions(output);
      for (const auto& [name, lines] : before) {
        EXPECT_EQ(after.at(name), lines) << name;
      }
    }
  }
}

}  // namespace
}  // namespace tavlorn

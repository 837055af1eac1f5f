// Catalogues in the shapes of real file areas that hold lines no name can
// begin (ANSI menus, the dialects that mark further lines with a tab, "+",
// "|" or ">", headings), DOS names that end in a dot, and a directory with
// two catalogues, run as a sysop runs them: no line's text is lost, the
// header stays on top, and the status and standard error say what was not
// done.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/catalogue_oracle.h"
#include "support/exit_statuses.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::RunResult;
using testing::TempDir;

// Made by tests/corpus/make_corpus.py.
const char* const kShapes[] = {"16-ansi-menu.bbs", "17-tab-dialect.bbs",
                               "18-marked-continuations.bbs", "19-headings.bbs",
                               "20-dot-names.bbs"};
// Beside a real-shaped FILES.BBS, a small files.bbs.
const std::string kSmall = "SMALL.ZIP    A small catalogue\r\n";

std::string shape(const std::string& name) {
  return testing::readFile(std::string(TAVLORN_SOURCE_DIR) + "/tests/corpus/" + name);
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// How often each text stands in a catalogue, read apart from the program: an
// entry line gives its name and the rest of it, any other line itself, each
// without blanks at either end; empty ones are left out. The lines of a name
// held already (its entry line and the lines after it) are left out, as a
// run drops them; with `firstLines` false, so is each entry's first
// description line (the rest of its entry line, or its first further line
// when that rest is empty), which /N and /S edit.
std::map<std::string, int> textsOf(const std::string& catalogue, bool firstLines) {
  std::map<std::string, int> texts;
  std::map<std::string, bool> held;
  bool dropping = false;
  bool firstPending = false;  // the entry's first description line is still to come
  for (const std::string& line : testing::oracleLines(catalogue)) {
    if (testing::oracleIsEntryLine(line)) {
      const std::string name = line.substr(0, line.find(' '));
      dropping = held[name];
      held[name] = true;
      if (dropping) continue;
      ++texts[name];
      const std::string_view rest = trimmed(std::string_view(line).substr(name.size()));
      firstPending = rest.empty() && !firstLines;
      if (!rest.empty() && firstLines) ++texts[std::string(rest)];
      continue;
    }
    const std::string_view text = trimmed(line);
    if (dropping || text.empty()) continue;
    if (firstPending) {
      firstPending = false;
      continue;
    }
    ++texts[std::string(text)];
  }
  return texts;
}

// The texts of `before` that `after` does not hold as often, one a line.
std::string lost(const std::string& before, const std::string& after, bool firstLines) {
  std::map<std::string, int> kept = textsOf(after, true);
  std::string missing;
  for (const auto& [text, count] : textsOf(before, firstLines)) {
    if (kept[text] < count) missing += text + "\n";
  }
  return missing;
}

// Every listed file there, not empty: a name with an empty extension as DOS
// stores it (PART01. is the file PART01), any other as written.
void makeListedFiles(const TempDir& dir, const std::string& area, const std::string& catalogue) {
  for (std::string name : testing::oracleEntryNames(catalogue)) {
    if (name.find('/') != std::string::npos) continue;
    if (name.ends_with('.') && name.find('.') == name.size() - 1) name.pop_back();
    dir.write(area + name, "x");
  }
}

TEST(RealShapes, NoLineIsLostTheHeaderStaysOnTopAndTheMailNamesWhatWasNotDone) {
  const struct {
    const char* label;
    std::vector<std::string> arguments;
    bool tree;        // every shape an area of one tree, the two catalogues among them
    bool filesThere;  // every listed file is there
    bool editsFirst;  // the first description lines are edited
  } modes[] = {
      {"plain", {}, false, false, false},
      {"/E", {"/E"}, false, true, false},
      {"/N /S", {"/N", "/S"}, false, false, true},
      {"/ALL", {"/ALL"}, true, false, false},
      {"--keep-going /ALL /E", {"--keep-going", "/ALL", "/E"}, true, true, false},
  };
  const std::string twice =
      "holds two catalogues, FILES.BBS and files.bbs: neither is read or "
      "changed";
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.label);
    std::vector<std::string> areas;  // from the top of the tree, "" alone
    TempDir tree;
    for (const char* name : kShapes) {
      const std::string area = mode.tree ? std::string(name).substr(0, 2) + "/" : "";
      TempDir single;
      const TempDir& dir = mode.tree ? tree : single;
      if (!area.empty()) dir.makeDirectory(area);
      const std::string before = shape(name);
      dir.write(area + "FILES.BBS", before);
      if (mode.filesThere) makeListedFiles(dir, area, before);
      if (!mode.tree) {
        SCOPED_TRACE(name);
        const RunResult run = testing::runProgramIn(dir.path(), mode.arguments);
        EXPECT_EQ(run.status, kExitNormal) << run.screenText() << run.errors;
        EXPECT_EQ(run.errors, "");
        const std::string after = dir.read("FILES.BBS");
        EXPECT_EQ(dir.read("FILES.BAK"), before);
        EXPECT_TRUE(after.starts_with(testing::oracleHeader(before))) << "the header is lost";
        EXPECT_EQ(lost(before, after, !mode.editsFirst), "") << "lost from:\n" << after;
      }
    }
    if (mode.tree) {
      tree.makeDirectory("twice");
      tree.write("twice/FILES.BBS", shape("17-tab-dialect.bbs"));
      tree.write("twice/files.bbs", kSmall);
      if (tree.list("twice").size() < 2) GTEST_SKIP() << "one name in any case here";
      const RunResult run = testing::runProgramIn(tree.path(), mode.arguments);
      EXPECT_EQ(run.status, kExitLeftAsItIs) << run.screenText() << run.errors;
      EXPECT_EQ(run.errors, "tavlorn: twice: " + twice + "\n");
      for (const char* name : kShapes) {
        SCOPED_TRACE(name);
        const std::string area = std::string(name).substr(0, 2) + "/";
        const std::string before = shape(name);
        const std::string after = tree.read(area + "FILES.BBS");
        EXPECT_TRUE(after.starts_with(testing::oracleHeader(before))) << "the header is lost";
        EXPECT_EQ(lost(before, after, true), "") << "lost from:\n" << after;
      }
      EXPECT_EQ(tree.read("twice/FILES.BBS"), shape("17-tab-dialect.bbs"));
      EXPECT_EQ(tree.read("twice/files.bbs"), kSmall);
      EXPECT_EQ(tree.list("twice"), (std::vector<std::string>{"FILES.BBS", "files.bbs"}));
    }
  }
}

// A directory with two catalogues has no one catalogue: alone too, it is
// passed over with both named, and --add-new takes none of the big one's
// files for uploads.
TEST(RealShapes, TwoCataloguesInOneDirectoryAreNeitherReadNorChanged) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, {"/E"}, {"--add-new"}, {"--check"}, {"--report=text"}}) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    TempDir dir;
    const std::string big = shape("17-tab-dialect.bbs");
    dir.write("FILES.BBS", big);
    dir.write("files.bbs", kSmall);
    if (dir.list().size() < 2) GTEST_SKIP() << "one name in any case here";
    makeListedFiles(dir, "", big);
    const std::vector<std::string> files = dir.list();
    const RunResult run = testing::runProgramIn(dir.path(), arguments);
    EXPECT_EQ(run.status, kExitLeftAsItIs) << run.screenText() << run.errors;
    // (A preview's summary line follows it.)
    EXPECT_TRUE(run.errors.starts_with(
        "tavlorn: .: holds two catalogues, FILES.BBS and files.bbs: neither is read or changed\n"))
        << run.errors;
    EXPECT_EQ(dir.read("FILES.BBS"), big);
    EXPECT_EQ(dir.read("files.bbs"), kSmall);
    EXPECT_EQ(dir.list(), files);
  }
}

}  // namespace
}  // namespace tavlorn

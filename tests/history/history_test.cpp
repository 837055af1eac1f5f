// --history and --undo through the whole program: seven nights on the
// corpus and back, an undo over a catalogue edited by hand, the options
// refused, two runs on one history, and previews that write nothing.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "files/files.h"
#include "support/corpus.h"
#include "support/exit_statuses.h"
#include "support/faulty_calls.h"
#include "support/history_area.h"
#include "support/run.h"

namespace tavlorn {
namespace {

using testing::Catalogues;
using testing::HistoryArea;
using testing::runProgramIn;

#define SKIP_WITHOUT_LIBGIT2()                                    \
  do {                                                            \
    const std::string why = testing::whyNoHistory();              \
    if (!why.empty()) GTEST_SKIP() << "no libgit2 here: " << why; \
  } while (false)

// A kill, as far as the history can tell: the run ends at once, with no
// commit made and nothing of its own cleaned up.
struct Killed {};

// The project's corpus, one catalogue an area ("01/FILES.BBS").
void writeCorpus(const HistoryArea& area) {
  int number = 0;
  for (const testing::CorpusCatalogue& catalogue : testing::corpusCatalogues()) {
    if (!catalogue.label.starts_with("tests/corpus/")) continue;
    ++number;
    const std::string directory = (number < 10 ? "0" : "") + std::to_string(number);
    area.write(directory + "/FILES.BBS", testing::readFile(catalogue.path));
  }
  ASSERT_GE(number, 10);
}

// The paths whose catalogues differ between `a` and `b`, or nothing.
std::string differences(const Catalogues& a, const Catalogues& b) {
  std::string paths;
  for (const auto& [path, bytes] : a) {
    if (!b.contains(path) || b.at(path) != bytes) paths += path + " ";
  }
  for (const auto& [path, bytes] : b) {
    if (!a.contains(path)) paths += path + " ";
  }
  return paths;
}

// The commit a run ended with.
ObjectId headOf(const HistoryArea& area) {
  const std::optional<ObjectId> head = area.head();
  EXPECT_TRUE(head.has_value());
  return head.value_or(ObjectId{});
}

TEST(History, SevenNightsAndBackRestoreEveryCatalogueByteForByte) {
  SKIP_WITHOUT_LIBGIT2();
  HistoryArea area;
  writeCorpus(area);
  // A catalogue emptied by hand to its end mark, which the first night deletes.
  area.write("empty/FILES.BBS", "\x1a");
  const std::string history = area.option();
  std::vector<Catalogues> before;  // before each night
  std::vector<ObjectId> commits;   // each night's own commit

  // 1: a plain run, the first with the history: every original kept as found.
  before.push_back(area.catalogues());
  ASSERT_EQ(runProgramIn(area.area(), {"/ALL", history}).status, kExitNormal);
  commits.push_back(headOf(area));
  for (const auto& [path, bytes] : before[0]) EXPECT_TRUE(area.everRecorded(path, bytes)) << path;
  EXPECT_FALSE(area.root().exists("area/empty/FILES.BBS"));

  // 2: sizes, dates and counters taken out.
  before.push_back(area.catalogues());
  ASSERT_EQ(runProgramIn(area.area(), {"/ALL", "/N", "/S", history}).status, kExitNormal);
  commits.push_back(headOf(area));

  // 3: the night that damages: every description longer than one byte dropped.
  before.push_back(area.catalogues());
  ASSERT_EQ(runProgramIn(area.area(), {"/ALL", "/K1", history}).status, kExitNormal);
  commits.push_back(headOf(area));

  // 4: a table too small for the large areas, which are left as they are.
  before.push_back(area.catalogues());
  ASSERT_EQ(
      runProgramIn(area.area(), {"/ALL", "/T'NEW'", "--keep-going", "--max-entries=12", history})
          .status,
      kExitTableFull);
  commits.push_back(headOf(area));

  // 5: killed just before its third switch-over: no commit, its journal left.
  before.push_back(area.catalogues());
  {
    testing::FaultyCalls calls;
    calls.before(CallKind::kRename, 3, [] { throw Killed{}; });
    EXPECT_THROW(runProgramIn(area.area(), {"/ALL", "/F20", history}, calls), Killed);
  }
  EXPECT_TRUE(area.journalLeft());
  EXPECT_EQ(headOf(area), commits.back());

  // 6: new uploads in a new directory: its catalogue made anew, from a
  // run that starts below the area's top. The killed run's commit comes first.
  area.write("new/GAME.ZIP", "not an archive");
  before.push_back(area.catalogues());
  ASSERT_EQ(runProgramIn(area.area() + "/new", {"--add-new", "--min-age=0", history}).status,
            kExitNormal);
  EXPECT_FALSE(area.journalLeft());
  const ObjectId sixth = headOf(area);
  {
    Repository repository(area.history(), false);
    const std::optional<ObjectId> recovered = repository.firstParentOf(sixth);
    ASSERT_TRUE(recovered);
    EXPECT_NE(repository.messageOf(*recovered).find("Status: stopped before its end"),
              std::string::npos);
    commits.push_back(*recovered);
  }
  commits.push_back(sixth);
  EXPECT_TRUE(area.root().exists("area/new/FILES.BBS"));

  // 7: another layout, the first description line below the name.
  before.push_back(area.catalogues());
  ASSERT_EQ(runProgramIn(area.area(), {"/ALL", "PR", "/D20", history}).status, kExitNormal);
  commits.push_back(headOf(area));
  EXPECT_TRUE(area.headMatchesArea());
  ASSERT_EQ(commits.size(), before.size());

  // Back through the nights, newest first: each undo puts back the night
  // before it, byte for byte, and is a run with a commit of its own.
  for (std::size_t night = commits.size(); night-- > 0;) {
    SCOPED_TRACE("undo of night " + std::to_string(night + 1));
    const ObjectId last = headOf(area);
    const auto undo =
        runProgramIn(area.area(), {"/ALL", history, "--undo=" + commits[night].hex()});
    ASSERT_EQ(undo.status, kExitNormal) << undo.errors;
    EXPECT_EQ(differences(area.catalogues(), before[night]), "");
    EXPECT_NE(headOf(area), last);
    EXPECT_TRUE(area.headMatchesArea());
  }

  // An undo is undone as any run is: the first night's catalogues come back,
  // the one it deleted deleted again.
  const auto redo = runProgramIn(area.area(), {"/ALL", history, "--undo"});
  ASSERT_EQ(redo.status, kExitNormal) << redo.errors;
  EXPECT_EQ(differences(area.catalogues(), before[1]), "");
  EXPECT_FALSE(area.root().exists("area/empty/FILES.BBS"));
  EXPECT_TRUE(area.headMatchesArea());
}

TEST(History, AnUndoLeavesACatalogueEditedByHandSinceAndNamesIt) {
  SKIP_WITHOUT_LIBGIT2();
  HistoryArea area;
  const std::string games = "GAME.ZIP     1000  01-02-93  A game\r\n";
  const std::string tools = "TOOL.ZIP     [005] A tool\r\n";
  area.write("games/FILES.BBS", games);
  area.write("tools/FILES.BBS", tools);
  ASSERT_EQ(runProgramIn(area.area(), {"/ALL", "/N", "/S", area.option()}).status, kExitNormal);
  const Catalogues sorted = area.catalogues();
  const std::string edited = sorted.at("games/FILES.BBS") + "EXTRA.ZIP    by hand\r\n";
  area.write("games/FILES.BBS", edited);

  const auto undo = runProgramIn(area.area(), {"/ALL", area.option(), "--undo"});
  EXPECT_EQ(undo.status, kExitLeftAsItIs);
  EXPECT_NE(undo.errors.find("tavlorn: games/FILES.BBS: changed since "), std::string::npos)
      << undo.errors;
  const Catalogues after = area.catalogues();
  EXPECT_EQ(after.at("games/FILES.BBS"), edited);
  EXPECT_EQ(after.at("tools/FILES.BBS"), tools);
  // The backup holds the state undone.
  EXPECT_EQ(area.root().read("area/tools/FILES.BAK"), sorted.at("tools/FILES.BBS"));

  // Previewed, the same undo changes nothing and says what it would do.
  const auto check = runProgramIn(area.area(), {"/ALL", area.option(), "--check", "--undo=HEAD~1"});
  EXPECT_EQ(check.status, kExitLeftAsItIs);
  EXPECT_EQ(check.output, "");
  EXPECT_EQ(area.catalogues(), after);
}

TEST(History, ARunThatComesToNoCatalogueMakesNoCommit) {
  SKIP_WITHOUT_LIBGIT2();
  HistoryArea area;
  area.write("FILES.BBS", "B.ZIP b\r\nA.ZIP a\r\n");
  area.root().makeDirectory("area/empty");
  ASSERT_EQ(runProgramIn(area.area(), {area.option()}).status, kExitNormal);
  const ObjectId night = headOf(area);
  const struct {
    const char* name;
    std::string directory;
    std::vector<std::string> arguments;
    int status;
    std::string line;
  } cases[] = {
      {"a revision that names no commit",
       area.area(),
       {"--undo=no-such-night"},
       kExitFailure,
       "--undo=no-such-night: names no commit of the history"},
      {"a directory without a catalogue", area.area() + "/empty", {}, kExitNoCatalogue, ""},
      // The last commit is the night's, which changed nothing here below.
      {"an undo of a night that changed nothing",
       area.area() + "/empty",
       {"/ALL", "--undo"},
       kExitNormal,
       "changed no catalogue here or below: nothing to undo"},
  };
  for (const auto& [name, directory, arguments, status, line] : cases) {
    SCOPED_TRACE(name);
    std::vector<std::string> all = arguments;
    all.push_back(area.option());
    const auto run = runProgramIn(directory, all);
    EXPECT_EQ(run.status, status) << run.errors;
    EXPECT_NE(run.errors.find(line), std::string::npos) << run.errors;
    EXPECT_EQ(headOf(area), night);
    EXPECT_FALSE(area.journalLeft());
  }
  // A night that changes nothing still leaves its commit, of a few hundred bytes.
  ASSERT_EQ(runProgramIn(area.area(), {area.option()}).status, kExitNormal);
  EXPECT_NE(headOf(area), night);
}

TEST(History, OptionsThatCannotGoWithAnUndoOrAViewAreRefused) {
  HistoryArea area;
  area.write("FILES.BBS", "A.ZIP a\r\n");
  const struct {
    std::vector<std::string> arguments;
    std::string line;
  } cases[] = {
      {{"--undo"}, "--undo needs --history"},
      {{"--undo", "--history=h", "/N"}, "--undo and /N cannot be used together"},
      {{"--undo=HEAD~1", "--history=h", "/K5"}, "--undo and /K cannot be used together"},
      {{"--undo", "--history=h", "--add-new"}, "--undo and --add-new cannot be used together"},
      {{"--undo=", "--history=h"}, "--undo=: names no commit of the history"},
      {{"--history="}, "--history=: not a directory's name"},
      {{"--list=text", "--history=h"}, "--list and --history cannot be used together"},
      {{"--report=text", "--undo"}, "--report and --undo cannot be used together"},
  };
  for (const auto& [arguments, line] : cases) {
    const auto run = runProgramIn(area.area(), arguments);
    EXPECT_EQ(run.status, kExitUnknownOption) << line;
    EXPECT_EQ(run.errors, "tavlorn: " + line + " (see tavlorn --help)\n");
  }
  EXPECT_EQ(area.catalogues().at("FILES.BBS"), "A.ZIP a\r\n");
  EXPECT_FALSE(area.root().exists("area/h"));
}

TEST(History, PreviewsNeverWriteTheHistory) {
  SKIP_WITHOUT_LIBGIT2();
  HistoryArea area;
  area.write("FILES.BBS", "B.ZIP b\r\nA.ZIP a\r\n");
  EXPECT_EQ(runProgramIn(area.area(), {"--diff", area.option()}).status, kExitNormal);
  EXPECT_FALSE(area.root().exists("history"));
  ASSERT_EQ(runProgramIn(area.area(), {area.option()}).status, kExitNormal);
  const ObjectId head = headOf(area);
  const auto diff = runProgramIn(area.area(), {"--diff", "--undo", area.option()});
  EXPECT_EQ(diff.status, kExitNormal);
  EXPECT_EQ(diff.output,
            "--- a/FILES.BBS\n+++ b/FILES.BBS\n@@ -1,2 +1,2 @@\n-A.ZIP        a\r\n"
            "-B.ZIP        b\r\n+B.ZIP b\r\n+A.ZIP a\r\n");
  EXPECT_EQ(runProgramIn(area.area(), {"--check", "--undo", area.option()}).status,
            kExitWouldChange);
  EXPECT_EQ(headOf(area), head);
  EXPECT_FALSE(area.journalLeft());
}

TEST(History, ASecondRunOnOneHistoryIsRefusedNamingTheFirst) {
  SKIP_WITHOUT_LIBGIT2();
  HistoryArea area;
  const std::string catalogue = "B.ZIP b\r\nA.ZIP a\r\n";
  area.write("FILES.BBS", catalogue);
  ASSERT_EQ(runProgramIn(area.area(), {area.option()}).status, kExitNormal);
  area.write("FILES.BBS", catalogue);
  // The first run holds the lock while its journal names it.
  Files files(SystemCalls::real(), area.area());
  DirectoryLock held = files.lockDirectory(area.history(), true);
  static const char journal[] =
      "tavlorn journal 1\0process 77 at 1\0"
      "2027-01-04T02:00:00Z\0tavlorn /ALL\0";
  area.root().write("history/tavlorn-journal", std::string(journal, sizeof journal - 1));
  const auto second = runProgramIn(area.area(), {area.option()});
  EXPECT_EQ(second.status, kExitFailure);
  EXPECT_NE(second.errors.find(": is in use by the run of 2027-01-04T02:00:00Z (process 77 at "
                               "1: tavlorn /ALL): nothing was changed"),
            std::string::npos)
      << second.errors;
  EXPECT_EQ(area.catalogues().at("FILES.BBS"), catalogue);
}

TEST(History, AHistoryThatCannotBeHadStopsTheRunBeforeAnyCatalogue) {
  SKIP_WITHOUT_LIBGIT2();
  const std::string catalogue = "B.ZIP b\r\nA.ZIP a\r\n";
  const struct {
    const char* name;
    std::function<void(const HistoryArea&)> prepare;
    std::string reason;
  } cases[] = {
      {"a file", [](const HistoryArea& a) { a.root().write("history", "x"); },
       "cannot keep the history: neither a git repository nor an empty directory"},
      {"a directory of other files",
       [](const HistoryArea& a) {
         a.root().makeDirectory("history");
         a.root().write("history/notes.txt", "x");
       },
       "cannot keep the history: neither a git repository nor an empty directory"},
      {"another area's",
       [](const HistoryArea& a) {
         a.root().makeDirectory("area/sub");
         ASSERT_EQ(runProgramIn(a.area() + "/sub", {a.option()}).status, kExitNoCatalogue);
       },
       "keeps the catalogues of "},
  };
  for (const auto& [name, prepare, reason] : cases) {
    SCOPED_TRACE(name);
    HistoryArea area;
    area.write("FILES.BBS", catalogue);
    prepare(area);
    const auto run = runProgramIn(area.area(), {area.option()});
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_NE(run.errors.find(reason), std::string::npos) << run.errors;
    EXPECT_EQ(area.catalogues().at("FILES.BBS"), catalogue);
    EXPECT_FALSE(area.root().exists("area/FILES.BAK"));
  }
}

}  // namespace
}  // namespace tavlorn

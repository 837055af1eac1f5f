// Tree mode, run in-process over temporary directory trees.
#include "tree/walk.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/records.h"
#include "screen/log_output.h"
#include "support/exit_statuses.h"
#include "support/faulty_calls.h"
#include "support/run.h"
#include "support/string_sink.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::RunResult;
using testing::TempDir;

const std::string kTwoEntries = "B.ZIP        bee\r\nA.ZIP        ay\r\n";
const std::string kTwoSorted = "A.ZIP        ay\r\nB.ZIP        bee\r\n";

bool screenHas(const RunResult& run, const std::string& text) {
  return run.screenText().find(text) != std::string::npos;
}

// The place a run's failure report names, as it stands on the screen.
std::string placeShown(const testing::RunResult& run) {
  const std::string screen = run.screenText();
  const std::size_t at = screen.find(" at address ");
  return at == std::string::npos ? std::string() : screen.substr(at + 12, 9);
}

TEST(WalkTree, CreatingTheListAndTheSortedFileFailAtPlacesOfTheirOwn) {
  TempDir dir;
  dir.write("FILES.BBS", "A.ZIP a\r\n");
  testing::FaultyCalls list;
  list.failPath(CallKind::kOpen, "filesbbs.dat", EACCES);
  const testing::RunResult walk = testing::runProgramIn(dir.path(), {"/ALL"}, list);
  testing::FaultyCalls sorted;
  sorted.failPath(CallKind::kOpen, "FILES.SRT", EACCES);
  const testing::RunResult job = testing::runProgramIn(dir.path(), {}, sorted);
  ASSERT_EQ(walk.status, kExitFailure);
  ASSERT_EQ(job.status, kExitFailure);
  EXPECT_NE(walk.errors.find("filesbbs.dat: cannot create"), std::string::npos) << walk.errors;
  EXPECT_NE(job.errors.find("FILES.SRT: cannot create"), std::string::npos) << job.errors;
  EXPECT_EQ(placeShown(walk).size(), 9u) << walk.screenText();
  EXPECT_NE(placeShown(walk), placeShown(job));
}

TEST(WalkTree, RewritesEveryCatalogueOfTheTreeAndComesHome) {
  TempDir dir;
  dir.write("FILES.BBS", kTwoEntries);
  dir.makeDirectory("games/old");
  dir.makeDirectory("nocat");
  dir.makeDirectory("outside");
  dir.write("games/files.bbs", "Z.ZIP        zed\r\nA.ZIP        other ay\r\n");
  dir.write("games/old/Files.Bbs", "OLD.ZIP      a much longer description\r\n");
  dir.write("nocat/README", "x");
  dir.write("outside/FILES.BBS", kTwoEntries);
  // A link to a directory is not followed: its catalogue is not processed twice.
  // (Where the system has no such links, wine for one, the rest still holds.)
  std::error_code linkError;
  std::filesystem::create_directory_symlink(dir.at("games"), dir.at("link"), linkError);
  ASSERT_TRUE(!linkError || linkError == std::errc::function_not_supported) << linkError.message();
  const RunResult run = testing::runProgramIn(dir.path(), {"/all"});
  ASSERT_EQ(run.status, kExitNormal) << run.screenText();

  EXPECT_EQ(dir.read("FILES.BBS"), kTwoSorted);
  EXPECT_EQ(dir.read("FILES.BAK"), kTwoEntries);
  EXPECT_EQ(dir.read("games/files.bbs"), "A.ZIP        other ay\r\nZ.ZIP        zed\r\n");
  EXPECT_TRUE(dir.exists("games/files.bak"));
  EXPECT_EQ(dir.read("games/old/Files.Bbs"), "OLD.ZIP      a much longer description\r\n");
  EXPECT_TRUE(dir.exists("games/old/FILES.BAK"));
  EXPECT_EQ(dir.read("outside/FILES.BBS"), kTwoSorted);
  EXPECT_EQ(dir.list("nocat"), std::vector<std::string>{"README"});
  EXPECT_FALSE(dir.exists("filesbbs.dat"));
  EXPECT_EQ(run.report.endDirectory, dir.path());

  // Names are counted per catalogue: 2 + 2 + 1 + 2.
  EXPECT_EQ(run.report.totals.processedCount, 7);
  EXPECT_TRUE(screenHas(run, "Processed: 7 files"));
  // The longest description so far.
  EXPECT_TRUE(screenHas(run, "Maximum length of file description: 25 bytes"));

  // The catalogues in their order, each with its path. On the screen the
  // write phase's status (row 1 from column 45) covers the end of a longer
  // path, as wine's temporary directories are: a log of a second walk holds
  // every "Path:" line whole.
  std::string log;
  ASSERT_EQ(
      testing::runProgramWith(std::make_unique<LogOutput>(
                                  std::make_unique<testing::SharedSink>(log), CharacterSet::kUtf8),
                              dir.path(), {"/all"}),
      kExitNormal);
  std::vector<std::string> shown;
  for (std::size_t at = log.find("Path: "); at != std::string::npos; at = log.find("Path: ", at)) {
    const std::size_t end = log.find_first_of("\r\n", at);
    shown.push_back(log.substr(at, end - at));
    at = end;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Path: " + dir.path(), "Path: " + dir.at("games"),
                                             "Path: " + dir.at("games/old"),
                                             "Path: " + dir.at("outside")}))
      << log;
}

TEST(WalkTree, ComesHomeWhereTheListedPathsWouldLeadElsewhere) {
  for (const std::vector<std::string>& directories :
       {std::vector<std::string>{"below/deeper"}, std::vector<std::string>{"UTIL", "UTILS"}}) {
    SCOPED_TRACE(directories.front());
    TempDir dir;
    for (const std::string& d : directories) {
      dir.makeDirectory(d);
      dir.write(d + "/FILES.BBS", kTwoEntries);
    }
    const RunResult run = testing::runProgramIn(dir.path(), {"/ALL"});
    ASSERT_EQ(run.status, kExitNormal) << run.screenText();
    for (const std::string& d : directories) EXPECT_EQ(dir.read(d + "/FILES.BBS"), kTwoSorted);
    EXPECT_EQ(run.report.endDirectory, dir.path());
    EXPECT_FALSE(dir.exists("filesbbs.dat"));
  }
}

TEST(WalkTree, HasNoLimitOnTheNumberOfCatalogues) {
  TempDir dir;
  for (int i = 0; i < 210; ++i) {
    const std::string d = "area" + std::to_string(1000 + i);
    dir.makeDirectory(d);
    dir.write(d + "/FILES.BBS", kTwoEntries);
  }
  const RunResult run = testing::runProgramIn(dir.path(), {"/ALL"});
  ASSERT_EQ(run.status, kExitNormal);
  EXPECT_EQ(dir.read("area1209/FILES.BBS"), kTwoSorted);
  EXPECT_EQ(run.report.totals.processedCount, 420);
  EXPECT_FALSE(dir.exists("filesbbs.dat"));
}

TEST(WalkTree, StopsWhereAnExtraLinesFileIsMissing) {
  TempDir dir;
  for (const char* d : {"a", "b", "c"}) {
    dir.makeDirectory(d);
    dir.write(std::string(d) + "/FILES.BBS", kTwoEntries);
  }
  dir.write("a/ADD.TXT", "extra\r\n");
  dir.write("c/ADD.TXT", "extra\r\n");
  const RunResult run = testing::runProgramIn(dir.path(), {"/ALL", "/CADD.TXT"});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_TRUE(testing::screenShowsFailure(run, "File not found"));
  EXPECT_EQ(dir.read("a/FILES.BBS"),
            "A.ZIP        ay\r\n             extra\r\n"
            "B.ZIP        bee\r\n             extra\r\n");
  EXPECT_EQ(dir.read("b/FILES.BBS"), kTwoEntries);
  EXPECT_EQ(dir.read("c/FILES.BBS"), kTwoEntries);
  EXPECT_FALSE(dir.exists("c/FILES.BAK"));
}

TEST(WalkTree, AFullEntryTableEndsTheWalkThere) {
  TempDir dir;
  std::string full;
  for (int i = 0; i <= kMaxEntries; ++i) full += "F" + std::to_string(100000 + i) + ".ZIP  x\r\n";
  dir.makeDirectory("a");
  dir.makeDirectory("b");
  dir.write("a/FILES.BBS", full);
  dir.write("b/FILES.BBS", kTwoEntries);
  const RunResult run = testing::runProgramIn(dir.path(), {"/ALL"});
  EXPECT_EQ(run.status, kExitTableFull);
  EXPECT_EQ(dir.read("a/FILES.BBS"), full);
  EXPECT_EQ(dir.read("b/FILES.BBS"), kTwoEntries);
  EXPECT_TRUE(dir.exists("filesbbs.dat"));
}

TEST(WalkTree, ProcessesAnEmptyCatalogueAndListsNothingForAnEmptyTree) {
  TempDir dir;
  dir.write("FILES.BBS", "");
  RunResult run = testing::runProgramIn(dir.path(), {"/ALL"});
  ASSERT_EQ(run.status, kExitNormal);
  EXPECT_EQ(dir.list(), std::vector<std::string>{"FILES.BAK"});

  TempDir empty;
  run = testing::runProgramIn(empty.path(), {"/ALL"});
  ASSERT_EQ(run.status, kExitNormal);
  EXPECT_TRUE(empty.list().empty());
  EXPECT_EQ(run.rows()[0], "Create listing...");
  EXPECT_EQ(run.rows()[1], "Processed: 0 files");
}

// A catalogue /E leaves as it is is named on standard error as well as on the
// screen: a cron line that drops the screen (>/dev/null) still mails it.
TEST(WalkTree, ACatalogueLeftAsItIsIsNamedOnStandardError) {
  TempDir dir;
  for (const char* area : {"a", "gone"}) {
    dir.makeDirectory(area);
    dir.write(std::string(area) + "/FILES.BBS", kTwoEntries);
  }
  dir.write("a/A.ZIP", "a");
  dir.write("a/B.ZIP", "b");
  const RunResult walk = testing::runProgramIn(dir.path(), {"--keep-going", "/ALL", "/E"});
  EXPECT_EQ(walk.status, kExitLeftAsItIs) << walk.screenText();
  EXPECT_EQ(walk.errors, "tavlorn: gone/FILES.BBS: Nothing is present: FILES.BBS left as it is.\n");
  EXPECT_EQ(dir.read("gone/FILES.BBS"), kTwoEntries);
  EXPECT_EQ(dir.read("a/FILES.BBS"), kTwoSorted);
  const RunResult alone = testing::runProgramIn(dir.at("gone"), {"/E"});
  EXPECT_EQ(alone.status, kExitLeftAsItIs);
  EXPECT_EQ(alone.errors, "tavlorn: FILES.BBS: Nothing is present: FILES.BBS left as it is.\n");
}

TEST(WalkTree, PassesOverADirectoryItCannotListAndEndsWithStatusFour) {
  // "sub" stands between two catalogues, "zzz" after the last one.
  for (const std::string unreadable : {"sub", "zzz"}) {
    SCOPED_TRACE(unreadable);
    TempDir dir;
    dir.write("FILES.BBS", kTwoEntries);
    for (const std::string& d : {std::string("a"), unreadable, std::string("z")}) {
      dir.makeDirectory(d);
      dir.write(d + "/FILES.BBS", kTwoEntries);
    }
    testing::FaultyCalls calls;
    calls.failPath(CallKind::kListDirectory, "/" + unreadable, EACCES);
    const RunResult run = testing::runProgramIn(dir.path(), {"/ALL"}, calls);
    EXPECT_EQ(run.status, kExitLeftAsItIs) << run.screenText();
    for (const char* d : {"FILES.BBS", "a/FILES.BBS", "z/FILES.BBS"}) {
      EXPECT_EQ(dir.read(d), kTwoSorted) << d;
    }
    EXPECT_EQ(dir.read(unreadable + "/FILES.BBS"), kTwoEntries);
    EXPECT_EQ(dir.list(unreadable), std::vector<std::string>{"FILES.BBS"});
    EXPECT_FALSE(dir.exists("filesbbs.dat"));
    EXPECT_EQ(run.report.endDirectory, dir.path());
    EXPECT_EQ(run.errors, "tavlorn: " + unreadable + ": cannot list: Permission denied\n");
    EXPECT_FALSE(testing::screenShowsFailure(run, "Permission denied"));
  }
}

TEST(WalkTree, ShowsAPassedOverDirectoryInRedWhereItsCataloguesWouldHaveCome) {
  // After the last catalogue's job its line stays on the screen, above the
  // count, in colour 12; the colour is 7 again after it.
  TempDir dir;
  dir.makeDirectory("a");
  dir.makeDirectory("b");
  dir.write("a/FILES.BBS", kTwoEntries);
  testing::FaultyCalls calls;
  calls.failPath(CallKind::kListDirectory, "/b", EACCES);
  const RunResult run = testing::runProgramIn(dir.path(), {"/ALL"}, calls);
  ASSERT_EQ(run.status, kExitLeftAsItIs);
  const std::vector<std::string> rows = run.rows();
  const std::string shown = "Passed over: " + dir.at("b");
  int row = 0;
  for (int i = 0; i < kScreenRows; ++i) {
    if (rows[static_cast<std::size_t>(i)] == shown) row = i + 1;
  }
  ASSERT_GT(row, 0) << run.screenText();
  EXPECT_EQ(rows[static_cast<std::size_t>(row)], "Processed: 2 files");
  EXPECT_NE(rows[static_cast<std::size_t>(row - 2)].find("Done"), std::string::npos)
      << "the line does not follow the last job";
  const Screen& screen = run.console->screen();
  for (int column = 1; column <= static_cast<int>(shown.size()); ++column) {
    EXPECT_EQ(screen.cell(row, column).colour, 12) << "column " << column;
  }
  EXPECT_EQ(screen.cell(row + 1, 1).colour, 7);
}

// Areas that a walk cannot do, and how each is made: "bad" cannot be read,
// "big" overfills the table, "locked" cannot be listed, and "stuck" cannot
// take its new catalogue (the rename onto it fails: only a real run meets
// that). "a" and "z" can be done, around them.
void prepareTroubles(const TempDir& dir, const std::vector<std::string>& troubles,
                     testing::FaultyCalls& calls) {
  std::string full;
  for (int i = 0; i <= kMaxEntries; ++i) full += "F" + std::to_string(100000 + i) + ".ZIP  x\r\n";
  for (const std::string area : {"a", "z"}) {
    dir.makeDirectory(area);
    dir.write(area + "/FILES.BBS", kTwoEntries);
  }
  for (const std::string& area : troubles) {
    dir.makeDirectory(area);
    dir.write(area + "/FILES.BBS", area == "big" ? full : kTwoEntries);
    if (area == "bad") calls.failPath(CallKind::kOpen, "/bad/FILES.BBS", EACCES);
    if (area == "locked") calls.failPath(CallKind::kListDirectory, "/locked", EACCES);
    if (area == "stuck") calls.failPath(CallKind::kRename, "/stuck/FILES.BBS", EIO);
  }
}

TEST(WalkTree, KeepGoingAndThePreviewsGoOnPastEveryAreaThatCannotBeDone) {
  const std::vector<std::string> all = {"bad", "big", "locked", "stuck"};
  // A job's failure names its catalogue first, and the file it concerns from there.
  const std::string bad = "cannot open: Permission denied";
  const std::string big =
      "more names than the entry table holds (3300); --max-entries=N raises the capacity (up to "
      "1000000)";
  const std::string bigLeft =
      "tavlorn: big/FILES.BBS: more names than the entry table holds (3300), left as it is; "
      "--max-entries=N raises the capacity (up to 1000000)\n";
  const std::string locked = "tavlorn: locked: cannot list: Permission denied\n";
  const std::string stuck =
      "tavlorn: stuck/FILES.BBS: FILES.SRT: cannot rename: Input/output error\n";
  const auto diffOf = [](const std::string& area) {
    return "--- a/" + area + "/FILES.BBS\n+++ b/" + area +
           "/FILES.BBS\n@@ -1,2 +1,2 @@\n+A.ZIP        ay\r\n B.ZIP        bee\r\n-A.ZIP        "
           "ay\r\n";
  };
  struct Case {
    const char* label;
    std::vector<std::string> troubles;
    std::vector<std::string> arguments;
    int status;
    bool toTheEnd;                    // the walk went on to "z" and came home
    std::string output;               // all of standard output (previews); "<tree>" is the tree
    std::vector<std::string> errors;  // lines standard error holds
  };
  const Case cases[] = {
      {"without --keep-going the first failure ends the walk, and says what it did not reach",
       all,
       {"/ALL"},
       kExitFailure,
       false,
       "",
       {"tavlorn: bad/FILES.BBS: " + bad + "\n", locked,
        "tavlorn: the walk stopped at bad/FILES.BBS: 3 areas not reached, the first "
        "big/FILES.BBS\n"}},
      {"without --keep-going a full table ends the walk too",
       {"big", "locked"},
       {"/ALL"},
       kExitTableFull,
       false,
       "",
       {bigLeft, locked,
        "tavlorn: the walk stopped at big/FILES.BBS: 1 area not reached: z/FILES.BBS\n"}},
      {"--keep-going: every area is tried, the failure ranks first",
       all,
       {"/ALL", "--keep-going"},
       kExitFailure,
       true,
       "",
       {"tavlorn: bad/FILES.BBS: " + bad + "\n", bigLeft, locked, stuck}},
      {"--keep-going: a full table ranks before a passed-over directory",
       {"big", "locked"},
       {"/ALL", "--keep-going"},
       kExitTableFull,
       true,
       "",
       {bigLeft, locked}},
      {"--keep-going: a passed-over directory alone",
       {"locked"},
       {"/ALL", "--keep-going"},
       kExitLeftAsItIs,
       true,
       "",
       {locked}},
      {"--check names every area it could not check among those that would change",
       all,
       {"--check", "/ALL"},
       kExitFailure,
       true,
       "a/FILES.BBS would change\nbad/FILES.BBS: cannot check: " + bad +
           "\nbig/FILES.BBS: cannot check: " + big +
           "\nlocked: cannot check: cannot list: Permission denied\n"
           "stuck/FILES.BBS would change\nz/FILES.BBS would change\n",
       {"tavlorn: bad/FILES.BBS: cannot check: " + bad + "\n",
        "tavlorn: big/FILES.BBS: cannot check: " + big + "\n", locked}},
      {"--check: a full table ranks before would change",
       {"big", "locked"},
       {"--check", "/ALL"},
       kExitTableFull,
       true,
       "a/FILES.BBS would change\nbig/FILES.BBS: cannot check: " + big +
           "\nlocked: cannot check: cannot list: Permission denied\nz/FILES.BBS would change\n",
       {}},
      {"--check: would change ranks before a passed-over directory",
       {"locked"},
       {"--check", "/ALL"},
       5,
       true,
       "a/FILES.BBS would change\nlocked: cannot check: cannot list: Permission denied\n"
       "z/FILES.BBS would change\n",
       {locked}},
      {"--diff goes on too, and never ends with 5",
       {"bad", "locked"},
       {"--diff", "/ALL"},
       kExitFailure,
       true,
       diffOf("a") + diffOf("z"),
       {"tavlorn: bad/FILES.BBS: cannot check: " + bad + "\n", locked,
        "tavlorn: Passed over: locked\n"}},
      {"--diff: a passed-over directory alone",
       {"locked"},
       {"--diff", "/ALL"},
       kExitLeftAsItIs,
       true,
       diffOf("a") + diffOf("z"),
       {"tavlorn: Passed over: locked\n"}},
  };
  // "<tree>/bad/FILES.BBS:" as the tree's path names it, with this system's separators.
  const auto inTree = [](std::string text, const TempDir& tree) {
    for (std::size_t at = text.find("<tree>/"); at != std::string::npos;
         at = text.find("<tree>/", at)) {
      const std::size_t end = text.find(':', at);
      const std::string path = tree.at(text.substr(at + 7, end - at - 7));
      text.replace(at, end - at, path);
      at += path.size();
    }
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    testing::FaultyCalls calls;
    prepareTroubles(dir, c.troubles, calls);
    const RunResult run = testing::runProgramIn(dir.path(), c.arguments, calls);
    EXPECT_EQ(run.status, c.status) << run.errors;
    const bool preview = c.arguments.front().starts_with("--");
    const bool ranToTheEnd = preview || c.toTheEnd;
    EXPECT_EQ(dir.read("a/FILES.BBS"), preview ? kTwoEntries : kTwoSorted);
    EXPECT_EQ(dir.read("z/FILES.BBS"), preview || !c.toTheEnd ? kTwoEntries : kTwoSorted);
    EXPECT_EQ(dir.exists("filesbbs.dat"), !preview && !ranToTheEnd);
    if (ranToTheEnd) {
      EXPECT_EQ(run.report.endDirectory, dir.path());
    }
    for (const std::string& area : c.troubles) {
      SCOPED_TRACE(area);
      // Left as it is, with no sorted file; only the rename that failed
      // after the backup was linked leaves that backup, the same catalogue.
      const std::string old = dir.read(area + "/FILES.BBS");
      EXPECT_NE(old, kTwoSorted);
      std::vector<std::string> expected = {"FILES.BBS"};
      if (area == "stuck" && !preview && c.toTheEnd) {
        expected.insert(expected.begin(), "FILES.BAK");
        EXPECT_EQ(dir.read("stuck/FILES.BAK"), old);
      }
      EXPECT_EQ(dir.list(area), expected);
    }
    if (preview) {
      EXPECT_EQ(run.output, inTree(c.output, dir));
    }
    for (const std::string& line : c.errors) {
      EXPECT_NE(run.errors.find(inTree(line, dir)), std::string::npos)
          << inTree(line, dir) << "in:\n"
          << run.errors;
    }
    if (c.toTheEnd && !preview) {
      EXPECT_TRUE(screenHas(run, "Processed:")) << run.screenText();
    }
  }
}

// A mail of standard error reads in the order things went: what went wrong
// (a failure, a full table), the directories passed over, and last what the
// walk never reached because of it.
TEST(WalkTree, AStoppedWalkTellsWhatStoppedItBeforeWhatItNeverReached) {
  const std::string locked = "tavlorn: locked: cannot list: Permission denied\n";
  const std::string notReached = ": 1 area not reached: z/FILES.BBS\n";
  const struct {
    const char* area;
    int status;
    std::string errors;
  } cases[] = {
      {"bad", kExitFailure,
       locked + "tavlorn: bad/FILES.BBS: cannot open: Permission denied\n" +
           "tavlorn: the walk stopped at bad/FILES.BBS" + notReached},
      {"big", kExitTableFull,
       "tavlorn: big/FILES.BBS: more names than the entry table holds (3300), left as it is; "
       "--max-entries=N raises the capacity (up to 1000000)\n" +
           locked + "tavlorn: the walk stopped at big/FILES.BBS" + notReached},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    TempDir dir;
    testing::FaultyCalls calls;
    prepareTroubles(dir, {c.area, "locked"}, calls);
    const RunResult run = testing::runProgramIn(dir.path(), {"/ALL"}, calls);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.errors, c.errors);
  }
}

TEST(WalkTree, AQuestionMarkShowsOnlyTheHelp) {
  TempDir dir;
  dir.makeDirectory("a");
  dir.write("a/FILES.BBS", kTwoEntries);
  const RunResult run = testing::runProgramIn(dir.path(), {"/ALL", "?"});
  EXPECT_EQ(run.status, kExitNormal);
  EXPECT_EQ(dir.list(), std::vector<std::string>{"a"});
  EXPECT_EQ(dir.read("a/FILES.BBS"), kTwoEntries);
  EXPECT_FALSE(screenHas(run, "Create listing"));
}

}  // namespace
}  // namespace tavlorn

// The whole catalogue job, run in-process on small file areas.
#include "catalogue/job.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "catalogue/records.h"
#include "catalogue/replacing_output.h"
#include "support/exit_statuses.h"
#include "support/faulty_calls.h"
#include "support/json.h"
#include "support/run.h"
#include "support/string_sink.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::FaultyCalls;
using testing::RunResult;
using testing::TempDir;

const std::string kBlank13(13, ' ');

struct JobCase {
  const char* label;
  std::vector<std::string> arguments;
  std::string catalogue;
  std::string expected;
};

// Runs each case in a fresh directory and compares the new catalogue and the
// backup byte for byte.
void expectJobs(const std::vector<JobCase>& cases) {
  for (const JobCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("FILES.BBS", c.catalogue);
    const RunResult run = testing::runProgramIn(dir.path(), c.arguments);
    EXPECT_EQ(run.status, kExitNormal) << run.screenText();
    EXPECT_EQ(dir.read("FILES.BBS"), c.expected);
    EXPECT_EQ(dir.read("FILES.BAK"), c.catalogue);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"FILES.BAK", "FILES.BBS"}));
  }
}

TEST(CatalogueJob, RewritesCataloguesAsTheSwitchesAsk) {
  const std::string longText(120, 'w');
  const std::string text84 = "L" + std::string(83, 'y');
  expectJobs({
      {"defaults: one entry per name, sorted, continuation lines after 13 blanks",
       {},
       "ZOO.ZIP      Animals game\r\n             second line\r\nALPHA.ZIP    First\r\n"
       "ZOO.ZIP      duplicate\r\n continuation of dup\r\nBETA.TXT\r\n   beta desc\r\n",
       "ALPHA.ZIP    First\r\nBETA.TXT     beta desc\r\nZOO.ZIP      Animals game\r\n" + kBlank13 +
           "second line\r\n"},
      {"/N /S /T together",
       {"/N", "/S", "/T\"new\""},
       "GAME.ZIP     23491 28/07/98 [231] Sorting\r\n             more\r\n"
       "APP.EXE      [012] 1998 was good\r\nKEEP.ZIP     x] [231] stays\r\n",
       "APP.EXE      NEW was good\r\nGAME.ZIP     NEW Sorting\r\n" + kBlank13 +
           "more\r\nKEEP.ZIP     NEW x] [231] stays\r\n"},
      {"PR with /F and /D",
       {"pr", "/f20", "/d5"},
       "B.ZIP        Bee\r\n  second\r\nA.ZIP\r\n",
       "A.ZIP              \r\n    \r\nB.ZIP              \r\n    Bee\r\n    second\r\n"},
      {"/F never cuts a long name", {"/F10"}, "ABCDEFGHIJKL Text\r\n", "ABCDEFGHIJKL Text\r\n"},
      {"/K drops descriptions longer than the limit, /C and blanks counted",
       {"/K5"},
       "A.ZIP        12345\r\nB.ZIP        123456\r\nC.ZIP        12\r\n   345\r\nD.ZIP        a b "
       "c\r\n",
       "A.ZIP        12345\r\nB.ZIP        \r\nC.ZIP        12\r\n" + kBlank13 +
           "345\r\nD.ZIP        a b c\r\n"},
      {"an empty first line: the next line moves up, empty lines vanish",
       {"/N"},
       "A.ZIP\r\n             23491 28/07/98 Sorting\r\n\r\n             b\r\n",
       "A.ZIP        Sorting\r\n" + kBlank13 + "b\r\n"},
      {"an entry line longer than 100 bytes keeps its own description",
       {},
       "A.ZIP        " + longText + "\r\n             cont A\r\nB.ZIP        short\r\n" +
           "             cont B\r\n",
       "A.ZIP        " + longText + "\r\n" + kBlank13 + "cont A\r\nB.ZIP        short\r\n" +
           kBlank13 + "cont B\r\n"},
      {"an entry line of exactly 99 bytes after a CR LF line",
       {},
       "B.ZIP        bee\r\nA.ZIP        " + text84 + "\r\n             cont A\r\n",
       "A.ZIP        " + text84 + "\r\n" + kBlank13 + "cont A\r\nB.ZIP        bee\r\n"},
      {"LF line ends: sorted and written back with LF",
       {"/S"},
       "B.ZIP        bee [001]\n  more\nA.ZIP        ay\n",
       "A.ZIP        ay\nB.ZIP        bee\n" + kBlank13 + "more\n"},
      {"CP866 names sort after every ASCII byte, capitals before small letters",
       {},
       "\x8F\xE0\xA8.ZIP      \xAF\xE0\xA8\xA2\xA5\xE2\r\nalpha.zip    a\r\n_X.ZIP       u\r\n"
       "ZETA.ZIP     z\r\n1.ZIP        one\r\nALPHA.ZIP    A\r\n",
       "1.ZIP        one\r\nALPHA.ZIP    A\r\nZETA.ZIP     z\r\n_X.ZIP       u\r\nalpha.zip    "
       "a\r\n"
       "\x8F\xE0\xA8.ZIP      \xAF\xE0\xA8\xA2\xA5\xE2\r\n"},
      {"a byte 26 with text after it is passed over",
       {},
       "B.ZIP        b\r\nA.ZIP        a\x1A"
       "GARBAGE\r\n",
       "A.ZIP        aGARBAGE\r\nB.ZIP        b\r\n"},
  });
}

TEST(CatalogueJob, ANameEndsAtItsFirstBlankAndIsNeverCut) {
  const std::string utf8Name =
      "\xD0\x98\xD0\x93\xD0\xA0\xD0\xAB\xD0\x98\xD0\x93\xD0\xA0\xD0\xAB.ZIP";
  expectJobs({
      {"one blank after each name",
       {},
       "B.ZIP Bee\r\nA.ZIP Ay\r\n",
       "A.ZIP        Ay\r\nB.ZIP        Bee\r\n"},
      {"two blanks, then a date that is not part of the name",
       {},
       "ACD305.ZIP  12/15/2010 06:35 PM  73180 Bytes\r\n",
       "ACD305.ZIP   12/15/2010 06:35 PM  73180 Bytes\r\n"},
      {"a name of 13 characters is not glued to its description",
       {},
       "WINDOWS95.TXT Collected\r\n",
       "WINDOWS95.TXT Collected\r\n"},
      {"a UTF-8 name of 20 bytes stays whole",
       {},
       utf8Name + " Games\r\n",
       utf8Name + " Games\r\n"},
      {"/F3: a field of two columns", {"/F3"}, "AB.ZIP x\r\nA y\r\n", "A y\r\nAB.ZIP x\r\n"},
      {"PR: a long name alone on its line",
       {"PR", "/F5"},
       "LONGNAME.ZIP desc\r\n",
       "LONGNAME.ZIP \r\n" + kBlank13 + "desc\r\n"},
      {"/K: a long name without its description",
       {"/K2"},
       "LONGNAME12345.ZIP description\r\n",
       "LONGNAME12345.ZIP \r\n"},
      {"/N edits the description, not the name",
       {"/N"},
       "GAME.ZIP 23491 28/07/98 Sorting\r\n",
       "GAME.ZIP     Sorting\r\n"},
  });
}

TEST(CatalogueJob, KeepsHeaderLinesOnTopAndTextAfterAByte26) {
  expectJobs({
      {"a header of empty and blank-led lines, byte for byte",
       {"/N", "/S", "/T\"x\""},
       "  Header [123] 23491 28/07/98  \r\n\r\n   ----\r\nB.ZIP b\r\nA.ZIP a\r\n",
       "  Header [123] 23491 28/07/98  \r\n\r\n   ----\r\nA.ZIP        X a\r\nB.ZIP        X "
       "b\r\n"},
      {"a catalogue of header lines only is kept",
       {},
       "  just a header\r\n\r\n",
       "  just a header\r\n\r\n"},
      {"a byte 26 at the end",
       {},
       "B.ZIP b\r\nA.ZIP a\r\n\x1A",
       "A.ZIP        a\r\nB.ZIP        b\r\n"},
      {"byte 26 padding",
       {},
       "B.ZIP b\r\nA.ZIP a\r\n\x1A\x1A\r\n \t\x1A",
       "A.ZIP        a\r\nB.ZIP        b\r\n"},
      {"an entry appended after the end mark",
       {},
       "B.ZIP b\r\nC.ZIP c\r\n\x1A"
       "A.ZIP a\r\n",
       "A.ZIP        a\r\nB.ZIP        b\r\nC.ZIP        c\r\n"},
      {"LF: a byte 26 at the end",
       {},
       "B.ZIP b\nA.ZIP a\n\x1A",
       "A.ZIP        a\nB.ZIP        b\n"},
      {"LF: an entry appended after the end mark",
       {},
       "B.ZIP b\n\x1A"
       "A.ZIP a\n",
       "A.ZIP        a\nB.ZIP        b\n"},
  });
}

TEST(CatalogueJob, WithNothingPresentTheCatalogueIsLeftAsItIs) {
  TempDir dir;
  const std::string catalogue = "  header\r\nB.ZIP b\r\nA.ZIP a\r\n";
  dir.write("FILES.BBS", catalogue);
  dir.write("C.ZIP", "present but not listed");
  const RunResult run = testing::runProgramIn(dir.path(), {"/E", "/N"});
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(dir.read("FILES.BBS"), catalogue);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"C.ZIP", "FILES.BBS"}));
  const std::string screen = run.screenText();
  EXPECT_NE(screen.find("Found files in FILES.BBS: 2\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("! FILES NOT FOUND !"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Nothing is present: FILES.BBS left as it is.\n"), std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("Sorting..."), std::string::npos) << screen;
  const Screen& cells = run.console->screen();
  for (int row = 1; row <= kScreenRows; ++row) {
    if (cells.rowText(row).starts_with("Nothing is present")) {
      EXPECT_EQ(cells.cell(row, 1).colour, 12);
    }
  }
  EXPECT_EQ(cells.colour(), 7);
}

// Names as a Windows volume gives them where the code page in use (437
// here) cannot spell a file's own name: by its short form, which opens the
// file but is no name a catalogue of another code page lists.
class ShortFormsIn437 : public SystemCalls {
 public:
  int listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) override {
    if (SystemCalls::listDirectory(path, entries) != 0) return -1;
    for (DirectoryEntry& entry : entries) entry.shortForm = entry.name.starts_with("____~");
    return 0;
  }
  int codePageOfNames(const std::string&) override { return 437; }
};

// /E and --add-new look names up; a directory whose names came with loss
// would have /E drop the entry of a file that is there and --add-new add
// that file again, blank. That catalogue is left as it is and said so (also
// in the summary), the walk's others go on, and a run that looks no name up
// is not concerned.
TEST(CatalogueJob, ALookUpOfNamesTheCodePageCannotSpellLeavesTheCatalogue) {
  const std::string cyr = "\x88\x83\x90\x9B.ZIP     games\r\nA.ZIP        a\r\n";
  const std::string lat = "GONE.ZIP     gone\r\nB.ZIP        b\r\n";
  const std::string reason =
      "1 name cannot be spelt in code page 437; give the catalogue's code page with --codepage=N";
  const std::string line = "tavlorn: cyr/FILES.BBS: " + reason + "\n";
  const struct {
    std::vector<std::string> arguments;
    bool left;  // cyr/FILES.BBS is left as it is
    int status;
  } cases[] = {
      {{"/E"}, true, 4},
      {{"--add-new", "--min-age=0"}, true, 4},
      // The other area would change, which comes first.
      {{"--check", "/E"}, true, 5},
      {{}, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    TempDir dir;
    dir.makeDirectory("cyr");
    dir.makeDirectory("lat");
    dir.write("cyr/FILES.BBS", cyr);
    dir.write("cyr/A.ZIP", "a");
    dir.write("cyr/____~FD0.ZIP", "the file of the first entry");
    dir.write("lat/FILES.BBS", lat);
    dir.write("lat/B.ZIP", "b");
    TempDir logs;
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.begin(), "/ALL");
    arguments.push_back("--summary=" + logs.at("s.json"));
    ShortFormsIn437 calls;
    const RunResult run = testing::runProgramIn(dir.path(), arguments, calls);
    EXPECT_EQ(run.status, c.status) << run.errors;
    const bool preview = !c.arguments.empty() && c.arguments.front() == "--check";
    if (preview) {
      // Its line of counts for the other area follows.
      EXPECT_TRUE(run.errors.starts_with(line)) << run.errors;
    } else {
      EXPECT_EQ(run.errors, c.left ? line : "");
    }
    EXPECT_EQ(dir.read("cyr/FILES.BBS"),
              c.left ? cyr : "A.ZIP        a\r\n\x88\x83\x90\x9B.ZIP     games\r\n");
    EXPECT_EQ(dir.exists("cyr/FILES.BAK"), !c.left);
    const testing::Json summary = testing::checkedJson(logs.read("s.json"), "summary");
    const testing::Json& first = summary["catalogues"].items[0];
    EXPECT_EQ(first["result"].string, c.left ? "left as it is" : "changed");
    if (c.left) {
      EXPECT_EQ(first["reason"].string, reason);
    }
    // The other area is done as ever: /E drops its missing entry.
    if (c.arguments == std::vector<std::string>{"/E"}) {
      EXPECT_EQ(dir.read("lat/FILES.BBS"), "B.ZIP        b\r\n");
    }
  }
}

TEST(CatalogueJob, AFailureAtAContinuationLineLeavesEveryLineWrittenBeforeIt) {
  TempDir dir;
  dir.write("FILES.BBS", "B.ZIP b\r\n  second\r\nA.ZIP a\r\n");
  const RunResult run = testing::runProgramIn(dir.path(), {"/D0"});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_TRUE(testing::screenShowsFailure(run, "Illegal function call"));
  EXPECT_EQ(dir.read("FILES.SRT"), "A.ZIP        a\r\nB.ZIP        b\r\n");
  EXPECT_EQ(dir.read("FILES.BBS"), "B.ZIP b\r\n  second\r\nA.ZIP a\r\n");
  EXPECT_EQ(run.errors, "tavlorn: FILES.BBS: /D0: leaves a field of fewer than 2 columns\n");
}

TEST(CatalogueJob, AddsTheExtraLinesOnceAcrossRepeatedRuns) {
  TempDir dir;
  dir.write("FILES.BBS", "B.ZIP        Bee\r\nA.ZIP        Ay\r\n             more\r\n");
  dir.write("add.txt", "-- Visit our BBS --\r\nCall 555-1234\r\n");
  const std::string once = "A.ZIP        Ay\r\n" + kBlank13 + "more\r\n" + kBlank13 +
                           "-- Visit our BBS --\r\n" + kBlank13 + "Call 555-1234\r\n" +
                           "B.ZIP        Bee\r\n" + kBlank13 + "-- Visit our BBS --\r\n" +
                           kBlank13 + "Call 555-1234\r\n";
  ASSERT_EQ(testing::runProgramIn(dir.path(), {"/Cadd.txt"}).status, kExitNormal);
  EXPECT_EQ(dir.read("FILES.BBS"), once);
  ASSERT_EQ(testing::runProgramIn(dir.path(), {"/Cadd.txt"}).status, kExitNormal);
  EXPECT_EQ(dir.read("FILES.BBS"), once);
  EXPECT_EQ(dir.read("FILES.BAK"), once);
}

TEST(CatalogueJob, KeepsOnlyPresentFilesWithExistOnly) {
  TempDir dir;
  dir.write("FILES.BBS",
            "ZOO.ZIP      Animals\r\nGONE.ZIP     lost\r\n  more lost\r\nEMPTY.ZIP    zero\r\n"
            "ALPHA.ZIP    First\r\nGONE.ZIP     again\r\n");
  dir.write("ZOO.ZIP", "zip");
  dir.write("alpha.zip", "zip");  // found whatever the letter case
  dir.write("EMPTY.ZIP", "");     // a file of length 0 counts as absent
  const RunResult run = testing::runProgramIn(dir.path(), {"/E"});
  ASSERT_EQ(run.status, kExitNormal) << run.screenText();
  EXPECT_EQ(dir.read("FILES.BBS"), "ALPHA.ZIP    First\r\nZOO.ZIP      Animals\r\n");
  EXPECT_EQ(dir.read("EMPTY.ZIP"), "");
  // A dropped name is forgotten: its second line counts as a new entry again.
  EXPECT_EQ(run.report.totals.lastJob.found, 5);
  EXPECT_EQ(run.report.totals.lastJob.missing, 3);
  EXPECT_EQ(run.report.totals.processedCount, 5);
}

// A line that begins with a byte no name may hold is a header line before
// the first entry and a further line of the entry before it after that:
// gathered, kept and laid out as such, never taken for a name.
TEST(CatalogueJob, ALineNoNameCanBeginIsAContinuationLine) {
  const std::string menuRow = "\x1B[44m\x1B[1;37m\xB3";
  expectJobs({
      {"an ANSI menu on top keeps every line, the repeated ones too",
       {},
       menuRow + "\r\n" + menuRow + "\r\n\x1B[0m\r\nB.ZIP bee\r\nA.ZIP ay\r\n",
       menuRow + "\r\n" + menuRow + "\r\n\x1B[0m\r\nA.ZIP        ay\r\nB.ZIP        bee\r\n"},
      {"tab, +, | and > further lines keep their mark after the column",
       {},
       "B.ZIP        bee\r\n\tTAB\r\n+ plus\r\nA.ZIP        ay\r\n| bar\r\n> gt\r\n",
       "A.ZIP        ay\r\n" + kBlank13 + "| bar\r\n" + kBlank13 + "> gt\r\nB.ZIP        bee\r\n" +
           kBlank13 + "\tTAB\r\n" + kBlank13 + "+ plus\r\n"},
      {"a heading moves with the entry before it; a duplicate takes its lines along",
       {},
       "Z.ZIP        zed\r\n[Games]\r\n*** New ***\r\nA.ZIP        ay\r\n=====\r\n"
       "Z.ZIP        again\r\n[Dropped]\r\n",
       "A.ZIP        ay\r\n" + kBlank13 + "=====\r\nZ.ZIP        zed\r\n" + kBlank13 +
           "[Games]\r\n" + kBlank13 + "*** New ***\r\n"},
      {"a whole description on a tab line moves up, and /N edits only it",
       {"/N", "/S"},
       "A.ZIP\r\n\t23491 28/07/98 Game [231]\r\n\t12 Tabs stay\r\n",
       "A.ZIP        \t23491 28/07/98 Game\r\n" + kBlank13 + "\t12 Tabs stay\r\n"},
      {"a quoted long name stays an entry line, and so does a byte from 128 on",
       {},
       "\".github\" Templates\r\n\xB0\xB1 Block\r\n",
       "\".github\"    Templates\r\n\xB0\xB1" + std::string(11, ' ') + "Block\r\n"},
  });
}

// The line after an empty first line moves up once a run: where that line
// is empty too, the first run leaves the name alone on its line, the second
// moves the text up beside it, and from then on the catalogue stays as it
// is (the one shape a run writes that the next run changes).
TEST(CatalogueJob, AnEntryWithTwoEmptyFirstLinesSettlesOnTheSecondRun) {
  const struct {
    std::vector<std::string> arguments;
    std::string catalogue;
    std::string firstNight;
    std::string settled;
  } cases[] = {
      {{},
       "A.ZIP\r\n\r\n             second\r\nB.ZIP bee\r\n",
       "A.ZIP        \r\n             second\r\nB.ZIP        bee\r\n",
       "A.ZIP        second\r\nB.ZIP        bee\r\n"},
      {{"/F20", "/D30"},
       "A.ZIP   \r\n    \r\n  second\r\n",
       "A.ZIP              \r\n                             second\r\n",
       "A.ZIP              second\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.catalogue);
    TempDir dir;
    dir.write("FILES.BBS", c.catalogue);
    std::vector<std::string> check = c.arguments;
    check.push_back("--check");
    ASSERT_EQ(testing::runProgramIn(dir.path(), c.arguments).status, kExitNormal);
    EXPECT_EQ(dir.read("FILES.BBS"), c.firstNight);
    EXPECT_EQ(testing::runProgramIn(dir.path(), check).status, kExitWouldChange);
    for (int night = 2; night <= 3; ++night) {
      ASSERT_EQ(testing::runProgramIn(dir.path(), c.arguments).status, kExitNormal);
      EXPECT_EQ(dir.read("FILES.BBS"), c.settled) << "night " << night;
    }
    EXPECT_EQ(testing::runProgramIn(dir.path(), check).status, kExitNormal);
  }
}

TEST(CatalogueJob, ANameThatCannotBeAFileEndsTheRunAndKeepsTheCatalogue) {
  // The presence test and the /C file tell a missing file from a name that
  // runs through a file or names a directory: only the first is absent.
  struct Case {
    const char* label;
    std::string catalogue;
    std::vector<std::string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {"a path through a file",
       "GAME.ZIP/N Space game\r\nB.ZIP        Other\r\n",
       {"/E"},
       "Path not found"},
      {"parts that cancel each other",
       "SUB/.. Up\r\nB.ZIP        Other\r\n",
       {"/E"},
       "Path/File access error"},
      {"a /C name that names a directory",
       "B.ZIP        Other\r\n",
       {"/CSUB/.."},
       "Path/File access error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("FILES.BBS", c.catalogue);
    dir.write("GAME.ZIP", "zip");
    dir.write("B.ZIP", "zip");
    dir.makeDirectory("SUB");
    const RunResult run = testing::runProgramIn(dir.path(), c.arguments);
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_TRUE(testing::screenShowsFailure(run, c.message)) << run.screenText();
    EXPECT_EQ(dir.read("FILES.BBS"), c.catalogue);
    EXPECT_FALSE(dir.exists("FILES.BAK"));
  }
}

TEST(CatalogueJob, ShowsEveryPhaseInItsColourAndPlace) {
  TempDir dir;
  dir.write("FILES.BBS",
            "ZOO.ZIP      Animals game\r\n             second line\r\nALPHA.ZIP    First\r\n"
            "BETA.TXT     gone\r\n");
  dir.write("ZOO.ZIP", "z");
  dir.write("ALPHA.ZIP", "a");
  const RunResult run = testing::runProgramIn(dir.path(), {"/E"});
  ASSERT_EQ(run.status, kExitNormal);
  const Screen& screen = run.console->screen();
  struct Piece {
    int row, column;
    std::string text;
    int colour;
  };
  const Piece pieces[] = {
      {1, 1, "Reading information...", 15},
      {1, 23, " 101 %", 11},              // 93 of 92 bytes: positions count from 1,
      {1, 45, std::string(29, ' '), 15},  // the wiped "Processing file" status
      {2, 1, "Found files in FILES.BBS: 3 ", 13},
      {3, 1, "         Exist files: 2 ", 12},
      {4, 1, "      Files not found: 1 ", 12},
      {5, 1, "Sorting...", 15},
      {6, 1, "Creating new FILES.BBS ..", 14},
      {6, 26, " 100 %", 10},
      {7, 1, "Renaming...", 15},
      {8, 1, "Maximum length of file description: 23 bytes", 13},
      {9, 1, "Done.", 7},
  };
  for (const Piece& piece : pieces) {
    SCOPED_TRACE(piece.text);
    EXPECT_EQ(screen.rowText(piece.row).substr(piece.column - 1, piece.text.size()), piece.text);
    for (std::size_t i = 0; i < piece.text.size(); ++i) {
      EXPECT_EQ(screen.cell(piece.row, piece.column + static_cast<int>(i)).colour, piece.colour);
    }
  }
  EXPECT_EQ(run.screenText().find("Processing"), std::string::npos);
  EXPECT_EQ(run.console->cursorRow(), 10);
  EXPECT_EQ(screen.bellCount(), 0);
}

TEST(CatalogueJob, ShowsTheStatusLineWhileWriting) {
  // Stop the job right after the first entry was written to look at the screen.
  TempDir dir;
  dir.write("FILES.BBS", "B.ZIP        b\r\nLONGNAME.ZIP a\r\n");
  FaultyCalls calls;
  calls.failNth(CallKind::kSync, 1, EIO);
  const RunResult run = testing::runProgramIn(dir.path(), {}, calls);
  EXPECT_EQ(run.status, kExitFailure);
  const Screen& screen = run.console->screen();
  EXPECT_EQ(screen.rowText(1).substr(44, 29), "Processing file LONGNAME.ZIP ");
  EXPECT_EQ(screen.cell(1, 45).colour, 14);
  EXPECT_EQ(screen.rowText(4).substr(0, 31), "Creating new FILES.BBS .. 100 %");
  EXPECT_TRUE(testing::screenShowsFailure(run, "Device I/O error"));
}

TEST(CatalogueJob, ACatalogueWithoutAnyLineIsRemovedAndKeptAsBackup) {
  for (const std::string& catalogue : {std::string(), std::string("\x1A")}) {
    TempDir dir;
    dir.write("FILES.BBS", catalogue);
    Console console;
    Files files(SystemCalls::real(), dir.path());
    const Settings settings;
    RunTotals totals;
    testing::StringSink errors;
    ReplacingOutput output(files, false);
    const ArchiveReader archives{QuietFiles(SystemCalls::real())};
    const JobContext context{console, files, settings, totals, errors, output, archives, {}};
    EXPECT_EQ(CatalogueJob(context).run(), JobResult::kDone);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"FILES.BAK"});
    EXPECT_EQ(dir.read("FILES.BAK"), catalogue);
    const std::string row2 = console.screen().rowText(2);
    EXPECT_EQ(row2.substr(0, 28), "Found files in FILES.BBS: 0 ");
  }
}

std::string numberedCatalogue(int entries) {
  std::string text;
  for (int i = 0; i < entries; ++i) text += "F" + std::to_string(100000 + i) + ".ZIP  x\r\n";
  return text;
}

TEST(CatalogueJob, HoldsExactlyTheCapacityAndStopsAtTheNextEntryLine) {
  {
    TempDir dir;
    dir.write("FILES.BBS", numberedCatalogue(kMaxEntries));
    EXPECT_EQ(testing::runProgramIn(dir.path(), {}).status, kExitNormal);
    EXPECT_EQ(dir.read("FILES.BBS"), dir.read("FILES.BAK"));  // already in order
  }
  for (const std::string& extra :
       {std::string("NEW.ZIP x\r\n"), std::string("F100000.ZIP  dup\r\n")}) {
    TempDir dir;
    const std::string catalogue = numberedCatalogue(kMaxEntries) + extra;
    dir.write("FILES.BBS", catalogue);
    const RunResult run = testing::runProgramIn(dir.path(), {});
    EXPECT_EQ(run.status, kExitTableFull);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"FILES.BBS"});
    EXPECT_EQ(dir.read("FILES.BBS"), catalogue);
    EXPECT_NE(run.screenText().find("Sorry... Maximum amount of files in FILES.BBS:  3300 !"),
              std::string::npos);
    EXPECT_EQ(run.console->screen().bellCount(), 1);
    EXPECT_EQ(run.errors,
              "tavlorn: FILES.BBS: more names than the entry table holds (3300), left as it is; "
              "--max-entries=N raises the capacity (up to 1000000)\n");
  }
  // --max-entries moves the limit either way; the message names the capacity in force.
  const struct {
    int entries;
    std::string capacity;
    int status;
  } moved[] = {
      {5, "--max-entries=5", kExitNormal},
      {6, "--max-entries=5", kExitTableFull},
      {kMaxEntries + 1, "--max-entries=" + std::to_string(kMaxEntries + 1), kExitNormal},
      {20000, "--max-entries=20000", kExitNormal},
      {20001, "--max-entries=20000", kExitTableFull},
  };
  for (const auto& c : moved) {
    SCOPED_TRACE(std::to_string(c.entries) + " entries, " + c.capacity);
    TempDir dir;
    const std::string catalogue = numberedCatalogue(c.entries);
    dir.write("FILES.BBS", catalogue);
    const RunResult run = testing::runProgramIn(dir.path(), {c.capacity});
    EXPECT_EQ(run.status, c.status) << run.screenText();
    EXPECT_EQ(run.report.totals.lastJob.kept, c.status == kExitNormal ? c.entries : 0);
    if (c.status == kExitTableFull) {
      EXPECT_EQ(dir.list(), std::vector<std::string>{"FILES.BBS"});
      const std::string shown = c.capacity.substr(c.capacity.find('=') + 1);
      EXPECT_NE(
          run.screenText().find("Sorry... Maximum amount of files in FILES.BBS:  " + shown + " !"),
          std::string::npos)
          << run.screenText();
    }
  }
}

TEST(CatalogueJob, NamesTheNewFilesInTheCataloguesLetterCase) {
  TempDir dir;
  dir.write("files.bbs", "B b\r\nA a\r\n");
  ASSERT_EQ(testing::runProgramIn(dir.path(), {}).status, kExitNormal);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"files.bak", "files.bbs"}));
  TempDir mixed;
  mixed.write("Files.Bbs", "B b\r\nA a\r\n");
  ASSERT_EQ(testing::runProgramIn(mixed.path(), {}).status, kExitNormal);
  EXPECT_EQ(mixed.list(), (std::vector<std::string>{"FILES.BAK", "Files.Bbs"}));
}

// The job's look-ups share one listing of its directory, which must follow
// the job's own changes: an old backup in another letter case is deleted
// and so out of the way; a second one still is in the way.
TEST(CatalogueJob, FindsItsOldFilesInAnyLetterCaseAndSeesThemGone) {
  const std::string catalogue = "B b\r\nA a\r\n";
  const struct {
    const char* label;
    std::vector<std::pair<std::string, std::string>> old;
    int status;
    std::vector<std::string> left;
  } cases[] = {
      {"an old backup and sorted file in small letters",
       {{"files.bak", "old\r\n"}, {"files.srt", "stale"}},
       kExitNormal,
       {"FILES.BAK", "FILES.BBS"}},
      {"two old backups: the second is in the way",
       {{"files.bak", "old\r\n"}, {"FILES.BAK", "older\r\n"}},
       kExitFailure,
       {"FILES.BBS", "FILES.SRT", "files.bak"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("FILES.BBS", catalogue);
    for (const auto& [name, bytes] : c.old) dir.write(name, bytes);
    // A file system that ignores letter case (Windows) keeps one file for
    // two spellings: a second old backup cannot be there.
    if (dir.list().size() != c.old.size() + 1) continue;
    const RunResult run = testing::runProgramIn(dir.path(), {});
    EXPECT_EQ(run.status, c.status) << run.screenText();
    EXPECT_EQ(dir.list(), c.left);
    // Done: the catalogue is the backup. Failed: the catalogue is as it was.
    EXPECT_EQ(dir.read(c.status == kExitNormal ? "FILES.BAK" : "FILES.BBS"), catalogue);
  }
}

struct FailureCase {
  const char* label;
  std::vector<std::string> arguments;
  std::string message;
  // Prepares the fault and the directory.
  void (*prepare)(FaultyCalls&, TempDir&);
  bool sortedFileLeft;
  std::string appended{};  // what another program added meanwhile
};

TEST(CatalogueJob, EveryFailureLeavesTheCatalogueAsItWas) {
  const std::string catalogue = "B.ZIP        b\r\n             more\r\nA.ZIP        a\r\n";
  const FailureCase cases[] = {
      {"a missing /C file", {"/CNONE.TXT"}, "File not found", [](FaultyCalls&, TempDir&) {}, true},
      {"/F below 3", {"/F2"}, "Illegal function call", [](FaultyCalls&, TempDir&) {}, true},
      {"/D below 3 with a second line",
       {"/D2"},
       "Illegal function call",
       [](FaultyCalls&, TempDir&) {},
       true},
      {"files.srt cannot be created",
       {},
       "Path/File access error",
       [](FaultyCalls& calls, TempDir&) { calls.failPath(CallKind::kOpen, "/FILES.SRT", EACCES); },
       false},
      {"files.bak cannot be deleted",
       {},
       "File already exists",
       [](FaultyCalls& calls, TempDir& dir) {
         dir.write("FILES.BAK", "older");
         calls.failPath(CallKind::kRemove, "/FILES.BAK", EACCES);
       },
       true},
      {"a full disk",
       {},
       "Disk full",
       [](FaultyCalls& calls, TempDir&) { calls.failNth(CallKind::kWrite, 1, ENOSPC); },
       true},
      {"a catalogue changed meanwhile",
       {},
       "Permission denied",
       [](FaultyCalls& calls, TempDir& dir) {
         calls.before(CallKind::kSync, 1, [&dir] {
           dir.write("FILES.BBS", dir.read("FILES.BBS") + "NEW.ZIP      uploaded\r\n");
         });
       },
       true,
       "NEW.ZIP      uploaded\r\n"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("FILES.BBS", catalogue);
    FaultyCalls calls;
    c.prepare(calls, dir);
    const std::string before = dir.read("FILES.BBS");
    const RunResult run = testing::runProgramIn(dir.path(), c.arguments, calls);
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_TRUE(testing::screenShowsFailure(run, c.message)) << run.screenText();
    EXPECT_EQ(dir.read("FILES.BBS"), before + c.appended);
    EXPECT_EQ(dir.exists("FILES.SRT"), c.sortedFileLeft);
  }
}

TEST(CatalogueJob, AMissingExtraLinesFileFailsBeforeAnyEntryIsWritten) {
  TempDir dir;
  dir.write("FILES.BBS", "A.ZIP a\r\n");
  EXPECT_EQ(testing::runProgramIn(dir.path(), {"/CNONE.TXT"}).status, kExitFailure);
  EXPECT_EQ(dir.read("FILES.SRT"), "");
}

TEST(CatalogueJob, FallsBackToTwoRenamesWhereLinksAreRefused) {
  TempDir dir;
  dir.write("FILES.BBS", "B.ZIP        b\r\nA.ZIP        a\r\n");
  FaultyCalls calls;
  calls.failNth(CallKind::kLink, 1, EPERM);
  ASSERT_EQ(testing::runProgramIn(dir.path(), {}, calls).status, kExitNormal);
  EXPECT_EQ(dir.read("FILES.BBS"), "A.ZIP        a\r\nB.ZIP        b\r\n");
  EXPECT_EQ(dir.read("FILES.BAK"), "B.ZIP        b\r\nA.ZIP        a\r\n");
}

}  // namespace
}  // namespace tavlorn

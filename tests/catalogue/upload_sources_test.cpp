// Where --add-new and --refill take descriptions from (.TIC files, DESCRIPT.ION,
// the archive), which files are never uploads, names that clash but for
// letter case, and what a source that cannot be read this time leaves.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "basic/crc32.h"
#include "support/archive_maker.h"
#include "support/exit_statuses.h"
#include "support/failing_allocations.h"
#include "support/intercepted_calls.h"
#include "support/recording_calls.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::ArchiveFormat;
using testing::makeArchive;
using testing::RunResult;
using testing::TempDir;

struct File {
  std::string name;  // below the area, "tics/A.TIC"
  std::string bytes;
};

std::string zipWith(const std::string& diz) {
  return makeArchive(ArchiveFormat::kZip, {{"FILE_ID.DIZ", diz}, {"PROGRAM.EXE", "MZ program"}});
}

std::string crcOf(const std::string& bytes) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", crc32(0, bytes));
  return text;
}

// A file echo's control file for `upload` (named `file`), its lines ended by
// `end`, `lines` (LDesc, Desc) among the usual others, with the upload's own
// Crc and Size.
std::string ticFor(const std::string& file, const std::string& upload,
                   const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string tic = "Area BBSFILES" + end + "Origin 2:5020/1" + end + "File " + file + end;
  for (const std::string& line : lines) tic += line + end;
  tic += "Crc " + crcOf(upload) + end + "Size " + std::to_string(upload.size()) + end;
  return tic + "Path 2:5020/1 1700000000" + end + "Seenby 2:5020/2" + end;
}

// `count` lines of `width` bytes each, their numbers first, joined by `end`.
std::string wideLines(std::size_t count, std::size_t width, const std::string& end = "\r\n") {
  std::string lines;
  for (std::size_t i = 1; i <= count; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    line.resize(width, 'w');
    lines += (i > 1 ? end : "") + line;
  }
  return lines;
}

// The uploads of the cases, each with a FILE_ID.DIZ that says so.
const std::string kGame = zipWith("Game from its DIZ");
const std::string kTool = zipWith("Tool from its DIZ");

struct SourceCase {
  const char* label;
  std::vector<File> files;  // the area, FILES.BBS among them
  std::vector<std::string> arguments;
  std::string expected;  // FILES.BBS afterwards
  std::string errors;    // standard error
  int status = kExitNormal;
};

void expectRuns(const std::vector<SourceCase>& cases) {
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    for (const File& file : c.files) {
      const std::size_t slash = file.name.rfind('/');
      if (slash != std::string::npos && !dir.exists(file.name.substr(0, slash))) {
        dir.makeDirectory(file.name.substr(0, slash));
      }
      dir.write(file.name, file.bytes);
    }
    // The uploads arrived an hour ago.
    testing::ClockedCalls later(testing::minutesFromNow(60));
    const RunResult run = testing::runProgramIn(dir.path(), c.arguments, later);
    EXPECT_EQ(run.status, c.status) << run.screenText();
    EXPECT_EQ(dir.read("FILES.BBS"), c.expected);
    EXPECT_EQ(run.errors, c.errors);
  }
}

TEST(DescriptionSources, TheFirstSourceThatGivesADescriptionWins) {
  const std::string notes = "just a text\r\n";
  const std::string wrongCrc =
      "Area X\r\nFile GAME.ZIP\r\nCrc 12345678\r\nLDesc from a wrong one\r\n";
  expectRuns({
      {"a .TIC beside the upload before DESCRIPT.ION and the archive; its LDesc lines, else Desc",
       {{"FILES.BBS", "A.ZIP        a\r\n"},
        {"GAME.ZIP", kGame},
        {"GAME.TIC",
         ticFor("GAME.ZIP", kGame, {"Desc short", "LDesc Game from its TIC", "LDesc   second"})},
        {"TOOL.ZIP", kTool},
        {"toolx.tic", ticFor("tool.zip", kTool, {"Desc Tool from its Desc"}, "\n")},
        {"NOTES.TXT", notes},
        {"descript.ion",
         "GAME.ZIP not this\r\nTOOL.ZIP nor this\r\nNOTES.TXT Notes from "
         "DESCRIPT.ION\r\n"}},
       {"--add-new"},
       "A.ZIP        a\r\nGAME.ZIP     Game from its TIC\r\n               second\r\nNOTES.TXT    "
       "Notes from DESCRIPT.ION\r\nTOOL.ZIP     Tool from its Desc\r\n",
       ""},
      {"DESCRIPT.ION: a quoted name, a byte 4 and what follows it, CP437 text; then the archive",
       {{"FILES.BBS", "A.ZIP        a\r\n"},
        {"GAME.ZIP", kGame},
        {"TOOL.ZIP", kTool},
        {"NOTES.TXT", notes},
        {"MORE.ZIP", kGame},
        {"DESCRIPT.ION",
         "\"game.zip\" Game from DESCRIPT.ION\x04\x01\x02 4DOS data\r\n"
         "TOOL.ZIP   \x9A\x81"
         "ber Tool \xB0\xB1\r\nGONE.ZIP Not here\r\n"}},
       {"--add-new"},
       "A.ZIP        a\r\nGAME.ZIP     Game from DESCRIPT.ION\r\nMORE.ZIP     Game from its "
       "DIZ\r\nNOTES.TXT    \r\nTOOL.ZIP     \x9A\x81"
       "ber Tool \xB0\xB1\r\n",
       ""},
      {"a .TIC that cannot vouch for the upload is named, and the next source is used",
       {{"FILES.BBS", "A.ZIP        a\r\n"},
        {"NOTES.TXT", notes},
        {"BAD.TIC", "File NOTES.TXT\nCrc 12G4\nDesc no checksum\n"},
        {"TOOL.ZIP", kTool},
        {"BAD2.TIC", "File tool.zip\r\nSize 12,345\r\nDesc no size\r\n"},
        {"DESCRIPT.ION", "TOOL.ZIP Tool from DESCRIPT.ION\r\n"}},
       {"--add-new"},
       "A.ZIP        a\r\nNOTES.TXT    \r\nTOOL.ZIP     Tool from DESCRIPT.ION\r\n",
       "tavlorn: BAD.TIC: not used for NOTES.TXT: its Crc line is no CRC-32 in hex\n"
       "tavlorn: BAD2.TIC: not used for TOOL.ZIP: its Size line is no size in bytes\n"},
      {"of several .TIC files the first right one wins, the --tic-dir's after the directory's; "
       "LFile names the upload too",
       {{"FILES.BBS", "A.ZIP        a\r\n"},
        {"GAME.ZIP", kGame},
        {"A.TIC", wrongCrc},
        {"B.TIC", ticFor("GAME.ZIP", kGame, {"LDesc Game from B.TIC"})},
        {"tics/C.TIC", ticFor("GAME.ZIP", kGame, {"LDesc Game from the tosser's"})},
        {"TOOL.ZIP", kTool},
        {"tics/T.TIC", ticFor("tool.zip", kTool, {"LDesc Tool from the tosser's"})},
        {"Notes.txt", notes},
        {"tics/N.TIC", ticFor("NOTES~1.TXT", notes, {"LFile NOTES.TXT", "Desc Notes by LFile"})}},
       {"--add-new", "--tic-dir=tics"},
       "A.ZIP        a\r\nGAME.ZIP     Game from B.TIC\r\nNotes.txt    Notes by LFile\r\nTOOL.ZIP "
       "    Tool from the tosser's\r\n",
       "tavlorn: A.TIC: not used for GAME.ZIP: its Crc is 12345678, the file's " + crcOf(kGame) +
           "\n"},
      {"escape sequences leave whole from every source, pipe codes stay",
       {{"FILES.BBS", "A.ZIP        a\r\n"},
        {"GAME.ZIP", kGame},
        {"GAME.TIC", ticFor("GAME.ZIP", kGame, {"LDesc \x1b[1;31mRed\x1b[0m |07Game"})},
        {"NOTES.TXT", notes},
        {"DESCRIPT.ION", "NOTES.TXT \x1b]0;title\x07Notes \x1b[5mblink\r\n"}},
       {"--add-new"},
       "A.ZIP        a\r\nGAME.ZIP     Red |07Game\r\nNOTES.TXT    Notes blink\r\n",
       ""},
      {"a line of any source longer than 4096 bytes is left out whole, and said so",
       {{"FILES.BBS", "A.ZIP        a\r\n"},
        {"NOTES.TXT", notes},
        {"DESCRIPT.ION", "NOTES.TXT " + std::string(5000, 'd') + "\r\n"},
        {"GAME.ZIP", kGame},
        {"GAME.TIC", ticFor("GAME.ZIP", kGame, {"LDesc " + std::string(5000, 't'), "LDesc end"})},
        {"LONG.ZIP", zipWith("first\r\n" + std::string(6003, 'x') + "\r\nlast\r\n")}},
       {"--add-new"},
       "A.ZIP        a\r\nGAME.ZIP     end\r\nLONG.ZIP     first\r\n             last\r\nNOTES.TXT "
       "  "
       " \r\n",
       "tavlorn: GAME.ZIP: 1 line of its description left out (1 longer than 4096 bytes)\n"
       "tavlorn: LONG.ZIP: 1 line of its description left out (1 longer than 4096 bytes)\n"
       "tavlorn: NOTES.TXT: added without a description: 1 line of its description left out (1 "
       "longer than 4096 bytes)\n"},
      {"a FILE_ID.DIZ past the 64 KiB read of it: whole lines only, the rest counted",
       {{"FILES.BBS", "A.ZIP        a\r\n"},
        // 12 lines of 7000 bytes: 9 lie whole within the bound, the 10th is cut by it.
        {"ART.ZIP", zipWith(wideLines(12, 7000))},
        {"MANY.ZIP", zipWith(wideLines(3000, 30))},
        {"ONE.ZIP", zipWith(std::string(70000, 'o'))}},
       {"--add-new"},
       "A.ZIP        a\r\nART.ZIP      \r\nMANY.ZIP     " + wideLines(20, 30, "\r\n             ") +
           "\r\nONE.ZIP      \r\n",
       "tavlorn: ART.ZIP: added without a description: 12 lines of its description left out (9 "
       "longer than 4096 bytes; 3 past the first 64 KiB of the member, which alone are read)\n"
       "tavlorn: MANY.ZIP: 2980 lines of its description left out (only 20 with text are taken)\n"
       "tavlorn: ONE.ZIP: added without a description: 1 line of its description left out (1 past "
       "the first 64 KiB of the member, which alone are read)\n"},
      {"a DESCRIPT.ION past the 4 MiB read of it: what it may describe past them is said",
       {{"FILES.BBS", "A.ZIP        a\r\n"},
        {"DESCRIPT.ION", "EARLY.TXT Early one\r\n" + std::string(4 << 20, 'f') +
                             "\r\nLATE.ZIP "
                             "Late one\r\n"},
        {"EARLY.TXT", notes},
        {"LATE.ZIP", kGame}},
       {"--add-new"},
       "A.ZIP        a\r\nEARLY.TXT    Early one\r\nLATE.ZIP     Game from its DIZ\r\n",
       "tavlorn: DESCRIPT.ION: not used for LATE.ZIP: only its first 4 MiB are read, and a line "
       "for LATE.ZIP may lie past them\n"},
      {"what a source not used says joins the one line of the upload",
       {{"FILES.BBS", "A.ZIP        a\r\n"},
        {"GARB.ZIP", kGame.substr(0, kGame.size() - 10)},
        {"B4.TIC", "File GARB.ZIP\r\nCrc XYZ\r\n"}},
       {"--add-new"},
       "A.ZIP        a\r\n",
       "tavlorn: GARB.ZIP: not added this run: damaged or cut short (no whole archive found); each "
       "run tries again, until it reads whole, an entry lists it, or --exclude=GARB.ZIP leaves it "
       "out; B4.TIC not used: its Crc line is no CRC-32 in hex\n",
       kExitLeftAsItIs},
      {"the same order in tree mode, each directory with its own files",
       {{"FILES.BBS", "A.ZIP        a\r\n"},
        {"games/FILES.BBS", "B.ZIP        b\r\n"},
        {"games/GAME.ZIP", kGame},
        {"games/GAME.TIC", ticFor("GAME.ZIP", kGame, {"LDesc Game from games/GAME.TIC"})},
        {"games/TOOL.ZIP", kTool},
        {"games/DESCRIPT.ION", "TOOL.ZIP Tool from games/DESCRIPT.ION\r\n"},
        {"TOOL.ZIP", kTool},
        {"GAME.TIC", ticFor("TOOL.ZIP", kTool, {"LDesc Tool from the root's .TIC"})}},
       {"--add-new", "/ALL"},
       "A.ZIP        a\r\nTOOL.ZIP     Tool from the root's .TIC\r\n",
       ""},
  });
}

TEST(DescriptionSources, OnlyUploadsAreAddedAndACaseClashOnlyOnce) {
  expectRuns({
      {"other programs' files are never uploads, nor what --exclude names",
       {{"FILES.BBS", "A.ZIP        a\r\n"},
        {"DESCRIPT.ION", "KEEP.TXT Kept\r\n"},
        {"X.TIC", "File OTHER.ZIP\r\n"},
        {"FILES.BBS~", "x"},
        {"FILES.BA~", "x"},
        {"00INDEX.TXT", "x"},
        {"00-index.txt", "x"},
        {"INDEX.HTM", "x"},
        {"index.html", "x"},
        {"ALLFILES.TXT", "x"},
        {"NewFiles.Txt", "x"},
        {"filesbbs.dat", "x"},
        {".listing", "x"},
        {"README.NFO", "x"},
        {"group.nfo", "x"},
        {"WILDCAT.TXT", "x"},
        {"KEEP.TXT", "x"}},
       {"--add-new", "--exclude=*.NFO", "--exclude=wildcat.txt"},
       "A.ZIP        a\r\nKEEP.TXT     Kept\r\n",
       ""},
      {"names that clash but for letter case: one is added, where no entry lists any of them",
       {{"FILES.BBS", "Game.Zip     listed\r\n"},
        {"GAME.ZIP", kGame},
        {"game.zip", kGame},
        {"tool.zip", kTool},
        {"Tool.zip", kTool},
        {"TOOL.ZIP", kTool},
        {"EMPTY.ZIP", ""},
        {"empty.zip", kTool}},
       {"--add-new"},
       "Game.Zip     listed\r\nTOOL.ZIP     Tool from its DIZ\r\nempty.zip    Tool from its "
       "DIZ\r\n",
       "tavlorn: Tool.zip: not added: the same name as TOOL.ZIP but for letter case; rename or "
       "remove one of them\n"
       "tavlorn: game.zip: not added: the same name as the listed Game.Zip but for letter case; "
       "rename or remove one of them\n"
       "tavlorn: tool.zip: not added: the same name as TOOL.ZIP but for letter case; rename or "
       "remove one of them\n"},
  });
}

TEST(Refill, FillsBlanksAndPlaceholdersOfListedEntriesAndNothingElse) {
  std::vector<File> files = {
      {"FILES.BBS",
       "A.ZIP        No description available\r\n"
       "B.ZIP\r\n"
       "C.ZIP          description not AVALIABLE  \r\n"
       "D.ZIP        No Description\r\n"
       "E.ZIP        No ID File Found For This Archive File.\r\n"
       "F.ZIP        No description available\r\n"
       "             but a continuation line says more\r\n"
       "G.ZIP        A real description\r\n"
       "H.ZIP        No description available\r\n"
       "I.NFO        No description available\r\n"
       "J.ZIP        No description available yet\r\n"
       "K.ZIP        \r\n"
       "\r\n"
       "   \r\n"
       "l.zip        \r\n"
       "M.ZIP        \r\n"
       "N.ZIP         No description available. \r\n"},
      {"A.ZIP", zipWith("Filled A")},
      {"B.ZIP", zipWith("Filled B")},
      {"C.ZIP", zipWith("Filled C")},
      {"D.ZIP", zipWith("Filled D")},
      {"E.ZIP", "e"},
      {"E.TIC", ticFor("E.ZIP", "e", {"LDesc Filled from E.TIC"})},
      {"F.ZIP", zipWith("Filled F")},
      {"G.ZIP", zipWith("Filled G")},
      {"I.NFO", zipWith("Filled I")},
      {"J.ZIP", zipWith("Filled J")},
      {"K.ZIP", zipWith("Filled K")},
      {"L.ZIP", zipWith("Filled by its spelling on disk")},
      {"M.ZIP", "no archive, no description"},
      {"N.ZIP", zipWith("Filled N")},
      {"NEW.ZIP", zipWith("New")},
      {"DESCRIPT.ION", "B.ZIP Filled from DESCRIPT.ION\r\nI.NFO Filled from DESCRIPT.ION\r\n"},
  };
  const std::vector<File> waiting = {
      {"FILES.BBS", "BROKEN.ZIP   No description available\r\nG.ZIP        A real description\r\n"},
      {"BROKEN.ZIP", makeArchive(ArchiveFormat::kZip, {{"FILE_ID.DIZ", "x"}}).substr(0, 40)},
      {"G.ZIP", zipWith("Filled G")},
      {"NEW.ZIP", zipWith("New")},
  };
  expectRuns({
      {"placeholders in any case, with blanks and a final full stop, and blanks, but no "
       "continuation line with text, no other text, no missing or excluded file; --refill "
       "alone adds nothing",
       files,
       {"--refill", "--exclude=*.nfo"},
       "A.ZIP        Filled A\r\nB.ZIP        Filled from DESCRIPT.ION\r\nC.ZIP        Filled "
       "C\r\nD.ZIP        Filled D\r\nE.ZIP        Filled from E.TIC\r\nF.ZIP        No "
       "description available\r\n             but a continuation line says more\r\nG.ZIP        "
       "A real description\r\nH.ZIP        No description available\r\nI.NFO        No "
       "description available\r\nJ.ZIP        No description available yet\r\nK.ZIP        Filled "
       "K\r\nM.ZIP        \r\nN.ZIP        Filled N\r\nl.zip        Filled by its spelling on "
       "disk\r\n",
       ""},
      {"a blank whose sources cannot be read this time waits for the next run",
       waiting,
       {"--refill", "--add-new"},
       "BROKEN.ZIP   No description available\r\nG.ZIP        A real description\r\nNEW.ZIP      "
       "New\r\n",
       "tavlorn: BROKEN.ZIP: not filled in this run: damaged or cut short (no whole archive "
       "found); each run tries again, until it reads whole, its entry has a description, or "
       "--exclude=BROKEN.ZIP leaves it out\n",
       kExitLeftAsItIs},
  });
}

TEST(Refill, TheDiffTheSummaryAndTheScreenCountWhatWasAddedAndFilledIn) {
  TempDir dir;
  dir.write("FILES.BBS", "OLD.ZIP      No description available\r\n");
  dir.write("OLD.ZIP", zipWith("Described at last"));
  dir.write("NEW.ZIP", zipWith("Fresh"));
  const std::vector<std::string> arguments = {"--add-new", "--refill"};
  std::vector<std::string> diff = {"--diff"};
  diff.insert(diff.end(), arguments.begin(), arguments.end());
  const RunResult preview = testing::runProgramIn(dir.path(), diff);
  EXPECT_EQ(preview.status, kExitNormal);
  EXPECT_EQ(preview.output,
            "--- a/FILES.BBS\n+++ b/FILES.BBS\n@@ -1 +1,2 @@\n-OLD.ZIP      No description "
            "available\r\n+NEW.ZIP      Fresh\r\n+OLD.ZIP      Described at last\r\n");
  EXPECT_EQ(preview.errors,
            "tavlorn: FILES.BBS: 1 entries kept, 0 duplicate lines dropped, 0 dropped by /E, 0 "
            "descriptions dropped by /K, 0 header lines kept, 1 new files added, 1 descriptions "
            "filled in; would change\n");
  EXPECT_EQ(dir.read("FILES.BBS"), "OLD.ZIP      No description available\r\n");

  const RunResult run = testing::runProgramIn(dir.path(), arguments);
  EXPECT_EQ(run.status, kExitNormal);
  EXPECT_EQ(dir.read("FILES.BBS"), "NEW.ZIP      Fresh\r\nOLD.ZIP      Described at last\r\n");
  EXPECT_NE(run.screenText().find("New files added: 1\nDescriptions filled in: 1\n"),
            std::string::npos)
      << run.screenText();
  // A description once given is never changed again.
  const RunResult again = testing::runProgramIn(dir.path(), {"--refill"});
  EXPECT_NE(again.screenText().find("Descriptions filled in: 0\n"), std::string::npos);
  EXPECT_EQ(dir.read("FILES.BBS"), "NEW.ZIP      Fresh\r\nOLD.ZIP      Described at last\r\n");
}

// A tree of two areas of four uploads each: two with a .TIC beside them,
// one that DESCRIPT.ION describes, one that only its archive does; and, beside
// the tree, a tosser's directory of .TIC files for other files.
void writeTwoAreas(const TempDir& dir, bool withUploads) {
  dir.makeDirectory("bbs");
  dir.write("bbs/FILES.BBS", "ROOT.ZIP     root\r\n");
  dir.makeDirectory("tics");
  for (int i = 0; i < 3; ++i) {
    const std::string name = "OTHER" + std::to_string(i) + ".ZIP";
    dir.write("tics/" + name + ".TIC", ticFor(name, "x", {"LDesc elsewhere"}));
  }
  for (const std::string area : {"bbs/one/", "bbs/two/"}) {
    dir.makeDirectory(area);
    dir.write(area + "FILES.BBS", "OLD.ZIP      old\r\n");
    dir.write(area + "DESCRIPT.ION", "LISTED.ZIP From DESCRIPT.ION\r\n");
    for (const std::string name : {"TIC1.ZIP", "TIC2.ZIP"}) {
      const std::string upload = zipWith(name);
      dir.write(area + name + ".TIC", ticFor(name, upload, {"LDesc From its TIC"}));
      if (withUploads) dir.write(area + name, upload);
    }
    if (!withUploads) continue;
    dir.write(area + "LISTED.ZIP", kGame);
    dir.write(area + "DIZ.ZIP", kTool);
  }
}

TEST(DescriptionSources, EachSourceFileIsReadOnceAndAnUploadCostsAtMostTwoStatusCalls) {
  const std::vector<std::string> arguments = {"--add-new", "/ALL", "--tic-dir=../tics"};
  TempDir without;
  writeTwoAreas(without, false);
  testing::RecordingCalls none;
  ASSERT_EQ(testing::runProgramIn(without.at("bbs"), arguments, none).status, kExitNormal);

  TempDir dir;
  writeTwoAreas(dir, true);
  testing::RecordingCalls calls;
  calls.setClock(testing::minutesFromNow(60));
  ASSERT_EQ(testing::runProgramIn(dir.at("bbs"), arguments, calls).status, kExitNormal);
  EXPECT_EQ(dir.read("bbs/one/FILES.BBS"),
            "DIZ.ZIP      Tool from its DIZ\r\nLISTED.ZIP   From DESCRIPT.ION\r\nOLD.ZIP      "
            "old\r\nTIC1.ZIP     From its TIC\r\nTIC2.ZIP     From its TIC\r\n");
  EXPECT_EQ(dir.read("bbs/two/FILES.BBS"), dir.read("bbs/one/FILES.BBS"));

  std::map<std::string, int> opens;
  int ticListings = 0;
  for (const testing::CallRecord& call : calls.records()) {
    if (call.kind == CallKind::kOpen && call.path.starts_with(dir.path() + "/")) {
      ++opens[call.path.substr(dir.path().size() + 1)];
    }
    if (call.kind == CallKind::kListDirectory && call.path.ends_with("/tics")) ++ticListings;
  }
  EXPECT_EQ(ticListings, 1);
  for (const std::string area : {"bbs/one/", "bbs/two/"}) {
    for (const char* source : {"DESCRIPT.ION", "TIC1.ZIP.TIC", "TIC2.ZIP.TIC"}) {
      EXPECT_EQ(opens[area + source], 1) << area << source;
    }
    // Read for its checksum only, for its archive only, not at all.
    EXPECT_EQ(opens[area + "TIC1.ZIP"], 1);
    EXPECT_EQ(opens[area + "DIZ.ZIP"], 1);
    EXPECT_EQ(opens[area + "LISTED.ZIP"], 0);
  }
  for (int i = 0; i < 3; ++i) {
    const std::string tic = "bbs/../tics/OTHER" + std::to_string(i) + ".ZIP.TIC";
    EXPECT_EQ(opens[tic], 1) << tic;
  }
  const long uploads = 8;
  const long perUploads = calls.calls(CallKind::kStatus) - none.calls(CallKind::kStatus);
  EXPECT_LE(perUploads, 2 * uploads);
  std::cout << "[ calls    ] --add-new: " << perUploads << " status calls for " << uploads
            << " uploads (.TIC beside, DESCRIPT.ION, archive), "
            << calls.calls(CallKind::kOpen) - none.calls(CallKind::kOpen) << " opens\n";
}

// The area of the fault sweep: an upload with a .TIC beside it, one with its
// .TIC in the --tic-dir, one that DESCRIPT.ION describes, one that only its
// archive does, and a listed blank.
void writeSweptArea(const TempDir& dir) {
  dir.write("FILES.BBS", "BLANK.ZIP    No description available\r\n");
  dir.write("BLANK.ZIP", zipWith("Blank no more"));
  const std::string ticked = zipWith("not this");
  dir.write("TICKED.ZIP", ticked);
  dir.write("TICKED.TIC", ticFor("TICKED.ZIP", ticked, {"LDesc From its TIC"}));
  dir.makeDirectory("tics");
  const std::string far = zipWith("nor this");
  dir.write("FAR.ZIP", far);
  dir.write("tics/FAR.TIC", ticFor("FAR.ZIP", far, {"LDesc From the tosser's TIC"}));
  dir.write("LISTED.TXT", "a text");
  dir.write("DESCRIPT.ION", "LISTED.TXT From DESCRIPT.ION\r\n");
  dir.write("DIZ.ZIP", zipWith("From its DIZ"));
}

TEST(DescriptionSources, EveryFailingCallOfASourceLeavesTheUploadOrTheBlankForTheNextRun) {
  const std::vector<std::string> arguments = {"--add-new", "--refill", "--tic-dir=tics"};
  TempDir clean;
  writeSweptArea(clean);
  testing::RecordingCalls recording;
  recording.setClock(testing::minutesFromNow(60));
  ASSERT_EQ(testing::runProgramIn(clean.path(), arguments, recording).status, kExitNormal);
  const std::string fresh = clean.read("FILES.BBS");
  ASSERT_EQ(fresh,
            "BLANK.ZIP    Blank no more\r\nDIZ.ZIP      From its DIZ\r\nFAR.ZIP      From the "
            "tosser's TIC\r\nLISTED.TXT   From DESCRIPT.ION\r\nTICKED.ZIP   From its TIC\r\n");
  // The calls of the sources: the listing of the --tic-dir, and every call
  // from the open of a source file or an upload to its close.
  const auto isSource = [&clean](const std::string& path) {
    for (const char* name : {"BLANK.ZIP", "TICKED.ZIP", "TICKED.TIC", "FAR.ZIP", "tics/FAR.TIC",
                             "LISTED.TXT", "DESCRIPT.ION", "DIZ.ZIP"}) {
      if (path == clean.at(name)) return true;
    }
    return false;
  };
  std::vector<long> swept;
  bool reading = false;
  for (std::size_t i = 0; i < recording.records().size(); ++i) {
    const testing::CallRecord& call = recording.records()[i];
    if (call.kind == CallKind::kOpen && isSource(call.path)) reading = true;
    if (reading || (call.kind == CallKind::kListDirectory && call.path == clean.at("tics"))) {
      swept.push_back(static_cast<long>(i + 1));
    }
    if (call.kind == CallKind::kClose) reading = false;
  }
  ASSERT_GT(swept.size(), 20u);
  const auto entryOf = [](const std::string& catalogue, const std::string& name) {
    const std::size_t at = catalogue.find(name + " ");
    if (at == std::string::npos) return std::string();
    return catalogue.substr(at, catalogue.find("\r\n", at) - at);
  };
  int described = 0, left = 0;
  for (const long nth : swept) {
    for (const int error : {EIO, EACCES, ENOENT}) {
      SCOPED_TRACE("call " + std::to_string(nth) + " failing with " + std::strerror(error));
      TempDir dir;
      writeSweptArea(dir);
      testing::FaultyCalls calls;
      calls.failNthCall(nth, error);
      calls.setClock(testing::minutesFromNow(60));
      const RunResult run = testing::runProgramIn(dir.path(), arguments, calls);
      ASSERT_TRUE(calls.failed());
      EXPECT_EQ(calls.openHandles(), 0u) << "a file left open";
      const std::string now = dir.read("FILES.BBS");
      bool anyLeft = false;
      for (const char* name : {"DIZ.ZIP", "FAR.ZIP", "LISTED.TXT", "TICKED.ZIP"}) {
        const std::string entry = entryOf(now, name);
        if (entry == entryOf(fresh, name)) {
          ++described;
          continue;
        }
        // Never added blank, nor with a description of a later source.
        EXPECT_EQ(entry, "") << run.errors;
        EXPECT_NE(run.errors.find(std::string(name) + ": not added this run: "), std::string::npos)
            << run.errors;
        anyLeft = true;
        ++left;
      }
      if (entryOf(now, "BLANK.ZIP") == entryOf(fresh, "BLANK.ZIP")) {
        ++described;
      } else {
        EXPECT_EQ(entryOf(now, "BLANK.ZIP"), "BLANK.ZIP    No description available");
        EXPECT_NE(run.errors.find("BLANK.ZIP: not filled in this run: "), std::string::npos)
            << run.errors;
        anyLeft = true;
        ++left;
      }
      EXPECT_EQ(run.status, anyLeft ? kExitLeftAsItIs : kExitNormal) << run.errors;
      if (!anyLeft) continue;
      testing::ClockedCalls later(testing::minutesFromNow(60));
      EXPECT_EQ(testing::runProgramIn(dir.path(), arguments, later).status, kExitNormal);
      EXPECT_EQ(dir.read("FILES.BBS"), fresh);
    }
  }
  std::cout << "[ faults   ] sources: " << swept.size() << " calls x 3 errors: " << described
            << " files described all the same, " << left
            << " left for the next run, none added or filled in otherwise\n";
  EXPECT_GT(left, 0);
}

// The area of the sweep of failed allocations: that of the sweep of failed
// calls, and uploads that take the other two ways through an archive: one
// read block by block (past 1 MiB), one unpacked through a filter.
void writeAllocationArea(const TempDir& dir) {
  writeSweptArea(dir);
  dir.write("LARGE.ZIP",
            makeArchive(ArchiveFormat::kZipStored, {{"DATA.BIN", std::string(1536 * 1024, 'd')},
                                                    {"FILE_ID.DIZ", "Large one"}}));
  dir.write("PACKED.TGZ", makeArchive(ArchiveFormat::kTarGzip, {{"FILE_ID.DIZ", "Packed one"}}));
}

TEST(DescriptionSources, RunningOutOfMemoryAtAnyStepOfReadingTheSourcesLeavesNoFileOpen) {
  const std::vector<std::string> arguments = {"--add-new", "--refill", "--tic-dir=tics"};
  const std::string old = "BLANK.ZIP    No description available\r\n";
  TempDir clean;
  writeAllocationArea(clean);
  testing::RecordingCalls recording;
  recording.setClock(testing::minutesFromNow(60));
  ASSERT_EQ(testing::runProgramIn(clean.path(), arguments, recording).status, kExitNormal);
  const std::string fresh = clean.read("FILES.BBS");
  ASSERT_NE(fresh.find("LARGE.ZIP    Large one\r\nLISTED.TXT   From DESCRIPT.ION\r\nPACKED.TGZ   "
                       "Packed one\r\n"),
            std::string::npos)
      << fresh;
  // Allocations fail from the first open of a file of the area other than
  // the catalogue on: of the first source or upload.
  long firstSourceOpen = 0;
  for (long opens = 0; const testing::CallRecord& call : recording.records()) {
    if (call.kind != CallKind::kOpen) continue;
    ++opens;
    if (call.path.starts_with(clean.path() + "/") && !call.path.ends_with("/FILES.BBS") &&
        !call.path.ends_with("/FILES.SRT")) {
      firstSourceOpen = opens;
      break;
    }
  }
  ASSERT_GT(firstSourceOpen, 0);
  const auto failFromThere = [firstSourceOpen](testing::FaultyCalls& calls, long nth) {
    calls.before(CallKind::kOpen, firstSourceOpen, [nth] { testing::failAllocation(nth); });
  };
  long steps = 0;
  {
    TempDir dir;
    writeAllocationArea(dir);
    testing::FaultyCalls calls;
    calls.setClock(testing::minutesFromNow(60));
    failFromThere(calls, 0);
    ASSERT_EQ(testing::runProgramIn(dir.path(), arguments, calls).status, kExitNormal);
    steps = testing::allocationsCounted();
  }
  ASSERT_GT(steps, 50);
  long reports = 0;
  for (long nth = 1; nth <= steps; ++nth) {
    SCOPED_TRACE("allocation " + std::to_string(nth) + " of " + std::to_string(steps));
    TempDir dir;
    writeAllocationArea(dir);
    testing::FaultyCalls calls;
    calls.setClock(testing::minutesFromNow(60));
    failFromThere(calls, nth);
    // The seam's count finds a handle the program keeps; the system's, one
    // that a call of the seam itself keeps.
    const int descriptors = testing::openDescriptorCount();
    const RunResult run = testing::runProgramIn(dir.path(), arguments, calls);
    ASSERT_TRUE(testing::allocationFailed());
    testing::failAllocation(0);
    EXPECT_EQ(calls.openHandles(), 0u) << "a file left open";
    EXPECT_EQ(testing::openDescriptorCount(), descriptors) << "a descriptor left open";
    const std::string now = dir.read("FILES.BBS");
    if (run.status == kExitNormal) {
      // An allocation that may fail by design (a sort's scratch room): the
      // run did without it.
      EXPECT_EQ(now, fresh);
      continue;
    }
    ++reports;
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_TRUE(testing::screenShowsFailure(run, "Out of memory")) << run.screenText();
    EXPECT_TRUE(now == old || now == fresh) << now;
  }
  EXPECT_GT(reports, steps / 2);
  std::cout << "[ memory   ] sources: " << steps << " allocations, each failed in turn: " << reports
            << " ended in the report, the others were done without\n";
}

TEST(DescriptionSources, ALineThatComesBackEveryRunSaysWhatEndsIt) {
  // The run's user cannot read a file: the lines come back every night until
  // the sysop acts, so each says how. A source file that cannot be read
  // holds back every upload it might describe: it is named once, with what
  // ends that, and each upload it holds says what it waits for.
  const std::string ends =
      "every upload it might describe waits for it: make it readable for "
      "the user the run runs as, or remove it\n";
  const struct {
    const char* label;
    std::vector<File> files;
    const char* unreadable;  // the file whose open fails
    std::string errors;
  } cases[] = {
      {"an upload",
       {{"NOREAD.ZIP", kGame}},
       "NOREAD.ZIP",
       "tavlorn: NOREAD.ZIP: not added this run: Permission denied; each run tries again, until "
       "the user the run runs as can read it, an entry lists it, or --exclude=NOREAD.ZIP leaves it "
       "out\n"},
      {"the DESCRIPT.ION",
       {{"A.TXT", "a text\r\n"}, {"B.TXT", "b text\r\n"}, {"DESCRIPT.ION", "A.TXT From it\r\n"}},
       "DESCRIPT.ION",
       "tavlorn: DESCRIPT.ION: cannot be read: Permission denied; " + ends +
           "tavlorn: A.TXT: not added this run: waits for DESCRIPT.ION, which cannot be read\n"
           "tavlorn: B.TXT: not added this run: waits for DESCRIPT.ION, which cannot be read\n"},
      {"an unrelated .TIC of the --tic-dir",
       {{"A.ZIP", kGame}, {"B.ARJ", "just bytes"}, {"tics/ZZ.TIC", ticFor("OTHER.ZIP", kGame, {})}},
       "tics/ZZ.TIC",
       "tavlorn: tics/ZZ.TIC: cannot be read: Permission denied; " + ends +
           "tavlorn: A.ZIP: not added this run: waits for tics/ZZ.TIC, which cannot be read\n"
           "tavlorn: B.ARJ: not added this run: waits for tics/ZZ.TIC, which cannot be read\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("FILES.BBS", "OLD.ZIP      old\r\n");
    dir.makeDirectory("tics");
    for (const File& file : c.files) dir.write(file.name, file.bytes);
    testing::FaultyCalls calls;
    calls.failPath(CallKind::kOpen, c.unreadable, EACCES);
    calls.setClock(testing::minutesFromNow(60));
    const RunResult run = testing::runProgramIn(dir.path(), {"--add-new", "--tic-dir=tics"}, calls);
    EXPECT_EQ(run.status, kExitLeftAsItIs);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(dir.read("FILES.BBS"), "OLD.ZIP      old\r\n");
  }
}

}  // namespace
}  // namespace tavlorn

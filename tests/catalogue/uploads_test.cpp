// --add-new: new uploads become entries, described by their archives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/records.h"
#include "platform/system_calls.h"
#include "support/archive_maker.h"
#include "support/exit_statuses.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::ArchiveFormat;
using testing::makeArchive;
using testing::RunResult;
using testing::TempDir;

struct File {
  std::string name;
  std::string bytes;
};

struct UploadCase {
  const char* label;
  std::vector<File> files;
  std::string catalogue;  // empty: there is none
  std::vector<std::string> arguments;
  std::string expected;  // the new catalogue
  std::string errors;    // what standard error says
};

std::string zipWith(const std::string& member, const std::string& text) {
  return makeArchive(ArchiveFormat::kZip, {{member, text}, {"PROGRAM.EXE", "MZ program"}});
}

void expectUploads(const std::vector<UploadCase>& cases) {
  for (const UploadCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    for (const File& file : c.files) dir.write(file.name, file.bytes);
    if (!c.catalogue.empty()) dir.write("FILES.BBS", c.catalogue);
    std::vector<std::string> arguments = {"--add-new"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const RunResult run = testing::runProgramIn(dir.path(), arguments);
    EXPECT_EQ(run.status, kExitNormal) << run.screenText();
    EXPECT_EQ(dir.read("FILES.BBS"), c.expected);
    EXPECT_EQ(run.errors, c.errors);
    if (c.catalogue.empty()) {
      EXPECT_FALSE(dir.exists("FILES.BAK"));
    } else {
      EXPECT_EQ(dir.read("FILES.BAK"), c.catalogue);
    }
  }
}

TEST(AddNew, AddsEveryUnlistedFileWithItsArchivesDescription) {
  const std::string diz = zipWith("FILE_ID.DIZ", "Super Game v1.0\r\n  the best\tgame  \r\n\r\n");
  expectUploads({
      {"a DIZ, a DESC.SDI, a plain file; the listed one keeps its description",
       {{"GAME.ZIP", diz},
        {"TOOL.ZIP", zipWith("desc.sdi", "A tool")},
        {"NOTES.TXT", "just text"},
        {"LISTED.ZIP", diz}},
       "LISTED.ZIP   Its own words\r\n",
       {},
       "GAME.ZIP     Super Game v1.0\r\n             the best\tgame\r\nLISTED.ZIP   Its own "
       "words\r\nNOTES.TXT    \r\nTOOL.ZIP     A tool\r\n",
       ""},
      {"a file listed in another letter case is not added again",
       {{"game.zip", diz}},
       "GAME.ZIP     Listed\r\n",
       {},
       "GAME.ZIP     Listed\r\n",
       ""},
      {"never the catalogue's own files, the /C file, loose descriptions or dot files",
       {{"files.srt", "x"},
        {"Files.Bak", "x"},
        {"FILESBBS.DAT", "x"},
        {"ADD.TXT", "added line\r\n"},
        {"FILE_ID.DIZ", "loose"},
        {"desc.sdi", "loose"},
        {".hidden", "x"},
        {"EMPTY.ZIP", ""},
        {"NEW.TXT", "x"}},
       "A.ZIP        a\r\n",
       {"/CADD.TXT"},
       "A.ZIP        a\r\n             added line\r\nNEW.TXT      added line\r\n",
       ""},
      {"names that cannot be entries are named, not added",
       {{"TWO WORDS.TXT", "x"}, {"PLUS+ONE.TXT", "x"}, {"BELL\a.TXT", "x"}, {"OK.TXT", "x"}},
       "A.ZIP        a\r\n",
       {},
       "A.ZIP        a\r\nOK.TXT       \r\n",
       "tavlorn: not added: BELL?.TXT: holds a control character\n"
       "tavlorn: not added: PLUS+ONE.TXT: holds a character that file names may not hold\n"
       "tavlorn: not added: TWO WORDS.TXT: holds a blank\n"},
      {"a damaged archive gives no description and one line",
       {{"BROKEN.ZIP", makeArchive(ArchiveFormat::kZip, {{"FILE_ID.DIZ", "x"}}).substr(0, 40)},
        {"SECRET.ZIP", makeArchive(ArchiveFormat::kZipEncrypted, {{"FILE_ID.DIZ", "hidden"}})}},
       "A.ZIP        a\r\n",
       {},
       "A.ZIP        a\r\nBROKEN.ZIP   \r\nSECRET.ZIP   \r\n",
       "tavlorn: no description: BROKEN.ZIP: Truncated ZIP file header\n"
       "tavlorn: no description: SECRET.ZIP: Passphrase required for this entry\n"},
      {"the switches edit added entries as any other",
       {{"GAME.ZIP", zipWith("FILE_ID.DIZ", "23491 28/07/98 Game [231] v2\r\nmore")}},
       "A.ZIP        a\r\n",
       {"/N", "/S", "/T\"NEW\"", "PR", "/D5"},
       "A.ZIP        \r\n    NEW a\r\nGAME.ZIP     \r\n    NEW Game v2\r\n    more\r\n",
       ""},
      {"with /E the added files are present by construction",
       {{"GAME.ZIP", diz}, {"A.ZIP", "here"}},
       "A.ZIP        a\r\nGONE.ZIP     gone\r\n",
       {"/E"},
       "A.ZIP        a\r\nGAME.ZIP     Super Game v1.0\r\n             the best\tgame\r\n",
       ""},
      {"no catalogue yet: one is made of the directory's files",
       {{"GAME.ZIP", diz}, {"B.TXT", "b"}},
       "",
       {},
       "B.TXT        \r\nGAME.ZIP     Super Game v1.0\r\n             the best\tgame\r\n",
       ""},
  });
}

// The real calls, but the listing of every directory holds one more name
// that the system cannot give in bytes, as Windows lists a long name outside
// the OEM code page on a volume without short names.
class ListsAnUnspellableName : public SystemCalls {
 public:
  int listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) override {
    const int result = SystemCalls::listDirectory(path, entries);
    entries.push_back({"??????.ZIP", false, true});
    return result;
  }
};

TEST(AddNew, ANameTheSystemCannotSpellIsNamedNotAdded) {
  TempDir dir;
  dir.write("FILES.BBS", "A.ZIP        a\r\n");
  dir.write("NEW.TXT", "x");
  ListsAnUnspellableName calls;
  const RunResult run = testing::runProgramIn(dir.path(), {"--add-new"}, calls);
  EXPECT_EQ(run.status, kExitNormal) << run.screenText();
  EXPECT_EQ(dir.read("FILES.BBS"), "A.ZIP        a\r\nNEW.TXT      \r\n");
  EXPECT_EQ(run.errors,
            "tavlorn: not added: ??????.ZIP: the OEM code page cannot hold its name, and the "
            "volume keeps no short name\n");
}

TEST(AddNew, AnEmptyCatalogueIsMadeAnewOrLeftAlone) {
  TempDir dir;
  dir.write("files.bbs", "");
  dir.write("NEW.TXT", "n");
  const RunResult made = testing::runProgramIn(dir.path(), {"--add-new"});
  EXPECT_EQ(made.status, kExitNormal) << made.errors;
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"NEW.TXT", "files.bbs"}));
  EXPECT_EQ(dir.read("files.bbs"), "NEW.TXT      \r\n");

  TempDir nothing;
  nothing.write("FILES.BBS", "");
  const RunResult left = testing::runProgramIn(nothing.path(), {"--add-new"});
  EXPECT_EQ(left.status, kExitNoCatalogue);
  EXPECT_EQ(nothing.list(), std::vector<std::string>{"FILES.BBS"});
}

TEST(AddNew, ADescriptionLineTooLongForACatalogueIsCut) {
  TempDir dir;
  dir.write("FILES.BBS", "A.ZIP        a\r\n");
  dir.write("LONG.ZIP", zipWith("FILE_ID.DIZ", std::string(40000, 'x') + "\r\nsecond"));
  ASSERT_EQ(testing::runProgramIn(dir.path(), {"--add-new"}).status, kExitNormal);
  EXPECT_EQ(dir.read("FILES.BBS"), "A.ZIP        a\r\nLONG.ZIP     " + std::string(4096, 'x') +
                                       "\r\n             second\r\n");
  // The catalogue stays readable for the next run.
  EXPECT_EQ(testing::runProgramIn(dir.path(), {}).status, kExitNormal);
}

TEST(AddNew, ADirectoryWithNothingToAddAndNoCatalogueIsNotFound) {
  TempDir dir;
  dir.write("EMPTY.TXT", "");
  dir.write("FILE_ID.DIZ", "loose");
  const RunResult run = testing::runProgramIn(dir.path(), {"--add-new"});
  EXPECT_EQ(run.status, kExitNoCatalogue);
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"EMPTY.TXT", "FILE_ID.DIZ"}));
  EXPECT_NE(run.screenText().find("FILES.BBS not found in current directory!"), std::string::npos);
}

TEST(AddNew, AddedEntriesCountAgainstTheTableAndShowOnTheScreen) {
  TempDir dir;
  std::string catalogue;
  for (int i = 0; i < kMaxEntries - 1; ++i) catalogue += "F" + std::to_string(10000 + i) + " x\r\n";
  dir.write("FILES.BBS", catalogue);
  dir.write("NEW1.TXT", "1");
  const RunResult fits = testing::runProgramIn(dir.path(), {"--add-new"});
  EXPECT_EQ(fits.status, kExitNormal);
  EXPECT_NE(fits.screenText().find("New files added: 1\n"), std::string::npos) << fits.screenText();
  EXPECT_EQ(fits.report.totals.processedCount, kMaxEntries);

  dir.write("NEW2.TXT", "2");
  dir.write("NEW3.TXT", "3");
  const std::string before = dir.read("FILES.BBS");
  const RunResult full = testing::runProgramIn(dir.path(), {"--add-new"});
  EXPECT_EQ(full.status, kExitTableFull);
  EXPECT_EQ(dir.read("FILES.BBS"), before);
  EXPECT_FALSE(dir.exists("FILES.SRT"));
}

TEST(AddNew, TheDiffShowsTheAddedEntriesAndWritesNothing) {
  TempDir dir;
  dir.write("FILES.BBS", "A.ZIP        a\r\n");
  dir.write("NEW.ZIP", zipWith("FILE_ID.DIZ", "Fresh"));
  const RunResult run = testing::runProgramIn(dir.path(), {"--diff", "--add-new"});
  EXPECT_EQ(run.status, kExitNormal);
  EXPECT_EQ(run.output,
            "--- a/FILES.BBS\n+++ b/FILES.BBS\n@@ -1 +1,2 @@\n A.ZIP        a\r\n+NEW.ZIP      "
            "Fresh\r\n");
  EXPECT_EQ(dir.read("FILES.BBS"), "A.ZIP        a\r\n");
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"FILES.BBS", "NEW.ZIP"}));

  // Where there is no catalogue yet, the diff makes one.
  TempDir fresh;
  fresh.write("NEW.TXT", "n");
  const RunResult made = testing::runProgramIn(fresh.path(), {"--diff", "--add-new"});
  EXPECT_EQ(made.output, "--- /dev/null\n+++ b/FILES.BBS\n@@ -0,0 +1 @@\n+NEW.TXT      \r\n");
  EXPECT_EQ(fresh.list(), std::vector<std::string>{"NEW.TXT"});
}

TEST(AddNew, InTreeModeEachCataloguesOwnDirectoryIsUsed) {
  TempDir dir;
  dir.write("FILES.BBS", "A.ZIP        a\r\n");
  dir.makeDirectory("games");
  dir.write("games/files.bbs", "DOOM.ZIP     doom\r\n");
  dir.write("games/QUAKE.ZIP", zipWith("FILE_ID.DIZ", "Quake"));
  dir.makeDirectory("none");
  dir.write("none/LONELY.TXT", "not in a catalogue's directory");
  const RunResult run = testing::runProgramIn(dir.path(), {"--add-new", "/ALL"});
  EXPECT_EQ(run.status, kExitNormal);
  EXPECT_EQ(dir.read("FILES.BBS"), "A.ZIP        a\r\n");
  EXPECT_EQ(dir.read("games/files.bbs"), "DOOM.ZIP     doom\r\nQUAKE.ZIP    Quake\r\n");
  EXPECT_FALSE(dir.exists("none/FILES.BBS"));
}

}  // namespace
}  // namespace tavlorn

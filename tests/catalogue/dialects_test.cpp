// Catalogues in the dialects of real file areas through the columns' layout
// and through --layout=keep: with and without edits, with new uploads, with
// CR LF and with LF line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/arj_archives.h"
#include "support/exit_statuses.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

// `text` with CR LF where it has LF.
std::string crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A member FILE_ID.DIZ of `diz`, stored, in an ARJ archive (which tavlorn
// reads itself, on every system).
std::string arjWithDiz(const std::string& diz) {
  testing::ArjEntry member;
  member.name = "FILE_ID.DIZ";
  member.packed = diz;
  return testing::writeArj({member});
}

// The upload of the --add-new runs: a 12-character name, a DIZ of two lines.
constexpr char kUpload[] = "NEWGAME1.ARJ";
std::string upload() {
  return arjWithDiz("New upload\r\nsecond line\r\n");
}

struct Dialect {
  const char* label;
  std::string catalogue;   // with LF line ends; each case runs with CR LF too
  std::string columns;     // no switch
  std::string kept;        // --layout=keep
  std::string keptEdited;  // --layout=keep /N /S
  std::string keptAdded;   // --layout=keep --add-new
};

Dialect markedAtColumn32() {
  return {"| marks at column 32, a header, trailing blanks",
          " Games and tools\n"
          "TOOL.ZIP      23491 28/07/98 A tool [231]\n"
          "                               | handy  \n"
          "GAME.ARJ     123456 01-01-95 Super game\n"
          "                               | with sound\n"
          "                               |   and art\n"
          "ARJ.ARJ      5000 02-02-96 Archiver\n",
          // columns
          " Games and tools\n"
          "ARJ.ARJ      5000 02-02-96 Archiver\n"
          "GAME.ARJ     123456 01-01-95 Super game\n"
          "             | with sound\n"
          "             |   and art\n"
          "TOOL.ZIP     23491 28/07/98 A tool [231]\n"
          "             | handy\n",
          // kept
          " Games and tools\n"
          "ARJ.ARJ      5000 02-02-96 Archiver\n"
          "GAME.ARJ     123456 01-01-95 Super game\n"
          "                               | with sound\n"
          "                               |   and art\n"
          "TOOL.ZIP      23491 28/07/98 A tool [231]\n"
          "                               | handy  \n",
          // kept, /N /S: each first line where it stood
          " Games and tools\n"
          "ARJ.ARJ      Archiver\n"
          "GAME.ARJ     Super game\n"
          "                               | with sound\n"
          "                               |   and art\n"
          "TOOL.ZIP      A tool\n"
          "                               | handy  \n",
          // kept, --add-new: at column 14, the further line behind "| "
          " Games and tools\n"
          "ARJ.ARJ      5000 02-02-96 Archiver\n"
          "GAME.ARJ     123456 01-01-95 Super game\n"
          "                               | with sound\n"
          "                               |   and art\n"
          "NEWGAME1.ARJ New upload\n"
          "                               | second line\n"
          "TOOL.ZIP      23491 28/07/98 A tool [231]\n"
          "                               | handy  \n"};
}

Dialect sizeAndDateColumns() {
  return {"size and date columns, further lines at column 35, a duplicate",
          "UTIL.ZIP     1234    05-01-93  Disk utility\n"
          "                                  for DOS 3.3 and up\n"
          "BIG.ARC      123456  05-01-93  Large archive\n"
          "                                  in two parts\n"
          "ZED.TXT      512     05-01-93  Notes\n"
          "BIG.ARC      99      05-01-93  Listed again\n"
          "                                  and dropped\n",
          // columns
          "BIG.ARC      123456  05-01-93  Large archive\n"
          "             in two parts\n"
          "UTIL.ZIP     1234    05-01-93  Disk utility\n"
          "             for DOS 3.3 and up\n"
          "ZED.TXT      512     05-01-93  Notes\n",
          // kept
          "BIG.ARC      123456  05-01-93  Large archive\n"
          "                                  in two parts\n"
          "UTIL.ZIP     1234    05-01-93  Disk utility\n"
          "                                  for DOS 3.3 and up\n"
          "ZED.TXT      512     05-01-93  Notes\n",
          // kept, /N /S
          "BIG.ARC      Large archive\n"
          "                                  in two parts\n"
          "UTIL.ZIP     Disk utility\n"
          "                                  for DOS 3.3 and up\n"
          "ZED.TXT      Notes\n",
          // kept, --add-new
          "BIG.ARC      123456  05-01-93  Large archive\n"
          "                                  in two parts\n"
          "NEWGAME1.ARJ New upload\n"
          "                                  second line\n"
          "UTIL.ZIP     1234    05-01-93  Disk utility\n"
          "                                  for DOS 3.3 and up\n"
          "ZED.TXT      512     05-01-93  Notes\n"};
}

Dialect tabs() {
  return {"further lines behind a tab, one name after another, no line end at the end",
          "PKZ204G.EXE PKZIP 2.04g\n"
          "\tthe archiver\n"
          "\t\tof choice\n"
          "ARJ241.EXE ARJ 2.41 [001]\n"
          "\tanother archiver",
          // columns: the tab stays where the blanks of the column end
          "ARJ241.EXE   ARJ 2.41 [001]\n"
          "             \tanother archiver\n"
          "PKZ204G.EXE  PKZIP 2.04g\n"
          "             \tthe archiver\n"
          "             \t\tof choice\n",
          // kept
          "ARJ241.EXE ARJ 2.41 [001]\n"
          "\tanother archiver\n"
          "PKZ204G.EXE PKZIP 2.04g\n"
          "\tthe archiver\n"
          "\t\tof choice\n",
          // kept, /N /S
          "ARJ241.EXE ARJ 2.41\n"
          "\tanother archiver\n"
          "PKZ204G.EXE PKZIP 2.04g\n"
          "\tthe archiver\n"
          "\t\tof choice\n",
          // kept, --add-new: one blank after the name, the further line behind a tab
          "ARJ241.EXE ARJ 2.41 [001]\n"
          "\tanother archiver\n"
          "NEWGAME1.ARJ New upload\n"
          "\tsecond line\n"
          "PKZ204G.EXE PKZIP 2.04g\n"
          "\tthe archiver\n"
          "\t\tof choice\n"};
}

Dialect twoBlanksAfterLongNames() {
  return {"two blanks after 12-character names, an end mark",
          "LONGNAME.ARJ  Twelve characters\n"
          "              and a further line\n"
          "SHORT.ZIP     Another\n"
          "              line two\n"
          "A.ZIP         Short\n"
          "\x1A",
          // columns: one blank after a name that fills the field
          "A.ZIP        Short\n"
          "LONGNAME.ARJ Twelve characters\n"
          "             and a further line\n"
          "SHORT.ZIP    Another\n"
          "             line two\n",
          // kept
          "A.ZIP         Short\n"
          "LONGNAME.ARJ  Twelve characters\n"
          "              and a further line\n"
          "SHORT.ZIP     Another\n"
          "              line two\n",
          // kept, /N /S: nothing to edit, nothing changed
          "A.ZIP         Short\n"
          "LONGNAME.ARJ  Twelve characters\n"
          "              and a further line\n"
          "SHORT.ZIP     Another\n"
          "              line two\n",
          // kept, --add-new: column 15, two blanks after the 12-character name
          "A.ZIP         Short\n"
          "LONGNAME.ARJ  Twelve characters\n"
          "              and a further line\n"
          "NEWGAME1.ARJ  New upload\n"
          "              second line\n"
          "SHORT.ZIP     Another\n"
          "              line two\n"};
}

const std::vector<Dialect>& dialects() {
  static const std::vector<Dialect> cases = {markedAtColumn32(), sizeAndDateColumns(), tabs(),
                                             twoBlanksAfterLongNames()};
  return cases;
}

TEST(Dialects, EachLayoutWritesTheExpectedCatalogueWithEitherLineEnd) {
  for (const Dialect& dialect : dialects()) {
    for (const bool carriageReturns : {false, true}) {
      const auto ends = [&](const std::string& text) {
        return carriageReturns ? crlf(text) : text;
      };
      const struct {
        std::vector<std::string> arguments;
        const std::string& expected;
      } runs[] = {
          {{}, dialect.columns},
          {{"--layout=keep"}, dialect.kept},
          {{"--layout=keep", "/N", "/S"}, dialect.keptEdited},
          {{"--layout=keep", "--add-new"}, dialect.keptAdded},
      };
      for (const auto& run : runs) {
        SCOPED_TRACE(std::string(dialect.label) + (carriageReturns ? ", CR LF, " : ", LF, ") +
                     ::testing::PrintToString(run.arguments));
        TempDir dir;
        dir.write("FILES.BBS", ends(dialect.catalogue));
        dir.write(kUpload, upload());
        const testing::RunResult result = testing::runProgramIn(dir.path(), run.arguments);
        EXPECT_EQ(result.status, kExitNormal) << result.screenText() << result.errors;
        EXPECT_EQ(dir.read("FILES.BBS"), ends(run.expected));
        EXPECT_EQ(dir.read("FILES.BAK"), ends(dialect.catalogue));
      }
    }
  }
}

// The lines are copied as they lie where each ends as the new catalogue's
// lines end, and taken one by one where they do not.
TEST(KeptLayout, EveryLineEndsAsTheNewCataloguesLinesEnd) {
  const struct {
    const char* label;
    std::string catalogue;
    std::string expected;
  } cases[] = {
      {"CR LF, the last line without an end", "B.ZIP b\r\n more\r\nA.ZIP a",
       "A.ZIP a\r\nB.ZIP b\r\n more\r\n"},
      {"LF, the last line without an end", "B.ZIP b\nA.ZIP a", "A.ZIP a\nB.ZIP b\n"},
      {"a carriage return alone ends a line", "B.ZIP b\rA.ZIP a\r\n", "A.ZIP a\r\nB.ZIP b\r\n"},
      {"an end mark, and a line feed inside a line", "B.ZIP b\nx\r\nA.ZIP a \r\n\x1A\r\n",
       "A.ZIP a \r\nB.ZIP b\nx\r\n"},
      {"bytes 0 dropped", std::string("B.ZIP b\n\0x\nA.ZIP a\n", 19), "A.ZIP a\nB.ZIP b\nx\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("FILES.BBS", c.catalogue);
    const testing::RunResult run = testing::runProgramIn(dir.path(), {"--layout=keep"});
    EXPECT_EQ(run.status, kExitNormal) << run.screenText();
    EXPECT_EQ(dir.read("FILES.BBS"), c.expected);
  }
}

// What each switch changes under --layout=keep, and only that; a second run
// with the same switches changes nothing, but for /T, which prefixes again.
TEST(KeptLayout, TheSwitchesChangeOnlyWhatTheyAskForAndTheirLinesReadBack) {
  const std::string catalogue =
      "D.ZIP        Dee\n"
      "B.ZIP        [123] 100 01-01-99 Bee \n"
      "             | more bee\n"
      "\n"
      "             | after an empty line\n"
      "A.ZIP\n"
      "             | below an empty first line\n"
      "E.ARJ        No description available\n"
      "C.ZIP   Sea\n";
  const std::string described = arjWithDiz("Eee\r\nits line\r\n");
  const struct {
    const char* label;
    std::vector<std::string> arguments;
    std::string expected;
  } cases[] = {
      {"/T: each text behind the prefix where it stood; a name alone gets the column",
       {"/T\"NEW\""},
       "A.ZIP        NEW \n"
       "             | below an empty first line\n"
       "B.ZIP        NEW [123] 100 01-01-99 Bee\n"
       "             | more bee\n"
       "\n"
       "             | after an empty line\n"
       "C.ZIP   NEW Sea\n"
       "D.ZIP        NEW Dee\n"
       "E.ARJ        NEW No description available\n"},
      {"/S /N leave a line they do not edit as it was, its trailing blank too",
       {"/S"},
       "A.ZIP\n"
       "             | below an empty first line\n"
       "B.ZIP         100 01-01-99 Bee\n"
       "             | more bee\n"
       "\n"
       "             | after an empty line\n"
       "C.ZIP   Sea\n"
       "D.ZIP        Dee\n"
       "E.ARJ        No description available\n"},
      {"/K: a description over the limit leaves the name alone",
       {"/K12"},
       "A.ZIP\n"
       "B.ZIP\n"
       "C.ZIP   Sea\n"
       "D.ZIP        Dee\n"
       "E.ARJ\n"},
      {"/C: its lines behind the dialect's mark",
       {"/CEXTRA.TXT"},
       "A.ZIP\n"
       "             | below an empty first line\n"
       "             | added line\n"
       "B.ZIP        [123] 100 01-01-99 Bee \n"
       "             | more bee\n"
       "\n"
       "             | after an empty line\n"
       "             | added line\n"
       "C.ZIP   Sea\n"
       "             | added line\n"
       "D.ZIP        Dee\n"
       "             | added line\n"
       "E.ARJ        No description available\n"
       "             | added line\n"},
      {"--refill: the description in the dialect",
       {"--refill"},
       "A.ZIP\n"
       "             | below an empty first line\n"
       "B.ZIP        [123] 100 01-01-99 Bee \n"
       "             | more bee\n"
       "\n"
       "             | after an empty line\n"
       "C.ZIP   Sea\n"
       "D.ZIP        Dee\n"
       "E.ARJ        Eee\n"
       "             | its line\n"},
      {"/E: the entries whose files are there",
       {"/E"},
       "D.ZIP        Dee\n"
       "E.ARJ        No description available\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("FILES.BBS", catalogue);
    dir.write("EXTRA.TXT", "added line\r\n");
    dir.write("D.ZIP", "d");
    dir.write("E.ARJ", described);
    std::vector<std::string> arguments = {"--layout=keep"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const testing::RunResult run = testing::runProgramIn(dir.path(), arguments);
    EXPECT_EQ(run.status, kExitNormal) << run.screenText() << run.errors;
    EXPECT_EQ(dir.read("FILES.BBS"), c.expected);
    if (c.arguments.front().starts_with("/T")) continue;
    const testing::RunResult again = testing::runProgramIn(dir.path(), arguments);
    EXPECT_EQ(again.status, kExitNormal) << again.screenText() << again.errors;
    EXPECT_EQ(dir.read("FILES.BBS"), c.expected) << "the second run changed it";
  }
}

}  // namespace
}  // namespace tavlorn

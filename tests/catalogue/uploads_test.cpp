// --add-new: new uploads become entries, described by their archives.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/libarchive.h"
#include "basic/crc32.h"
#include "catalogue/job.h"
#include "catalogue/records.h"
#include "catalogue/replacing_output.h"
#include "platform/system_calls.h"
#include "support/archive_maker.h"
#include "support/arj_archives.h"
#include "support/exit_statuses.h"
#include "support/intercepted_calls.h"
#include "support/json.h"
#include "support/recording_calls.h"
#include "support/run.h"
#include "support/special_files.h"
#include "support/string_sink.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::ArchiveFormat;
using testing::Json;
using testing::makeArchive;
using testing::RunResult;
using testing::TempDir;

// A file of the area: its bytes, or a symbolic link to the path `bytes`
// (below the area, or below a directory outside it after "outside/"), or a
// FIFO; one named "outside/..." lies in that directory outside.
struct File {
  // writeArea looks at the "outside/" prefix of the name before it looks at the kind, so an
  // outside file is written as a plain file and its kind has no effect.
  enum class Kind { kFile, kLink, kFifo };
  // The path below the area, with "/" between directories. "sub/REAL.ZIP" makes the directory
  // "sub" first if it is not there yet.
  std::string name;
  // For a link this is the target, for a FIFO it stays empty.
  std::string bytes;
  Kind kind = Kind::kFile;
};

File linkTo(std::string name, std::string target) {
  return {std::move(name), std::move(target), File::Kind::kLink};
}
File fifo(std::string name) {
  return {std::move(name), {}, File::Kind::kFifo};
}

// The cases fill this by position, so the order of the fields matters. The fields from `status` on
// have defaults, so a case that ends normally, tells of no upload and needs no special times can
// stop after `errors`.
struct UploadCase {
  const char* label;
  std::vector<File> files;
  std::string catalogue;  // empty: there is none
  std::vector<std::string> arguments;
  std::string expected;  // the new catalogue
  // Compared as a whole, so it holds the complete lines with their line ends, in the order they
  // are written.
  std::string errors;    // what standard error says
  int status = kExitNormal;
  // What the summary tells of each upload: "NAME: outcome", and " from
  // SOURCE" where a source gave its description.
  std::vector<std::string> uploads = {};
  // The uploads' modification time, set so many minutes from now; unset:
  // as they were written.
  std::optional<int> modifiedFromNow = {};
  // The clock of the run so long after the uploads' latest time of change
  // (modification or status change); unset: an hour from now.
  std::optional<std::int64_t> clockAfterChange = {};
};

// A minute in nanoseconds, the unit of the clock and of the file times here. The 60 is made 64
// bits wide before multiplying, because 60000000000 does not fit a 32-bit int.
constexpr std::int64_t kMinute = std::int64_t{60} * 1000000000;

// The second member makes the archive go on after `member`, so reading the description alone does
// not reach the archive's end.
std::string zipWith(const std::string& member, const std::string& text) {
  return makeArchive(ArchiveFormat::kZip, {{member, text}, {"PROGRAM.EXE", "MZ program"}});
}

// Writes `files` into `area`; a link to "outside/..." points below
// `outside`. False where the system cannot make one of them.
bool writeArea(const TempDir& area, const TempDir& outside, const std::vector<File>& files) {
  for (const File& file : files) {
    // The prefix "outside/" is 8 characters long, hence substr(8) here and for link targets. Only
    // the rest of the name is used below `outside`.
    if (file.name.starts_with("outside/")) {
      outside.write(file.name.substr(8), file.bytes);
      continue;
    }
    // A name without a slash lies in the area itself and needs no directory. The existence check
    // lets several files share one directory.
    const std::size_t slash = file.name.rfind('/');
    if (slash != std::string::npos && !area.exists(file.name.substr(0, slash))) {
      area.makeDirectory(file.name.substr(0, slash));
    }
    switch (file.kind) {
      case File::Kind::kFile: area.write(file.name, file.bytes); break;
      case File::Kind::kFifo:
        // A false result makes expectUploads report the case as skipped and go on with the next
        // one, so what was written so far is never run.
        if (!testing::makeFifo(area.at(file.name))) return false;
        break;
      case File::Kind::kLink: {
        // A target outside becomes the full path in the other temporary directory. Any other
        // target is kept as written, and the system resolves it from the directory the link lies
        // in: IN.ZIP with "sub/REAL.ZIP" leads to the file below the area.
        const bool out = file.bytes.starts_with("outside/");
        const std::string target = out ? outside.at(file.bytes.substr(8)) : file.bytes;
        if (!testing::makeSymbolicLink(target, area.at(file.name))) return false;
        break;
      }
    }
  }
  return true;
}

// The lines of `errors` about the file `shown` (its path from the start),
// as its story's reason tells them: the words after its name and after "not
// added: ", "not added this run: " or "added without a description: ", and
// those of a .TIC that names it ("X.TIC: not used for NAME: why" as "X.TIC
// not used: why"), "; " between them.
std::string linesAbout(const std::string& errors, const std::string& shown) {
  std::string words;
  // Walks through the text line by line; `words` gathers what fits, in the order it was said.
  for (std::size_t at = 0; at < errors.size();) {
    const std::size_t end = errors.find('\n', at);
    std::string_view line = std::string_view(errors).substr(at, end - at);
    at = end + 1;
    if (!line.starts_with("tavlorn: ")) continue;
    // The 9 characters are those of "tavlorn: ", just checked.
    line.remove_prefix(9);
    std::string said;
    // The line must begin with the full shown path and its colon, so a line about "games/HALF.ZIP"
    // is not taken for one about "HALF.ZIP".
    if (line.starts_with(shown + ": ")) {
      line.remove_prefix(shown.size() + 2);
      for (const std::string_view prefix :
           {"not added: ", "not added this run: ", "added without a description: "}) {
        // A line with none of these beginnings keeps its words in full. "LONG.ZIP: 2 lines of its
        // description left out (only 20 with text are taken)" gives the part from "2 lines" on,
        // which must then be the summary's reason too.
        if (line.starts_with(prefix)) line.remove_prefix(prefix.size());
      }
      said = line;
    } else if (const std::string notUsed = ": not used for " + shown + ": ";
               line.find(notUsed) != std::string_view::npos) {
      // Turns "A.TIC: not used for GAME.ZIP: its Crc is 12345678, ..." into "A.TIC not used: its
      // Crc is 12345678, ...". The upload's name drops out because the summary gives the reason
      // under that upload already.
      const std::size_t tic = line.find(notUsed);
      said = std::string(line.substr(0, tic)) +
             " not used: " + std::string(line.substr(tic + notUsed.size()));
    } else {
      continue;
    }
    words += (words.empty() ? "" : "; ") + said;
  }
  return words;
}

// `name` as a line on standard error shows it: control bytes and those of
// 128 to 159 as ?.
std::string shownOnErrors(std::string name) {
  for (char& c : name) {
    // Where char is signed, bytes from 128 on would be negative and so count as below 32. Without
    // the cast, bytes from 160 on, which are to stay as they are, would become ? as well.
    const unsigned char byte = static_cast<unsigned char>(c);
    // Byte 127 is replaced too. "BELL\a.TXT", with byte 7 in it, becomes "BELL?.TXT".
    if (byte < 32 || (byte >= 127 && byte < 160)) c = '?';
  }
  return name;
}

// The summary's uploads of every catalogue, as UploadCase gives them; and
// each one's reason is what standard error said of it.
std::vector<std::string> uploadsOf(const std::string& summary, const std::string& errors) {
  std::vector<std::string> uploads;
  const Json document = testing::checkedJson(summary, "summary");
  for (const Json& catalogue : document["catalogues"].items) {
    const std::string& path = catalogue["path"].string;
    // Keeps the slash: "games/FILES.BBS" gives "games/". Without a slash rfind returns npos, npos
    // + 1 wraps to 0, and the directory is empty, which is right for a catalogue in the starting
    // directory.
    const std::string directory = path.substr(0, path.rfind('/') + 1);
    for (const Json& upload : catalogue["uploads"].items) {
      const std::string& name = upload["name"].string;
      std::string told = name + ": " + upload["outcome"].string;
      // The source is a string only where something described the upload; otherwise " from ..." is
      // left off, as in "NOTES.TXT: added without a description".
      if (upload["source"].kind == Json::Kind::kString) told += " from " + upload["source"].string;
      uploads.push_back(told);
      // A reason that is not a string counts as empty. The comparison below then also demands that
      // standard error has no line about this upload.
      const std::string reason =
          upload["reason"].kind == Json::Kind::kString ? upload["reason"].string : "";
      // The summary holds the name's own bytes while standard error masks some of them, so the
      // name is masked before its lines are looked up.
      EXPECT_EQ(reason, linesAbout(errors, shownOnErrors(directory + name))) << told;
    }
  }
  return uploads;
}

// Runs each case in fresh directories: it writes the area, sets and reads the file times, picks
// the clock from them, runs the program, and then compares exit status, catalogue, standard error,
// backup and summary. The clock depends on the times the files really got, so the files must be
// finished before the calls object is made.
void expectUploads(const std::vector<UploadCase>& cases) {
  for (const UploadCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // Also takes the summary, run.json. Written into the area it would lie among the files that
    // the run looks through for uploads.
    TempDir outside;
    if (!writeArea(dir, outside, c.files)) {
      // Prints and goes on rather than using GTEST_SKIP, which would leave this function and drop
      // the remaining cases.
      std::cout << "[ skipped  ] " << c.label << ": this system cannot make its files\n";
      continue;
    }
    if (!c.catalogue.empty()) dir.write("FILES.BBS", c.catalogue);
    // The latest modification or status change of the case's plain files, in nanoseconds;
    // clockAfterChange counts from here.
    std::int64_t changed = 0;
    // Worked out once before the loop, so that all files of the case get the same second however
    // long the loop takes.
    const std::int64_t modified = testing::minutesFromNow(c.modifiedFromNow.value_or(0));
    for (const File& file : c.files) {
      // Links, FIFOs and files outside keep the times they were made with and do not count towards
      // the latest change.
      if (file.kind != File::Kind::kFile || file.name.starts_with("outside/")) continue;
      // Must come before the status is read: setting the modification time is itself a status
      // change, so the later of the two times is known only afterwards. The division turns
      // nanoseconds into whole seconds.
      if (c.modifiedFromNow) testing::setModified(dir.at(file.name), modified / 1000000000);
      FileStatus status;
      ASSERT_EQ(SystemCalls::real().status(dir.at(file.name), status), 0);
      // Takes the later of both times over the files so far. With a modification 5 minutes ahead
      // that is the modification; with one 20 minutes ago it is the status change made just now.
      changed = std::max({changed, status.modified, status.arrived});
    }
    std::vector<std::string> arguments = {"--add-new", "--summary=" + outside.at("run.json")};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // The uploads arrived an hour ago, unless a case says otherwise.
    testing::ClockedCalls calls(c.clockAfterChange ? changed + *c.clockAfterChange
                                                   : testing::minutesFromNow(60));
    const RunResult run = testing::runProgramIn(dir.path(), arguments, calls);
    EXPECT_EQ(run.status, c.status) << run.screenText();
    // A missing catalogue reads as "", so an empty `expected` fits both a missing and an empty
    // one.
    EXPECT_EQ(dir.exists("FILES.BBS") ? dir.read("FILES.BBS") : "", c.expected);
    EXPECT_EQ(run.errors, c.errors);
    // No backup is expected where there was nothing to back up, or where the command line was
    // refused before any work. In the remaining cases FILES.BAK holds the old catalogue byte for
    // byte, even where the run added nothing.
    if (c.catalogue.empty() || c.status == kExitUnknownOption) {
      EXPECT_FALSE(dir.exists("FILES.BAK"));
    } else {
      EXPECT_EQ(dir.read("FILES.BAK"), c.catalogue);
    }
    const bool summarised = outside.exists("run.json");
    // A refused command line writes no summary; a run that merely left uploads for later still
    // does.
    EXPECT_EQ(summarised, c.status != kExitUnknownOption);
    if (summarised) {
      EXPECT_EQ(uploadsOf(outside.read("run.json"), run.errors), c.uploads);
    }
  }
}

// Runs the program in `directory` an hour after the test wrote its uploads.
RunResult runLater(const std::string& directory, const std::vector<std::string>& arguments) {
  // An hour is well past the 10 minutes for which a file that nothing shows whole has to wait.
  // Plain texts written a moment ago are therefore added; with the real clock they would be
  // postponed.
  testing::ClockedCalls calls(testing::minutesFromNow(60));
  return testing::runProgramIn(directory, arguments, calls);
}

// Shows what is trimmed and what stays: the trailing blanks and the empty last line go, while the
// leading blanks and the tab inside the line remain. The second line is thus indented by 13 + 2 =
// 15 blanks in the entry.
const std::string kDiz = "Super Game v1.0\r\n  the best\tgame  \r\n\r\n";
// The DIZ's second line keeps the two blanks it has more than the first.
const std::string kDizEntry = "Super Game v1.0\r\n               the best\tgame\r\n";

// Besides the additions, the cases pin down what must not be added. Zero-byte EMPTY.ZIP is passed
// over without a word, a file listed in another letter case is not listed twice, and a damaged
// archive is held back while an encrypted one is entered blank. New entries take their place in
// name order among the old ones.
TEST(AddNew, AddsEveryUnlistedFileWithItsArchivesDescription) {
  // Used for a new and for a listed upload alike, so LISTED.ZIP shows that a description in its
  // archive does not replace the words already in the catalogue.
  const std::string diz = zipWith("FILE_ID.DIZ", kDiz);
  // Added entries go through the same editing as old ones. With /CADD.TXT the new, undescribed
  // NEW.TXT gets "added line" as its text, and with the five switches "23491 28/07/98 Game [231]
  // v2" ends as "NEW Game v2" on a line of its own.
  expectUploads({
      {"a DIZ, a DESC.SDI, a plain file; the listed one keeps its description",
       {{"GAME.ZIP", diz},
        {"TOOL.ZIP", zipWith("desc.sdi", "A tool")},
        {"NOTES.TXT", "just text"},
        {"LISTED.ZIP", diz}},
       "LISTED.ZIP   Its own words\r\n",
       {},
       "GAME.ZIP     " + kDizEntry +
           "LISTED.ZIP   Its own words\r\nNOTES.TXT    \r\nTOOL.ZIP     A tool\r\n",
       "",
       kExitNormal,
       {"GAME.ZIP: added from archive", "NOTES.TXT: added without a description",
        "TOOL.ZIP: added from archive"}},
      {"a file listed in another letter case is not added again",
       {{"game.zip", diz}},
       "GAME.ZIP     Listed\r\n",
       {},
       "GAME.ZIP     Listed\r\n",
       ""},
      {"never the catalogue's own files, the /C file, loose descriptions, a CD's lists or dot "
       "files",
       {{"files.srt", "x"},
        {"Files.Bak", "x"},
        {"FILESBBS.DAT", "x"},
        {"ADD.TXT", "added line\r\n"},
        {"FILE_ID.DIZ", "loose"},
        {"desc.sdi", "loose"},
        {"WILDCAT.TXT", "x"},
        {"00_index.txt", "x"},
        {".hidden", "x"},
        {"EMPTY.ZIP", ""},
        {"NEW.TXT", "x"}},
       "A.ZIP        a\r\n",
       {"/CADD.TXT"},
       "A.ZIP        a\r\n             added line\r\nNEW.TXT      added line\r\n",
       "",
       kExitNormal,
       {"NEW.TXT: added without a description"}},
      {"names that cannot be entries are named, with what ends the line",
       {{"TWO WORDS.TXT", "x"}, {"PLUS+ONE.TXT", "x"}, {"BELL\a.TXT", "x"}, {"OK.TXT", "x"}},
       "A.ZIP        a\r\n",
       {},
       "A.ZIP        a\r\nOK.TXT       \r\n",
       "tavlorn: BELL?.TXT: not added: holds a control character; rename it, or leave it out "
       "with --exclude='BELL?.TXT'\n"
       "tavlorn: PLUS+ONE.TXT: not added: holds a character that file names may not hold; "
       "rename it, or leave it out with --exclude=PLUS+ONE.TXT\n"
       "tavlorn: TWO WORDS.TXT: not added: holds a blank; rename it, or leave it out with "
       "--exclude='TWO WORDS.TXT'\n",
       kExitNormal,
       {"BELL\a.TXT: not taken", "OK.TXT: added without a description", "PLUS+ONE.TXT: not taken",
        "TWO WORDS.TXT: not taken"}},
      {"a damaged archive waits for the next run, an encrypted one is added blank",
       {{"BROKEN.ZIP", makeArchive(ArchiveFormat::kZip, {{"FILE_ID.DIZ", "x"}}).substr(0, 40)},
        {"SECRET.ZIP", makeArchive(ArchiveFormat::kZipEncrypted, {{"FILE_ID.DIZ", "hidden"}})}},
       "A.ZIP        a\r\n",
       {},
       "A.ZIP        a\r\nSECRET.ZIP   \r\n",
       "tavlorn: BROKEN.ZIP: not added this run: damaged or cut short (no whole archive found); "
       "each run tries again, until it reads whole, an entry lists it, or --exclude=BROKEN.ZIP "
       "leaves it out\n"
       "tavlorn: SECRET.ZIP: added without a description: its description is encrypted\n",
       kExitLeftAsItIs,
       {"BROKEN.ZIP: left for a later run", "SECRET.ZIP: added without a description"}},
      {"the switches edit added entries as any other",
       {{"GAME.ZIP", zipWith("FILE_ID.DIZ", "23491 28/07/98 Game [231] v2\r\nmore")}},
       "A.ZIP        a\r\n",
       {"/N", "/S", "/T\"NEW\"", "PR", "/D5"},
       "A.ZIP        \r\n    NEW a\r\nGAME.ZIP     \r\n    NEW Game v2\r\n    more\r\n",
       "",
       kExitNormal,
       {"GAME.ZIP: added from archive"}},
      {"with /E the added files are present by construction",
       {{"GAME.ZIP", diz}, {"A.ZIP", "here"}},
       "A.ZIP        a\r\nGONE.ZIP     gone\r\n",
       {"/E"},
       "A.ZIP        a\r\nGAME.ZIP     " + kDizEntry,
       "",
       kExitNormal,
       {"GAME.ZIP: added from archive"}},
      {"no catalogue yet: one is made of the directory's files",
       {{"GAME.ZIP", diz}, {"B.TXT", "b"}},
       "",
       {},
       "B.TXT        \r\nGAME.ZIP     " + kDizEntry,
       "",
       kExitNormal,
       {"B.TXT: added without a description", "GAME.ZIP: added from archive"}},
  });
}

// A file echo's control file for `upload` (named `file` there) with
// `lines` (LDesc, Desc), its Size and Crc as given, else the upload's.
std::string ticFor(const std::string& file, const std::string& upload,
                   const std::vector<std::string>& lines, std::optional<std::size_t> size = {},
                   std::optional<std::uint32_t> crc = {}) {
  // Eight hexadecimal digits and the closing zero. A 32-bit value never needs more, and %08X fills
  // up shorter ones with zeros.
  char crcText[9];
  std::snprintf(crcText, sizeof crcText, "%08X", crc.value_or(crc32(0, upload)));
  // `file` is the name the .TIC speaks of, which need not resemble the name of the .TIC itself:
  // A.TIC and B.TIC both describe GAME.ZIP.
  std::string tic = "Area BBSFILES\r\nOrigin 2:5020/1\r\nFile " + file + "\r\n";
  for (const std::string& line : lines) tic += line + "\r\n";
  // Without `size` and `crc` the .TIC agrees with the upload. Passing either one makes it disagree
  // in just that point.
  return tic + "Crc " + crcText + "\r\nSize " + std::to_string(size.value_or(upload.size())) +
         "\r\nPath 2:5020/1 1700000000\r\n";
}

// Writes the CRC with the same format as ticFor, so that an expected message shows the digits as
// the program prints them.
std::string crcText(const std::string& bytes) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", crc32(0, bytes));
  return text;
}

// A .TIC that contradicts its file holds the upload back even if the archive itself reads whole.
// The uploads here are whole ZIPs or a plain text, so a postponement can come only from the .TIC.
TEST(AddNew, AnUploadWhoseTicDisagreesWaitsUntilItAgrees) {
  // The text inside differs from that in the .TIC files, so the entry tells which source was used.
  const std::string game = zipWith("FILE_ID.DIZ", "From its DIZ");
  const std::string size = std::to_string(game.size());
  const std::string notes = "plain text\r\n";
  const std::string until = "; added once they agree or the .TIC is gone\n";
  // SHORT.TIC claims 450 bytes more than there are, LONG.TIC 10 fewer, and CRC.TIC a wrong Crc:
  // the three wait. NODESC.TIC agrees but has no description lines, so the DIZ fills in. In the
  // second case B.TIC agrees, which is enough to add GAME.ZIP; A.TIC is only named, and the status
  // stays normal.
  expectUploads({
      {"Size short (still arriving) and long, Crc wrong, no Desc",
       {{"SHORT.ZIP", game},
        {"SHORT.TIC", ticFor("SHORT.ZIP", game, {"LDesc From its TIC"}, game.size() + 450)},
        {"LONG.ZIP", game},
        {"LONG.TIC", ticFor("LONG.ZIP", game, {"LDesc From its TIC"}, game.size() - 10)},
        {"CRC.ZIP", game},
        {"CRC.TIC", ticFor("CRC.ZIP", game, {"LDesc From its TIC"}, {}, 0x12345678)},
        {"NODESC.ZIP", game},
        {"NODESC.TIC", ticFor("NODESC.ZIP", game, {})},
        {"NOTES.TXT", notes},
        {"NOTES.TIC", ticFor("NOTES.TXT", notes, {"Desc Notes from its TIC"})}},
       "A.ZIP        a\r\n",
       {},
       "A.ZIP        a\r\nNODESC.ZIP   From its DIZ\r\nNOTES.TXT    Notes from its TIC\r\n",
       "tavlorn: CRC.ZIP: not added this run: its .TIC (CRC.TIC) says Crc 12345678, the file's "
       "is " +
           crcText(game) + until +
           "tavlorn: LONG.ZIP: not added this run: its .TIC (LONG.TIC) says Size " +
           std::to_string(game.size() - 10) + ", the file has " + size + " bytes" + until +
           "tavlorn: SHORT.ZIP: not added this run: its .TIC (SHORT.TIC) says Size " +
           std::to_string(game.size() + 450) + ", the file has " + size + " bytes" + until,
       kExitLeftAsItIs,
       {"CRC.ZIP: left for a later run", "LONG.ZIP: left for a later run",
        "NODESC.ZIP: added from archive", "NOTES.TXT: added from tic",
        "SHORT.ZIP: left for a later run"}},
      {"another .TIC that agrees: the one that does not is named, not used",
       {{"GAME.ZIP", game},
        {"A.TIC", ticFor("GAME.ZIP", game, {"LDesc From A.TIC"}, {}, 0x12345678)},
        {"B.TIC", ticFor("GAME.ZIP", game, {"LDesc From B.TIC"})}},
       "A.ZIP        a\r\n",
       {},
       "A.ZIP        a\r\nGAME.ZIP     From B.TIC\r\n",
       "tavlorn: A.TIC: not used for GAME.ZIP: its Crc is 12345678, the file's " + crcText(game) +
           "\n",
       kExitNormal,
       {"GAME.ZIP: added from tic"}},
  });
}

// A program's first bytes, as a self-extractor's stub begins.
const std::string kStub = "MZ" + std::string(4000, '\x90');

// An archive behind a program must be readable to its end before the upload is added; a program
// with no archive behind it is added blank. A cut self-extractor must therefore not pass for a
// mere program.
TEST(AddNew, ASelfExtractingUploadIsAddedOnlyWhole) {
  // Stored members keep the ZIP longer than the 4002 bytes of the stub, so that cutting the whole
  // in half, as HALF.EXE does, cuts inside the ZIP and not inside the program.
  const std::string zip = makeArchive(
      ArchiveFormat::kZipStored,
      {{"FILE_ID.DIZ", "Self-extracting\r\n"}, {"GAME.EXE", "MZ" + std::string(6000, 'g')}});
  // Simply joined, so the ZIP's offsets still count from its own first byte. The one made by zip
  // -A below counts them from the start of the program; both forms must be read.
  const std::string sfx = kStub + zip;
  const std::string arj = kStub + testing::kArjMethod1Fixture;
  // The description inside the ARJ fixture as an entry shows it, with continuation lines indented
  // by 13 blanks.
  const std::string lines =
      "Space Blaster v1.0 - shoot the aliens\r\n             Space Blaster v1.0 - shoot them "
      "all\r\n             Shoot the aliens, shoot them all!\r\n";
  const std::string again = "; each run tries again, until it reads whole, an entry lists it, or ";
  // As zip makes one: its offsets counted from the program's start.
  const std::optional<std::string> made = testing::selfExtractingZip(
      kStub, {{"FILE_ID.DIZ", "Made by zip -A\r\n"}, {"GAME.EXE", "MZ" + std::string(9000, 'z')}});
  // Without the zip program only this part is skipped; the cases after it need no outside tool.
  if (made) {
    // Taking 200 bytes off the end removes the ZIP's end record, which stands last. The members
    // before it are still there, yet the upload has to wait.
    expectUploads({{"made by zip -A, whole and cut",
                    {{"MADE.EXE", *made}, {"CUT.EXE", made->substr(0, made->size() - 200)}},
                    "A.ZIP        a\r\n",
                    {},
                    "A.ZIP        a\r\nMADE.EXE     Made by zip -A\r\n",
                    "tavlorn: CUT.EXE: not added this run: damaged or cut short (a ZIP archive "
                    "behind the program that does not end)" +
                        again + "--exclude=CUT.EXE leaves it out\n",
                    kExitLeftAsItIs,
                    {"CUT.EXE: left for a later run", "MADE.EXE: added from archive"}}});
  } else {
    std::cout << "[ skipped  ] the self-extractor made by zip -A: " << testing::kNoZip << "\n";
  }
  // ARJHALF.EXE lacks just its last 2 bytes, and that is enough to hold it back. PROGRAM.EXE is
  // the bare stub and is added without a line on standard error, as nothing in it promises an
  // archive.
  expectUploads({
      {"a ZIP and an ARJ archive behind a program, whole and cut; a program alone",
       {{"SFX.EXE", sfx},
        {"HALF.EXE", sfx.substr(0, sfx.size() / 2)},
        {"ARJSFX.EXE", arj},
        {"ARJHALF.EXE", arj.substr(0, arj.size() - 2)},
        {"PROGRAM.EXE", kStub}},
       "A.ZIP        a\r\n",
       {},
       "A.ZIP        a\r\nARJSFX.EXE   " + lines +
           "PROGRAM.EXE  \r\nSFX.EXE      Self-extracting\r\n",
       "tavlorn: ARJHALF.EXE: not added this run: damaged or cut short (no whole ARJ archive "
       "found)" +
           again +
           "--exclude=ARJHALF.EXE leaves it out\n"
           "tavlorn: HALF.EXE: not added this run: damaged or cut short (a ZIP archive behind the "
           "program that does not end)" +
           again + "--exclude=HALF.EXE leaves it out\n",
       kExitLeftAsItIs,
       {"ARJHALF.EXE: left for a later run", "ARJSFX.EXE: added from archive",
        "HALF.EXE: left for a later run", "PROGRAM.EXE: added without a description",
        "SFX.EXE: added from archive"}},
  });
}

// The same ten files run through every case; only the times, the clock and --min-age change. An
// archive read to its end or a .TIC with matching Size and Crc lets an upload in at once. A plain
// text, a self-extractor, a file known only from DESCRIPT.ION and one with an incomplete .TIC wait
// until their last change is old enough.
TEST(AddNew, AnUploadThatNothingShowsWholeWaitsForMinAge) {
  const std::string whole = zipWith("FILE_ID.DIZ", "Read to its end");
  const std::string ticked = "plain, but its .TIC vouches for it\r\n";
  // PROGRAM.EXE has a whole ZIP behind its stub and still belongs to those that wait. LISTED.ZIP
  // takes its words from DESCRIPT.ION, but it is its archive that lets it in without waiting.
  const std::vector<File> files = {
      {"PLAIN.TXT", "plain text\r\n"},
      {"PROGRAM.EXE", kStub + zipWith("FILE_ID.DIZ", "Self-extracting")},
      {"NOTES.TXT", "plain text that DESCRIPT.ION describes\r\n"},
      {"LISTED.ZIP", whole},
      {"DESCRIPT.ION", "NOTES.TXT From DESCRIPT.ION\r\nLISTED.ZIP From DESCRIPT.ION too\r\n"},
      {"WHOLE.ZIP", whole},
      {"TICKED.TXT", ticked},
      {"TICKED.TIC", ticFor("TICKED.TXT", ticked, {"Desc From its TIC"})},
      // A .TIC without Size and Crc yet, as a tosser may still be writing it.
      {"PARTIAL.TXT", "plain text that a young .TIC describes\r\n"},
      {"PARTIAL.TIC", "File PARTIAL.TXT\r\nLDesc From a .TIC\r\n"}};
  const std::string catalogue = "A.ZIP        a\r\n";
  // Shown whole: by its archive, read though DESCRIPT.ION describes it; by
  // its archive; by its .TIC.
  const std::string shownWhole = "LISTED.ZIP   From DESCRIPT.ION too\r\n";
  // Kept apart from the first piece because in name order the four waiting uploads come between
  // LISTED.ZIP and TICKED.TXT.
  const std::string shownWhole2 = "TICKED.TXT   From its TIC\r\nWHOLE.ZIP    Read to its end\r\n";
  // The catalogue while the four wait.
  const std::string some = "A.ZIP        a\r\n" + shownWhole + shownWhole2;
  // The catalogue once nothing has to wait any more. PLAIN.TXT is the one entry that stays blank.
  const std::string all = "A.ZIP        a\r\n" + shownWhole +
                          "NOTES.TXT    From DESCRIPT.ION\r\nPARTIAL.TXT  From a .TIC\r\n"
                          "PLAIN.TXT    \r\nPROGRAM.EXE  "
                          "Self-extracting\r\n" +
                          shownWhole2;
  const std::vector<std::string> added = {
      "LISTED.ZIP: added from descript.ion", "NOTES.TXT: added from descript.ion",
      "PARTIAL.TXT: added from tic",         "PLAIN.TXT: added without a description",
      "PROGRAM.EXE: added from archive",     "TICKED.TXT: added from tic",
      "WHOLE.ZIP: added from archive"};
  // The four that nothing shows whole, each with `why`: one for its young .TIC.
  const auto waiting = [](const std::string& why) {
    std::string lines;
    for (const char* name : {"NOTES.TXT", "PARTIAL.TXT", "PLAIN.TXT", "PROGRAM.EXE"}) {
      // A copy for each name, since the words are changed for PARTIAL.TXT alone.
      std::string words = why;
      if (std::string_view(name) == "PARTIAL.TXT") {
        // "; added " is 8 characters long and has to occur in `why`, as replace throws when find
        // returns npos. "changed 9 minutes ago; added from 10 minutes on" becomes "its .TIC
        // (PARTIAL.TIC) changed 9 minutes ago; used from 10 minutes on".
        words = "its .TIC (PARTIAL.TIC) " + words.replace(words.find("; added "), 8, "; used ");
      }
      lines += std::string("tavlorn: ") + name + ": not added this run: " + words + "\n";
    }
    return lines;
  };
  // What the summary says while the four wait. The other three are added in the same run, so a
  // waiting upload does not hold up its neighbours.
  const std::vector<std::string> left = {
      "LISTED.ZIP: added from descript.ion", "NOTES.TXT: left for a later run",
      "PARTIAL.TXT: left for a later run",   "PLAIN.TXT: left for a later run",
      "PROGRAM.EXE: left for a later run",   "TICKED.TXT: added from tic",
      "WHOLE.ZIP: added from archive"};
  // Ages are rounded down to whole minutes: one nanosecond short of 10 minutes still reads as 9. A
  // time ahead of the clock is rounded up instead. In the case with both times ahead, the clock
  // stands about 4.5 minutes before the status change, and the line says 5.
  const std::string nine = "changed 9 minutes ago; added from 10 minutes on (--min-age)";
  // Five years, in minutes: a DOS date far ahead.
  constexpr int kYears = 5 * 365 * 24 * 60;
  // Modified 5 minutes ahead, the same second for every upload: the latest
  // time of each, to the nanosecond.
  expectUploads({
      {"a moment less than 10 minutes after the modification",
       files,
       catalogue,
       {},
       some,
       waiting(nine),
       kExitLeftAsItIs,
       left,
       5,
       10 * kMinute - 1},
      {"10 minutes after it", files, catalogue, {}, all, "", kExitNormal, added, 5, 10 * kMinute},
      {"the status change counts too: modified 20 minutes ago, changed since",
       files,
       catalogue,
       {},
       some,
       waiting(nine),
       kExitLeftAsItIs,
       left,
       -20,
       9 * kMinute},
      {"and 11 minutes after it",
       files,
       catalogue,
       {},
       all,
       "",
       kExitNormal,
       added,
       -20,
       11 * kMinute},
      {"a modification ahead of the clock counts for nothing: the status change, 3 minutes ago",
       files,
       catalogue,
       {},
       some,
       waiting("changed 3 minutes ago; added from 10 minutes on (--min-age)"),
       kExitLeftAsItIs,
       left,
       5,
       -90 * 1000000000LL},
      {"a modification years ahead, the status change 11 minutes ago",
       files,
       catalogue,
       {},
       all,
       "",
       kExitNormal,
       added,
       kYears,
       (11 - kYears) * kMinute},
      {"both times ahead of the clock: by the nearer",
       files,
       catalogue,
       {},
       some,
       waiting("changed 5 minutes ahead of this machine's clock; added 10 minutes after that "
               "(--min-age)"),
       kExitLeftAsItIs,
       left,
       5,
       -10 * kMinute + 30 * 1000000000LL},
      {"--min-age=0 takes them at once",
       files,
       catalogue,
       {"--min-age=0"},
       all,
       "",
       kExitNormal,
       added,
       -20,
       0},
      {"--min-age=30",
       files,
       catalogue,
       {"--min-age=30"},
       some,
       waiting("changed 29 minutes ago; added from 30 minutes on (--min-age)"),
       kExitLeftAsItIs,
       left,
       5,
       30 * kMinute - 1},
  });
}

// An ARJ archive of stored members, the description after 1.5 MiB of others:
// read through the system calls, not whole into memory.
std::string largeArj() {
  testing::ArjEntry data, diz;
  data.name = "DATA.BIN";
  // 1536 * 1024 is 1572864 bytes, beyond the 1 MiB up to which an upload is read whole into
  // memory.
  data.packed = std::string(1536 * 1024, 'd');
  diz.name = "FILE_ID.DIZ";
  diz.packed = "Large one";
  // The order matters: with the description last, the reader has to get past the large member to
  // reach it.
  return testing::writeArj({data, diz});
}

// ARJ uploads are described like ZIPs, or postponed when cut. The three kinds without a reader are
// added blank with a line that names the kind, and do not affect the exit status; that comes from
// CUT.ARJ alone.
TEST(AddNew, ArjUploadsAreDescribedAndTheKindsWithoutAReaderNamed) {
  using testing::kArjMethod1Fixture;
  const std::string lines =
      "Space Blaster v1.0 - shoot the aliens\r\n             Space Blaster v1.0 - shoot them "
      "all\r\n             Shoot the aliens, shoot them all!\r\n";
  const std::string none = ": tavlorn reads no description from this kind\n";
  // The byte strings are given with their lengths (15, 31 and 28) because they contain zero bytes,
  // at the first of which a plain literal would end. HAM.TXT must not be taken for an HA archive
  // just because it begins with "HA": it gets a blank entry and no line.
  expectUploads({
      {"ARJ of methods 1 and 4, one larger than what is read whole, one cut short; ARC, HA, ZOO; "
       "a text that begins as HA's first bytes do",
       {{"GAME.ARJ", kArjMethod1Fixture},
        {"FAST.ARJ", testing::kArjMethod4Fixture},
        {"LARGE.ARJ", largeArj()},
        {"CUT.ARJ", kArjMethod1Fixture.substr(0, 150)},
        {"OLD.ARC", std::string("\x1A\x08GAME.EXE\0\0\0\0\0", 15)},
        {"OLD.HA",
         std::string("HA\x01\0\x22\x10\0\0\0\x10\0\0\0\1\2\3\4\5\6\7\x08\0GAME.EXE\0", 31)},
        {"HAM.TXT", "HAM RADIO for beginners\r\n"},
        {"OLD.ZOO", std::string("ZOO 2.10 Archive.\x1A\0\0\xDC\xA7\xC4\xFD\x22\0\0\0", 28)}},
       "A.ZIP        a\r\n",
       {},
       "A.ZIP        a\r\nFAST.ARJ     " + lines + "GAME.ARJ     " + lines + "HAM.TXT      \r\n" +
           "LARGE.ARJ    Large one\r\nOLD.ARC      \r\nOLD.HA       \r\nOLD.ZOO      \r\n",
       "tavlorn: CUT.ARJ: not added this run: damaged or cut short (its FILE_ID.DIZ does not "
       "unpack); each run tries again, until it reads whole, an entry lists it, or "
       "--exclude=CUT.ARJ leaves it out\n"
       "tavlorn: OLD.ARC: added without a description: an ARC archive" +
           none + "tavlorn: OLD.HA: added without a description: an HA archive" + none +
           "tavlorn: OLD.ZOO: added without a description: a ZOO archive" + none,
       kExitLeftAsItIs,
       {"CUT.ARJ: left for a later run", "FAST.ARJ: added from archive",
        "GAME.ARJ: added from archive", "HAM.TXT: added without a description",
        "LARGE.ARJ: added from archive", "OLD.ARC: added without a description",
        "OLD.HA: added without a description", "OLD.ZOO: added without a description"}},
  });
}

// Makes one archive with each of five method switches and cuts it before, inside and after the
// description. The whole archive is added, and each cut one leaves the catalogue as it was.
TEST(AddNew, ArjUploadsOfEachMethodAreAddedOnlyWhole) {
  const std::string diz = "An ARJ upload\r\nof two lines\r\n";
  const std::string again = "; each run tries again, until it reads whole, an entry lists it, or ";
  for (const std::string method : {"-m0", "-m1", "-m2", "-m3", "-m4"}) {
    SCOPED_TRACE(method);
    // The description stands between two other members, so that there is something to cut on
    // either side of it.
    const std::optional<std::string> archive =
        testing::arjArchive({{"GAME.EXE", std::string(3000, 'g') + "MZ"},
                             {"FILE_ID.DIZ", diz},
                             {"README.TXT", std::string(2000, 'r')}},
                            {method});
    // Leaves the whole test, since without an archive none of the methods can be tried.
    if (!archive) GTEST_SKIP() << testing::kNoArj;
    // The offsets of the member headers. They are looked up because the packed sizes differ from
    // method to method.
    const std::size_t header = testing::arjHeaderOf(*archive, "FILE_ID.DIZ");
    const std::size_t after = testing::arjHeaderOf(*archive, "README.TXT");
    // Builds the case for the first `size` bytes of the archive: the catalogue stays unchanged,
    // `why` stands in the brackets of the one expected line, and the status says that something
    // was left.
    const auto cut = [&](const char* label, std::size_t size, const std::string& why) {
      return UploadCase{label,
                        {{"GAME.ARJ", archive->substr(0, size)}},
                        "A.ZIP        a\r\n",
                        {},
                        "A.ZIP        a\r\n",
                        std::string("tavlorn: GAME.ARJ: not added this run: damaged or cut short (")
                            .append(why)
                            .append(")")
                            .append(again)
                            .append("--exclude=GAME.ARJ leaves it out\n"),
                        kExitLeftAsItIs,
                        {"GAME.ARJ: left for a later run"}};
    };
    // The last cut is the telling one: the whole description is there, but 10 bytes into
    // README.TXT's header the archive stops, and the upload still waits. The first cut ends just
    // before the description, and the upload is not entered blank for the lack of one.
    expectUploads({
        {"whole",
         {{"GAME.ARJ", *archive}},
         "A.ZIP        a\r\n",
         {},
         "A.ZIP        a\r\nGAME.ARJ     An ARJ upload\r\n             of two lines\r\n",
         "",
         kExitNormal,
         {"GAME.ARJ: added from archive"}},
        cut("cut before its FILE_ID.DIZ", header, "no whole ARJ archive found"),
        cut("cut in its FILE_ID.DIZ", after - 4, "its FILE_ID.DIZ does not unpack"),
        cut("cut after its FILE_ID.DIZ", after + 10, "no whole ARJ archive found"),
    });
  }
}

// `count` lines "line 1" ..., with an empty line after every `every`-th.
std::string numberedLines(int count, int every) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    text += "line " + std::to_string(i) + "\r\n";
    if (i % every == 0 && i < count) text += "\r\n";
  }
  return text;
}

// The same lines as an entry writes them, from `from` to `to`.
std::string numberedEntry(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) {
    // The first line follows the name directly; the others are indented by the 13 columns that the
    // name takes up.
    text += std::string(i == from ? "" : "             ") + "line " + std::to_string(i) + "\r\n";
  }
  return text;
}

TEST(AddNew, ADescriptionFromASourceLosesNoneOfItsText) {
  // Empty lines are dropped and do not count towards the 20 that are taken: SPACED.ZIP keeps its
  // 18 lines, while LONG.ZIP loses 2 of 22 and says so. In DESCRIPT.ION the text ends at the byte
  // \x04. In TC.TXT's line the mark \x04\xC2 makes each written-out \n a line break; in TEXT.TXT,
  // which has no mark, "C:\new" stays as it is. Names there match in any letter case.
  expectUploads({
      {"a DIZ of 25 lines, 7 of them empty; one of 22 lines with text; one in the folder that "
       "holds every member",
       {{"SPACED.ZIP", zipWith("FILE_ID.DIZ", numberedLines(18, 2))},
        {"LONG.ZIP", zipWith("FILE_ID.DIZ", numberedLines(22, 100))},
        {"PKG.TGZ", makeArchive(ArchiveFormat::kTarGzip, {{"PKG/", "", true},
                                                          {"PKG/FILE_ID.DIZ", "In its folder"},
                                                          {"PKG/GAME.EXE", "MZ"}})}},
       "A.ZIP        a\r\n",
       {},
       "A.ZIP        a\r\nLONG.ZIP     " + numberedEntry(1, 20) +
           "PKG.TGZ      In its folder\r\nSPACED.ZIP   " + numberedEntry(1, 18),
       "tavlorn: LONG.ZIP: 2 lines of its description left out (only 20 with text are "
       "taken)\n",
       kExitNormal,
       {"LONG.ZIP: added from archive", "PKG.TGZ: added from archive",
        "SPACED.ZIP: added from archive"}},
      {"DESCRIPT.ION lines as Total Commander, 4DOS and a quoting manager write them",
       {{"TC.TXT", "x"},
        {"DOS4.TXT", "x"},
        {"QUOTED.TXT", "x"},
        {"TEXT.TXT", "x"},
        {"DESCRIPT.ION",
         "TC.TXT License\\n file - GNU General Public License\\n\x04\xC2\r\n"
         "DOS4.TXT Notes from 4DOS\x04\x01\x02 data\r\n"
         "\"quoted.txt\" A quoted name\r\n"
         "TEXT.TXT C:\\new is text without the mark\r\n"}},
       "A.ZIP        a\r\n",
       {},
       "A.ZIP        a\r\nDOS4.TXT     Notes from 4DOS\r\nQUOTED.TXT   A quoted name\r\n"
       "TC.TXT       License\r\n              file - GNU General Public License\r\n"
       "TEXT.TXT     C:\\new is text without the mark\r\n",
       "",
       kExitNormal,
       {"DOS4.TXT: added from descript.ion", "QUOTED.TXT: added from descript.ion",
        "TC.TXT: added from descript.ion", "TEXT.TXT: added from descript.ion"}},
  });
}

TEST(AddNew, UploadsAreTheAreasOwnFiles) {
  const std::string game = zipWith("FILE_ID.DIZ", "The game");
  const std::string untouched = "A.ZIP        a\r\n";
  // IN.ZIP is added through its link, but sub/REAL.ZIP gets no entry, since it lies in a
  // subdirectory. GONE.ZIP and PIPE.ZIP are passed over in silence, while OUT.ZIP is named. A
  // wrong --tic-dir stops the run before the catalogue is touched, so neither a backup nor a
  // summary appears.
  expectUploads({
      {"a link inside the area is an upload; one that leads outside, or nowhere, is not",
       {{"sub/REAL.ZIP", game},
        linkTo("IN.ZIP", "sub/REAL.ZIP"),
        {"outside/SECRET.ZIP", zipWith("FILE_ID.DIZ", "Not to be published")},
        linkTo("OUT.ZIP", "outside/SECRET.ZIP"),
        linkTo("GONE.ZIP", "sub/NOTHING.ZIP")},
       untouched,
       {},
       "A.ZIP        a\r\nIN.ZIP       The game\r\n",
       "tavlorn: OUT.ZIP: not added: a link that leads outside the file area; put the file "
       "itself here, or leave it out with --exclude=OUT.ZIP\n",
       kExitNormal,
       {"IN.ZIP: added from archive", "OUT.ZIP: not taken"}},
      {"a FIFO .TIC or DESCRIPT.ION is passed over as if it were absent",
       {{"GAME.ZIP", game}, fifo("GAME.TIC"), fifo("DESCRIPT.ION"), fifo("PIPE.ZIP")},
       untouched,
       {},
       "A.ZIP        a\r\nGAME.ZIP     The game\r\n",
       "",
       kExitNormal,
       {"GAME.ZIP: added from archive"}},
      {"a --tic-dir that is not there is refused",
       {{"GAME.ZIP", game}},
       untouched,
       {"--tic-dir=inbund"},
       untouched,
       "tavlorn: --tic-dir=inbund: no directory of that name (see tavlorn --help)\n",
       kExitUnknownOption},
      {"nor is one that is a file",
       {{"GAME.ZIP", game}, {"inbound", "a file"}},
       untouched,
       {"--tic-dir=inbound"},
       untouched,
       "tavlorn: --tic-dir=inbound: no directory of that name (see tavlorn --help)\n",
       kExitUnknownOption},
  });
}

// An unchanged catalogue would not prove that the file outside was left unopened, so the system
// calls are recorded and searched.
TEST(AddNew, ALinkOutsideTheAreaIsNeverOpened) {
  TempDir area;
  TempDir outside;
  outside.write("SECRET.ZIP", zipWith("FILE_ID.DIZ", "secret"));
  area.write("FILES.BBS", "A.ZIP        a\r\n");
  if (!testing::makeSymbolicLink(outside.at("SECRET.ZIP"), area.at("OUT.ZIP"))) {
    GTEST_SKIP() << "this system cannot make symbolic links";
  }
  testing::RecordingCalls calls;
  // An hour on, so that the age of the files plays no part in what is passed over.
  calls.setClock(testing::minutesFromNow(60));
  ASSERT_EQ(testing::runProgramIn(area.path(), {"--add-new"}, calls).status, kExitNormal);
  // Listed by hand without a description, it is not filled in from outside either.
  area.write("FILES.BBS", "OUT.ZIP      \r\n");
  // --refill looks for descriptions of entries that have none. This is the second way by which
  // OUT.ZIP might be read, so it runs with the same recorder.
  ASSERT_EQ(testing::runProgramIn(area.path(), {"--refill"}, calls).status, kExitNormal);
  EXPECT_EQ(area.read("FILES.BBS"), "OUT.ZIP      \r\n");
  // Covers both runs. Both names are looked for because an open through the link is recorded under
  // the link's path, not the target's.
  for (const testing::CallRecord& call : calls.records()) {
    EXPECT_FALSE(call.kind == CallKind::kOpen && call.path.ends_with("SECRET.ZIP")) << call.path;
    EXPECT_FALSE(call.kind == CallKind::kOpen && call.path.ends_with("OUT.ZIP")) << call.path;
  }
}

// The real calls, but the listing of every directory holds one more name
// that the system cannot give in bytes, as Windows lists a long name outside
// the OEM code page on a volume without short names.
class ListsAnUnspellableName : public SystemCalls {
 public:
  // Fetches the real listing first and then appends the extra name, so the real files are still
  // found and the result is the system's own.
  int listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) override {
    const int result = SystemCalls::listDirectory(path, entries);
    entries.push_back({"??????.ZIP", false, true});
    return result;
  }
  // The uploads arrived an hour ago.
  std::int64_t clock() override { return later_; }

 private:
  // Fixed when the object is made, so each question for the time gets the same answer during the
  // run.
  std::int64_t later_ = testing::minutesFromNow(60);
};

// The name alone is reported and the run goes on: NEW.TXT is added and the status stays normal.
// The advice is only to rename the file, with no --exclude, unlike for other names that cannot be
// entries.
TEST(AddNew, ANameTheSystemCannotSpellIsNamedNotAdded) {
  TempDir dir;
  dir.write("FILES.BBS", "A.ZIP        a\r\n");
  dir.write("NEW.TXT", "x");
  ListsAnUnspellableName calls;
  const RunResult run = testing::runProgramIn(dir.path(), {"--add-new"}, calls);
  EXPECT_EQ(run.status, kExitNormal) << run.screenText();
  EXPECT_EQ(dir.read("FILES.BBS"), "A.ZIP        a\r\nNEW.TXT      \r\n");
  EXPECT_EQ(run.errors,
            "tavlorn: ??????.ZIP: not added: the OEM code page cannot hold its name, and the "
            "volume keeps no short name; rename it\n");
}

// A zero-byte catalogue counts as none. With an upload it is filled under the name it already has,
// here in small letters, and no backup is left; with nothing to add the run reports that there is
// no catalogue and leaves the empty file where it is.
TEST(AddNew, AnEmptyCatalogueIsMadeAnewOrLeftAlone) {
  TempDir dir;
  dir.write("files.bbs", "");
  dir.write("NEW.TXT", "n");
  // Needs the later clock because NEW.TXT is a plain text that would otherwise wait for its age.
  // The second directory has no upload, so the real clock will do there.
  const RunResult made = runLater(dir.path(), {"--add-new"});
  EXPECT_EQ(made.status, kExitNormal) << made.errors;
  EXPECT_EQ(dir.list(), (std::vector<std::string>{"NEW.TXT", "files.bbs"}));
  EXPECT_EQ(dir.read("files.bbs"), "NEW.TXT      \r\n");

  TempDir nothing;
  nothing.write("FILES.BBS", "");
  const RunResult left = testing::runProgramIn(nothing.path(), {"--add-new"});
  EXPECT_EQ(left.status, kExitNoCatalogue);
  EXPECT_EQ(nothing.list(), std::vector<std::string>{"FILES.BBS"});
}

TEST(AddNew, ADescriptionLineTooLongForACatalogueIsLeftOutWhole) {
  TempDir dir;
  dir.write("FILES.BBS", "A.ZIP        a\r\n");
  // The first line of 40000 characters is left out and not cut to fit, so the entry begins with
  // the second line of the DIZ.
  dir.write("LONG.ZIP", zipWith("FILE_ID.DIZ", std::string(40000, 'x') + "\r\nsecond"));
  ASSERT_EQ(testing::runProgramIn(dir.path(), {"--add-new"}).status, kExitNormal);
  EXPECT_EQ(dir.read("FILES.BBS"), "A.ZIP        a\r\nLONG.ZIP     second\r\n");
  // The catalogue stays readable for the next run.
  EXPECT_EQ(testing::runProgramIn(dir.path(), {}).status, kExitNormal);
}

// An empty file and a loose FILE_ID.DIZ are no uploads. The run must end as it would without
// --add-new and must not leave an empty catalogue behind.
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
  // Starting from 10000 keeps the names distinct and equally long, from F10000 on. The catalogue
  // ends up one entry short of a full table.
  for (int i = 0; i < kMaxEntries - 1; ++i) catalogue += "F" + std::to_string(10000 + i) + " x\r\n";
  dir.write("FILES.BBS", catalogue);
  dir.write("NEW1.TXT", "1");
  const RunResult fits = runLater(dir.path(), {"--add-new"});
  EXPECT_EQ(fits.status, kExitNormal);
  EXPECT_NE(fits.screenText().find("New files added: 1\n"), std::string::npos) << fits.screenText();
  // Exactly full is still accepted: the one new file takes the last place.
  EXPECT_EQ(fits.report.totals.processedCount, kMaxEntries);

  // Two more overfill it: refused before any of them is read, and the line
  // says that the new files are why.
  dir.write("NEW2.ZIP", zipWith("FILE_ID.DIZ", "two"));
  dir.write("NEW3.TXT", "3");
  // Read again because the first run has added NEW1.TXT, so the catalogue now fills the table.
  const std::string before = dir.read("FILES.BBS");
  testing::RecordingCalls calls;
  // Runs on the real clock although NEW3.TXT has only just been written. The message still counts
  // 2 new files, as the table is checked before a file's age could keep it out.
  const RunResult full = testing::runProgramIn(dir.path(), {"--add-new"}, calls);
  EXPECT_EQ(full.status, kExitTableFull);
  EXPECT_EQ(dir.read("FILES.BBS"), before);
  EXPECT_FALSE(dir.exists("FILES.SRT"));
  // The refusal has to come before the archives are opened, so no open of NEW2.ZIP may be on
  // record.
  for (const testing::CallRecord& call : calls.records()) {
    EXPECT_FALSE(call.kind == CallKind::kOpen && call.path.ends_with("NEW2.ZIP"));
  }
  EXPECT_EQ(full.errors,
            "tavlorn: FILES.BBS: 3300 names and 2 new files are more than the entry table holds "
            "(3300), left as it is; --max-entries=N raises the capacity (up to 1000000)\n");
  // 3300 + 2 = 3302, so this capacity holds the entries exactly. The later clock is needed for
  // NEW3.TXT.
  EXPECT_EQ(runLater(dir.path(), {"--add-new", "--max-entries=3302"}).status, kExitNormal);
}

// The diff shows what the run would have written; afterwards the directory holds neither a changed
// catalogue nor a backup or work file.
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
  const RunResult made = runLater(fresh.path(), {"--diff", "--add-new"});
  // With no catalogue to compare with, the old side is /dev/null and its range is "-0,0". The list
  // below shows that the catalogue is not really made.
  EXPECT_EQ(made.output, "--- /dev/null\n+++ b/FILES.BBS\n@@ -0,0 +1 @@\n+NEW.TXT      \r\n");
  EXPECT_EQ(fresh.list(), std::vector<std::string>{"NEW.TXT"});
}

// Uploads go into the catalogue of their own directory: QUAKE.ZIP appears in games/files.bbs and
// not in the one above it. A directory without a catalogue is left alone here, whereas a run in a
// single directory makes one from its files.
TEST(AddNew, InTreeModeEachCataloguesOwnDirectoryIsUsed) {
  TempDir dir;
  dir.write("FILES.BBS", "A.ZIP        a\r\n");
  dir.makeDirectory("games");
  dir.write("games/files.bbs", "DOOM.ZIP     doom\r\n");
  dir.write("games/QUAKE.ZIP", zipWith("FILE_ID.DIZ", "Quake"));
  // Cut to 60 bytes so that this one is postponed. It alone gives the whole walk the status for
  // uploads left behind, although QUAKE.ZIP beside it is added.
  dir.write("games/HALF.ZIP", zipWith("FILE_ID.DIZ", "Half").substr(0, 60));
  dir.makeDirectory("none");
  dir.write("none/LONELY.TXT", "not in a catalogue's directory");
  const RunResult run = testing::runProgramIn(dir.path(), {"--add-new", "/ALL"});
  EXPECT_EQ(run.status, kExitLeftAsItIs);
  EXPECT_EQ(dir.read("FILES.BBS"), "A.ZIP        a\r\n");
  EXPECT_EQ(dir.read("games/files.bbs"), "DOOM.ZIP     doom\r\nQUAKE.ZIP    Quake\r\n");
  EXPECT_FALSE(dir.exists("none/FILES.BBS"));
  // Named from the directory the walk started in.
  EXPECT_EQ(run.errors,
            "tavlorn: games/HALF.ZIP: not added this run: damaged or cut short (no whole archive "
            "found); each run tries again, until it reads whole, an entry lists it, or "
            "--exclude=HALF.ZIP leaves it out\n");
}

// Appends to the file at `path` after its first read, as an upload still
// arriving grows while it is read.
class GrowingUpload : public SystemCalls {
 public:
  // `path` has to be spelled exactly as the program will open it, because openForReading compares
  // the two as strings.
  explicit GrowingUpload(std::string path) : path_(std::move(path)) {}
  std::int64_t clock() override { return testing::minutesFromNow(60); }
  int openForReading(const std::string& path) override {
    // Opens first and remembers the handle, since read is given only the handle and could not tell
    // otherwise which file it belongs to.
    const int handle = SystemCalls::openForReading(path);
    if (path == path_) handle_ = handle;
    return handle;
  }
  long read(int handle, void* buffer, std::size_t size) override {
    const long got = SystemCalls::read(handle, buffer, size);
    // Only the first read of the watched file makes it grow. The program thus has some of the old
    // bytes already when the size changes by 1000, and later reads add nothing more.
    if (handle == handle_ && !grown_) {
      grown_ = true;
      // Written straight through a stream, past the calls under test. The temporary stream is
      // closed at the end of the statement, so the bytes are in the file before read returns.
      std::ofstream(path_, std::ios::binary | std::ios::app) << std::string(1000, 'x');
    }
    return got;
  }

 private:
  std::string path_;
  int handle_ = -1;
  bool grown_ = false;
};

TEST(AddNew, AnUploadIsAddedWithADescriptionOnlyWhenItsArchiveWasReadWhole) {
  const std::string diz = "Arrived whole\r\n";
  // Stored, not compressed, so that the words of the description can be found in the archive's
  // bytes and cut or changed at known places.
  const std::string stored = makeArchive(
      ArchiveFormat::kZipStored, {{"FILE_ID.DIZ", diz}, {"B.EXE", "MZ" + std::string(2000, 'b')}});
  const std::size_t inDiz = stored.find("whole");
  // 100 bytes into B.EXE's contents: the description lies before this point in full, and the rest
  // of the archive is missing.
  const std::size_t afterDiz = stored.find("MZbbb") + 100;
  std::string badCrc = stored;
  // One letter is changed without changing the length, so only the CRC can show the damage.
  badCrc[inDiz] = 'W';
  const std::string described = "A.ZIP        a\r\nUP.ZIP       Arrived whole\r\n";
  const std::string blank = "A.ZIP        a\r\nUP.ZIP       \r\n";
  const std::string waits = "A.ZIP        a\r\n";
  struct Case {
    const char* label;
    std::string upload;
    // Chooses GrowingUpload for the run in place of the plain later clock.
    bool grows;
    std::string catalogue;  // as the run leaves it
    std::string why;        // how the one line goes on after "UP.ZIP: "; empty: no line
  } cases[] = {
      {"whole", stored, false, described, ""},
      {"cut short in its FILE_ID.DIZ", stored.substr(0, inDiz), false, waits,
       "not added this run: damaged or cut short (no whole archive found)"},
      {"cut short after its FILE_ID.DIZ", stored.substr(0, afterDiz), false, waits,
       "not added this run: damaged or cut short (no whole archive found)"},
      {"its central directory cut", stored.substr(0, stored.size() - 10), false, waits,
       "not added this run: damaged or cut short (no whole archive found)"},
      {"a bad CRC in its FILE_ID.DIZ", badCrc, false, waits,
       "not added this run: damaged or cut short (ZIP bad CRC"},
      {"growing while it is read", stored, true, waits,
       "not added this run: it changed while it was read"},
      {"encrypted", makeArchive(ArchiveFormat::kZipEncrypted, {{"FILE_ID.DIZ", diz}}), false, blank,
       "added without a description: its description is encrypted"},
      {"no FILE_ID.DIZ in it", makeArchive(ArchiveFormat::kZip, {{"README.TXT", diz}}), false,
       blank, ""},
      {"no archive at all", "just a text\r\n", false, blank, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.write("FILES.BBS", "A.ZIP        a\r\n");
    dir.write("UP.ZIP", c.upload);
    GrowingUpload growing(dir.at("UP.ZIP"));
    testing::ClockedCalls later(testing::minutesFromNow(60));
    // The cast gives both branches the common base type, without which the conditional would have
    // two unrelated classes to choose from.
    SystemCalls& os = c.grows ? static_cast<SystemCalls&>(growing) : later;
    const RunResult run = testing::runProgramIn(dir.path(), {"--add-new"}, os);
    // An expected catalogue equal to `waits` means that the upload was postponed, and the exit
    // status follows from that.
    const bool left = c.catalogue == waits;
    EXPECT_EQ(run.status, left ? kExitLeftAsItIs : kExitNormal);
    EXPECT_EQ(dir.read("FILES.BBS"), c.catalogue);
    if (c.why.empty()) {
      EXPECT_EQ(run.errors, "");
    } else {
      // Compares only the beginning, as "(ZIP bad CRC" and the advice after the reason are not
      // spelled out in the cases.
      EXPECT_TRUE(run.errors.starts_with("tavlorn: UP.ZIP: " + c.why)) << run.errors;
      // The first line end is also the last byte, so there is exactly one line.
      EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    }
    if (!left) continue;
    // The next run tries again, and once the upload is whole it is described.
    dir.write("UP.ZIP", stored);
    EXPECT_EQ(runLater(dir.path(), {"--add-new"}).status, kExitNormal);
    EXPECT_EQ(dir.read("FILES.BBS"), described);
  }
}

// The uploads of the fault sweep: one read whole into memory, one read block
// by block (past 1 MiB), one unpacked through a filter, one no archive, and
// an ARJ one read at offsets (past 1 MiB).
struct SweptUpload {
  std::string name;
  std::string bytes;
};
std::vector<SweptUpload> sweptUploads() {
  // LARGE.ZIP is stored because 1.5 MiB of one letter would shrink far below 1 MiB if compressed,
  // and the upload would no longer be read block by block.
  return {
      {"SMALL.ZIP", zipWith("FILE_ID.DIZ", "Small one")},
      {"LARGE.ZIP",
       makeArchive(ArchiveFormat::kZipStored,
                   {{"DATA.BIN", std::string(1536 * 1024, 'd')}, {"FILE_ID.DIZ", "Large one"}})},
      {"PACKED.TGZ", makeArchive(ArchiveFormat::kTarGzip, {{"FILE_ID.DIZ", "Packed one"}})},
      {"PLAIN.TXT", "no archive\r\n"},
      {"LARGE.ARJ", largeArj()},
  };
}

// A clean run first finds out which calls are made while uploads are read. The sweep then repeats
// the run once for each of these calls and each error, letting that one call fail. An upload must
// end up either described as in the clean run or reported and left for the next run, never as a
// blank entry.
TEST(AddNew, EveryFailingCallWhileAnUploadIsReadLeavesItDescribedOrForTheNextRun) {
  // The clean run, and the calls made while each upload is read: from its
  // open to its close.
  const std::vector<SweptUpload> uploads = sweptUploads();
  // Each run starts from the same files, so that the n-th call of a faulty run is the same call as
  // in the clean one up to the fault.
  const auto prepare = [&uploads](const TempDir& dir) {
    dir.write("FILES.BBS", "A.ZIP        a\r\n");
    for (const SweptUpload& upload : uploads) dir.write(upload.name, upload.bytes);
  };
  TempDir clean;
  prepare(clean);
  testing::RecordingCalls recording;
  recording.setClock(testing::minutesFromNow(60));
  ASSERT_EQ(testing::runProgramIn(clean.path(), {"--add-new"}, recording).status, kExitNormal);
  const std::string fresh = clean.read("FILES.BBS");
  std::vector<long> uploadCalls;
  bool reading = false;
  for (std::size_t i = 0; i < recording.records().size(); ++i) {
    const testing::CallRecord& call = recording.records()[i];
    for (const SweptUpload& upload : uploads) {
      // The slash before the name makes sure that the whole file name matches and not just the end
      // of a longer one.
      if (call.kind == CallKind::kOpen && call.path.ends_with("/" + upload.name)) reading = true;
    }
    // Numbered from 1, as failNthCall is given them. The number is stored before the check for a
    // close below, so the closing call is swept too.
    if (reading) uploadCalls.push_back(static_cast<long>(i + 1));
    if (call.kind == CallKind::kClose) reading = false;
  }
  // Guards against a sweep over next to nothing, which would pass without having tested anything.
  ASSERT_GT(uploadCalls.size(), 20u);
  // Each upload's entry in the clean run's catalogue: its line and continuation lines.
  const auto entryOf = [](const std::string& catalogue, const std::string& name) {
    // Gives the entry's first line without its line end, or "" if there is no entry. The swept
    // descriptions have one line each, so this is all of their text. An entry without a
    // description still gives its name and blanks, which keeps it apart from a missing one.
    const std::size_t at = catalogue.find(name + " ");
    if (at == std::string::npos) return std::string();
    return catalogue.substr(at, catalogue.find("\r\n", at) - at);
  };
  int described = 0, postponed = 0;
  for (const long nth : uploadCalls) {
    for (const int error : {EIO, EINTR, ENOSPC, EACCES}) {
      SCOPED_TRACE("call " + std::to_string(nth) + " failing with " + std::strerror(error));
      // A new directory for each fault, as the run before has already changed its catalogue.
      TempDir dir;
      prepare(dir);
      testing::FaultyCalls calls;
      calls.failNthCall(nth, error);
      calls.setClock(testing::minutesFromNow(60));
      const RunResult run = testing::runProgramIn(dir.path(), {"--add-new"}, calls);
      // Without this, a run that ended before reaching the n-th call would count as having
      // survived the fault.
      ASSERT_TRUE(calls.failed());
      EXPECT_EQ(calls.openHandles(), 0u) << "a file left open";
      const std::string now = dir.read("FILES.BBS");
      bool anyLeft = false;
      for (const SweptUpload& upload : uploads) {
        const std::string entry = entryOf(now, upload.name);
        if (entry.empty()) {
          // Left out: said so, and tried again by the next run.
          anyLeft = true;
          ++postponed;
          EXPECT_NE(run.errors.find(upload.name + ": not added this run: "), std::string::npos)
              << run.errors;
        } else {
          ++described;
          // Never blank where the archive has a description.
          EXPECT_EQ(entry, entryOf(fresh, upload.name));
        }
      }
      EXPECT_EQ(run.status, anyLeft ? kExitLeftAsItIs : kExitNormal) << run.errors;
      if (anyLeft) {
        // A second run without faults must arrive at the clean run's catalogue, so a fault costs
        // an upload at most one run.
        EXPECT_EQ(runLater(dir.path(), {"--add-new"}).status, kExitNormal);
        EXPECT_EQ(dir.read("FILES.BBS"), fresh);
      }
    }
  }
  std::cout << "[ faults   ] --add-new: " << uploadCalls.size()
            << " calls while uploads are read x 4 errors: " << described
            << " uploads described all the same, " << postponed
            << " left for the next run, none added blank\n";
  // At least one fault must really have held an upload back; otherwise the branch for postponed
  // uploads would never have been checked.
  EXPECT_GT(postponed, 0);
}

const LoadedLibarchive& missingLibrary() {
  // Static, so the load is tried once and the returned reference stays valid after the call.
  static const LoadedLibarchive missing = loadLibarchive("libarchive-not-there.so.13");
  return missing;
}

// Runs the job directly and not through the command line, because the loader of the archive
// library is handed to ArchiveReader and can be replaced there.
TEST(AddNew, WithoutTheArchiveLibraryArchivesWaitForARunThatHasIt) {
  TempDir dir;
  dir.write("FILES.BBS", "A.ZIP        a\r\n");
  dir.write("GAME.ZIP", zipWith("FILE_ID.DIZ", "The game"));
  dir.write("NOTES.TXT", "a text needs no library");
  // Builds everything one run needs, with only the loader differing between the two runs. Both
  // work in the same directory, so the second one starts from the catalogue the first has left.
  const auto runJob = [&dir](LibraryLoader library) {
    Console console;
    testing::ClockedCalls later(testing::minutesFromNow(60));
    Files files(later, dir.path());
    Settings settings;
    settings.addNew = true;
    RunTotals totals;
    testing::StringSink errors;
    ReplacingOutput output(files, false);
    const ArchiveReader archives(QuietFiles(later), library);
    const JobContext context{console, files,  settings, totals,
                             errors,  output, archives, dir.path()};
    const JobResult result = CatalogueJob(context).run();
    return std::make_pair(result, errors.bytes());
  };
  const auto [without, errors] = runJob(missingLibrary);
  // The missing library holds back only the ZIP; the text is added in the same run.
  EXPECT_EQ(without, JobResult::kUploadsLeft);
  EXPECT_EQ(dir.read("FILES.BBS"), "A.ZIP        a\r\nNOTES.TXT    \r\n");
  // Compares only up to the colon after the package name; the words that follow it are left open.
  EXPECT_TRUE(errors.starts_with(
      "tavlorn: GAME.ZIP: not added this run: libarchive is not installed (Debian package "
      "libarchive13): "))
      << errors;
  // With the library there, GAME.ZIP is described and takes its place before NOTES.TXT, which is
  // not added a second time.
  EXPECT_EQ(runJob(libarchive).first, JobResult::kDone);
  EXPECT_EQ(dir.read("FILES.BBS"), "A.ZIP        a\r\nGAME.ZIP     The game\r\nNOTES.TXT    \r\n");
}

}  // namespace
}  // namespace tavlorn

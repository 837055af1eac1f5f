// --add-new: new uploads become entries, described by their archives.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "archive/libarchive.h"
#include "catalogue/job.h"
#include "catalogue/records.h"
#include "catalogue/replacing_output.h"
#include "platform/system_calls.h"
#include "support/archive_maker.h"
#include "support/arj_archives.h"
#include "support/exit_statuses.h"
#include "support/recording_calls.h"
#include "support/run.h"
#include "support/string_sink.h"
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
  int status = kExitNormal;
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
    EXPECT_EQ(run.status, c.status) << run.screenText();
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
       "GAME.ZIP     Super Game v1.0\r\n               the best\tgame\r\nLISTED.ZIP   Its own "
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
       "tavlorn: BELL?.TXT: not added: holds a control character\n"
       "tavlorn: PLUS+ONE.TXT: not added: holds a character that file names may not hold\n"
       "tavlorn: TWO WORDS.TXT: not added: holds a blank\n"},
      {"a damaged archive waits for the next run, an encrypted one is added blank",
       {{"BROKEN.ZIP", makeArchive(ArchiveFormat::kZip, {{"FILE_ID.DIZ", "x"}}).substr(0, 40)},
        {"SECRET.ZIP", makeArchive(ArchiveFormat::kZipEncrypted, {{"FILE_ID.DIZ", "hidden"}})}},
       "A.ZIP        a\r\n",
       {},
       "A.ZIP        a\r\nSECRET.ZIP   \r\n",
       "tavlorn: BROKEN.ZIP: not added this run: damaged or cut short (no whole archive found)\n"
       "tavlorn: SECRET.ZIP: added without a description: its description is encrypted\n",
       kExitLeftAsItIs},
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
       "A.ZIP        a\r\nGAME.ZIP     Super Game v1.0\r\n               the best\tgame\r\n",
       ""},
      {"no catalogue yet: one is made of the directory's files",
       {{"GAME.ZIP", diz}, {"B.TXT", "b"}},
       "",
       {},
       "B.TXT        \r\nGAME.ZIP     Super Game v1.0\r\n               the best\tgame\r\n",
       ""},
  });
}

// An ARJ archive of stored members, the description after 1.5 MiB of others:
// read through the system calls, not whole into memory.
std::string largeArj() {
  testing::ArjEntry data, diz;
  data.name = "DATA.BIN";
  data.packed = std::string(1536 * 1024, 'd');
  diz.name = "FILE_ID.DIZ";
  diz.packed = "Large one";
  return testing::writeArj({data, diz});
}

TEST(AddNew, ArjUploadsAreDescribedAndTheKindsWithoutAReaderNamed) {
  using testing::kArjMethod1Fixture;
  const std::string lines =
      "Space Blaster v1.0 - shoot the aliens\r\n             Space Blaster v1.0 - shoot them "
      "all\r\n             Shoot the aliens, shoot them all!\r\n";
  expectUploads({
      {"ARJ of methods 1 and 4, one larger than what is read whole, one cut short; ARC, HA, ZOO",
       {{"GAME.ARJ", kArjMethod1Fixture},
        {"FAST.ARJ", testing::kArjMethod4Fixture},
        {"LARGE.ARJ", largeArj()},
        {"CUT.ARJ", kArjMethod1Fixture.substr(0, 150)},
        {"OLD.ARC", std::string("\x1A\x08GAME.EXE\0\0\0\0\0", 15)},
        {"OLD.HA", std::string("HA\x01\0\x22\x10\0\0\0", 9)},
        {"OLD.ZOO", std::string("ZOO 2.10 Archive.\x1A\0\0\xDC\xA7\xC4\xFD\x22\0\0\0", 28)}},
       "A.ZIP        a\r\n",
       {},
       "A.ZIP        a\r\nFAST.ARJ     " + lines + "GAME.ARJ     " + lines +
           "LARGE.ARJ    Large one\r\nOLD.ARC      \r\nOLD.HA       \r\nOLD.ZOO      \r\n",
       "tavlorn: CUT.ARJ: not added this run: damaged or cut short (its FILE_ID.DIZ does not "
       "unpack)\n"
       "tavlorn: OLD.ARC: added without a description: an ARC archive: tavlorn reads no "
       "description from this kind\n"
       "tavlorn: OLD.HA: added without a description: an HA archive: tavlorn reads no "
       "description from this kind\n"
       "tavlorn: OLD.ZOO: added without a description: a ZOO archive: tavlorn reads no "
       "description from this kind\n",
       kExitLeftAsItIs},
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
            "tavlorn: ??????.ZIP: not added: the OEM code page cannot hold its name, and the "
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

  // Two more overfill it: refused before any of them is read, and the line
  // says that the new files are why.
  dir.write("NEW2.ZIP", zipWith("FILE_ID.DIZ", "two"));
  dir.write("NEW3.TXT", "3");
  const std::string before = dir.read("FILES.BBS");
  testing::RecordingCalls calls;
  const RunResult full = testing::runProgramIn(dir.path(), {"--add-new"}, calls);
  EXPECT_EQ(full.status, kExitTableFull);
  EXPECT_EQ(dir.read("FILES.BBS"), before);
  EXPECT_FALSE(dir.exists("FILES.SRT"));
  for (const testing::CallRecord& call : calls.records()) {
    EXPECT_FALSE(call.kind == CallKind::kOpen && call.path.ends_with("NEW2.ZIP"));
  }
  EXPECT_EQ(full.errors,
            "tavlorn: FILES.BBS: 3300 names and 2 new files are more than the entry table holds "
            "(3300), left as it is; --max-entries=N raises the capacity (up to 1000000)\n");
  EXPECT_EQ(testing::runProgramIn(dir.path(), {"--add-new", "--max-entries=3302"}).status,
            kExitNormal);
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
            "found)\n");
}

// Appends to the file at `path` after its first read, as an upload still
// arriving grows while it is read.
class GrowingUpload : public SystemCalls {
 public:
  explicit GrowingUpload(std::string path) : path_(std::move(path)) {}
  int openForReading(const std::string& path) override {
    const int handle = SystemCalls::openForReading(path);
    if (path == path_) handle_ = handle;
    return handle;
  }
  long read(int handle, void* buffer, std::size_t size) override {
    const long got = SystemCalls::read(handle, buffer, size);
    if (handle == handle_ && !grown_) {
      grown_ = true;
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
  const std::string stored = makeArchive(
      ArchiveFormat::kZipStored, {{"FILE_ID.DIZ", diz}, {"B.EXE", "MZ" + std::string(2000, 'b')}});
  const std::size_t inDiz = stored.find("whole");
  const std::size_t afterDiz = stored.find("MZbbb") + 100;
  std::string badCrc = stored;
  badCrc[inDiz] = 'W';
  const std::string described = "A.ZIP        a\r\nUP.ZIP       Arrived whole\r\n";
  const std::string blank = "A.ZIP        a\r\nUP.ZIP       \r\n";
  const std::string waits = "A.ZIP        a\r\n";
  struct Case {
    const char* label;
    std::string upload;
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
      {"a bad CRC in its FILE_ID.DIZ", badCrc, false, waits, "not added this run: ZIP bad CRC"},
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
    SystemCalls& os = c.grows ? growing : SystemCalls::real();
    const RunResult run = testing::runProgramIn(dir.path(), {"--add-new"}, os);
    const bool left = c.catalogue == waits;
    EXPECT_EQ(run.status, left ? kExitLeftAsItIs : kExitNormal);
    EXPECT_EQ(dir.read("FILES.BBS"), c.catalogue);
    if (c.why.empty()) {
      EXPECT_EQ(run.errors, "");
    } else {
      EXPECT_TRUE(run.errors.starts_with("tavlorn: UP.ZIP: " + c.why)) << run.errors;
      EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    }
    if (!left) continue;
    // The next run tries again, and once the upload is whole it is described.
    dir.write("UP.ZIP", stored);
    EXPECT_EQ(testing::runProgramIn(dir.path(), {"--add-new"}).status, kExitNormal);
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

TEST(AddNew, EveryFailingCallWhileAnUploadIsReadLeavesItDescribedOrForTheNextRun) {
  // The clean run, and the calls made while each upload is read: from its
  // open to its close.
  const std::vector<SweptUpload> uploads = sweptUploads();
  const auto prepare = [&uploads](const TempDir& dir) {
    dir.write("FILES.BBS", "A.ZIP        a\r\n");
    for (const SweptUpload& upload : uploads) dir.write(upload.name, upload.bytes);
  };
  TempDir clean;
  prepare(clean);
  testing::RecordingCalls recording;
  ASSERT_EQ(testing::runProgramIn(clean.path(), {"--add-new"}, recording).status, kExitNormal);
  const std::string fresh = clean.read("FILES.BBS");
  std::vector<long> uploadCalls;
  bool reading = false;
  for (std::size_t i = 0; i < recording.records().size(); ++i) {
    const testing::CallRecord& call = recording.records()[i];
    for (const SweptUpload& upload : uploads) {
      if (call.kind == CallKind::kOpen && call.path.ends_with("/" + upload.name)) reading = true;
    }
    if (reading) uploadCalls.push_back(static_cast<long>(i + 1));
    if (call.kind == CallKind::kClose) reading = false;
  }
  ASSERT_GT(uploadCalls.size(), 20u);
  // Each upload's entry in the clean run's catalogue: its line and continuation lines.
  const auto entryOf = [](const std::string& catalogue, const std::string& name) {
    const std::size_t at = catalogue.find(name + " ");
    if (at == std::string::npos) return std::string();
    return catalogue.substr(at, catalogue.find("\r\n", at) - at);
  };
  int described = 0, postponed = 0;
  for (const long nth : uploadCalls) {
    for (const int error : {EIO, EINTR, ENOSPC, EACCES}) {
      SCOPED_TRACE("call " + std::to_string(nth) + " failing with " + std::strerror(error));
      TempDir dir;
      prepare(dir);
      testing::FaultyCalls calls;
      calls.failNthCall(nth, error);
      const RunResult run = testing::runProgramIn(dir.path(), {"--add-new"}, calls);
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
        EXPECT_EQ(testing::runProgramIn(dir.path(), {"--add-new"}).status, kExitNormal);
        EXPECT_EQ(dir.read("FILES.BBS"), fresh);
      }
    }
  }
  std::cout << "[ faults   ] --add-new: " << uploadCalls.size()
            << " calls while uploads are read x 4 errors: " << described
            << " uploads described all the same, " << postponed
            << " left for the next run, none added blank\n";
  EXPECT_GT(postponed, 0);
}

const LoadedLibarchive& missingLibrary() {
  static const LoadedLibarchive missing = loadLibarchive("libarchive-not-there.so.13");
  return missing;
}

TEST(AddNew, WithoutTheArchiveLibraryArchivesWaitForARunThatHasIt) {
  TempDir dir;
  dir.write("FILES.BBS", "A.ZIP        a\r\n");
  dir.write("GAME.ZIP", zipWith("FILE_ID.DIZ", "The game"));
  dir.write("NOTES.TXT", "a text needs no library");
  const auto runJob = [&dir](LibraryLoader library) {
    Console console;
    Files files(SystemCalls::real(), dir.path());
    Settings settings;
    settings.addNew = true;
    RunTotals totals;
    testing::StringSink errors;
    ReplacingOutput output(files, false);
    const ArchiveReader archives(QuietFiles(SystemCalls::real()), library);
    const JobContext context{console, files,  settings, totals,
                             errors,  output, archives, dir.path()};
    const JobResult result = CatalogueJob(context).run();
    return std::make_pair(result, errors.bytes());
  };
  const auto [without, errors] = runJob(missingLibrary);
  EXPECT_EQ(without, JobResult::kUploadsLeft);
  EXPECT_EQ(dir.read("FILES.BBS"), "A.ZIP        a\r\nNOTES.TXT    \r\n");
  EXPECT_TRUE(errors.starts_with(
      "tavlorn: GAME.ZIP: not added this run: libarchive is not installed (Debian package "
      "libarchive13): "))
      << errors;
  EXPECT_EQ(runJob(libarchive).first, JobResult::kDone);
  EXPECT_EQ(dir.read("FILES.BBS"), "A.ZIP        a\r\nGAME.ZIP     The game\r\nNOTES.TXT    \r\n");
}

}  // namespace
}  // namespace tavlorn

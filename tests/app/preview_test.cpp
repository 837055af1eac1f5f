// --diff and --check: what a run would change, shown without changing a byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "catalogue/records.h"
#include "support/catalogues.h"
#include "support/exit_statuses.h"
#include "support/faulty_calls.h"
#include "support/recording_calls.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::RunResult;
using testing::TempDir;

// Every file below `root`, by its path relative to it ("games/files.bbs"),
// with its bytes.
std::map<std::string, std::string> snapshot(const std::string& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    // Directories are skipped, so a snapshot shows a directory only through the files in it; one
    // that is created or left empty goes unnoticed.
    if (entry.is_directory()) continue;
    // generic_string() puts '/' between the parts of a path on every platform. The round-trip test
    // relies on that when it cuts a name at its last '/'.
    files[entry.path().lexically_relative(root).generic_string()] =
        testing::readFile(entry.path().string());
  }
  return files;
}

// The catalogues of a snapshot, without the backups a real run leaves.
std::map<std::string, std::string> catalogues(std::map<std::string, std::string> files) {
  // The test is on the end of the whole relative path, so games/files.bak goes as well as a
  // FILES.BAK at the top. The map came in by value, so the caller's snapshot keeps its backups.
  std::erase_if(files, [](const auto& file) {
    const std::string& name = file.first;
    return name.ends_with("FILES.BAK") || name.ends_with("files.bak");
  });
  return files;
}

// The shell itself is asked, so the answer follows the same PATH that a later std::system call
// uses. The name goes into the command unquoted: pass plain tool names only.
bool haveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Applies `patch` in `directory` with `command` ("patch -p1 -s" or "git apply"); true when it took
// it.
bool apply(const std::string& directory, const std::string& command, const std::string& patch) {
  // Beside the directory, in a directory of its own: tests run side by side.
  const TempDir beside;
  const std::string file = beside.at("tidy.patch");
  testing::writeFile(file, patch);
  // The cd comes first, so both the relative paths in the patch and the path of the patch file are
  // resolved from inside `directory`. The single quotes allow for blanks in either path, but not
  // for a quote. What the tool prints is thrown away; only its exit status counts.
  const int status = std::system(
      ("cd '" + directory + "' && " + command + " < '" + file + "' >/dev/null 2>&1").c_str());
  return status == 0;
}

// A catalogue made to need work: names out of order and twice, sizes, dates
// and counters, continuation lines, a header, either line end, with or
// without a last line end, now and then an end mark.
std::string generatedCatalogue(std::mt19937& random) {
  // With eight names and at most six entries, repeats come up often. A.ZIP and README are also
  // files that makeArea creates, and ZOO.ZIP exists in games only, so /E finds entries to keep and
  // entries to drop.
  const char* names[] = {"ZOO.ZIP",   "alpha.zip",        "BETA.TXT", "A.ZIP",
                         "DOOM2.EXE", "\x8F\xE0\xA8.ZIP", "README",   "WINDOWS95.TXT"};
  const char* texts[] = {"Animals game", "23491 28/07/98 Sorting", "v2 [231] counter", "",
                         "  blanks  "};
  // Drawn once for the whole catalogue: about one in three uses a bare "\n", and no catalogue
  // mixes the two.
  const std::string lineEnd = random() % 3 == 0 ? "\n" : "\r\n";
  std::string catalogue;
  if (random() % 3 == 0) catalogue += "   --- header of the area ---" + lineEnd + lineEnd;
  const int entries = static_cast<int>(random() % 7);
  for (int i = 0; i < entries; ++i) {
    const std::string name = names[random() % std::size(names)];
    // 1 to 14 blanks, so descriptions start at uneven columns and a layout run has something to
    // line up.
    const int blanks = 1 + static_cast<int>(random() % 14);
    catalogue.append(name).append(static_cast<std::size_t>(blanks), ' ');
    catalogue.append(texts[random() % std::size(texts)]).append(lineEnd);
    // Zero to two further lines, each set in by 1 to 20 blanks. A line that begins with a blank
    // belongs to the entry above it instead of naming a new one. With the empty text it is nothing
    // but blanks.
    for (unsigned more = random() % 3; more > 0; --more) {
      catalogue.append(1 + random() % 20, ' ');
      catalogue.append(texts[random() % std::size(texts)]).append(lineEnd);
    }
  }
  // Whatever was appended so far ended with lineEnd, so a catalogue that is not empty is at least
  // that long and the subtraction cannot wrap around.
  if (!catalogue.empty() && random() % 4 == 0) catalogue.resize(catalogue.size() - lineEnd.size());
  // The end mark may follow a missing last line end, or stand alone when there was neither a
  // header nor an entry.
  if (random() % 6 == 0) catalogue += "\x1A";
  // An empty catalogue that a walk deletes is a case of its own (below): a
  // unified diff without a line to take away deletes nothing for patch.
  return catalogue.empty() ? "   " + lineEnd : catalogue;
}

// The order of the generatedCatalogue calls is part of the test data: they share one generator, so
// swapping or adding a call changes this area and all later rounds.
void makeArea(const std::string& root, std::mt19937& random, bool tree) {
  testing::writeFile(root + "/FILES.BBS", generatedCatalogue(random));
  testing::writeFile(root + "/A.ZIP", "present");
  testing::writeFile(root + "/README", "present");
  if (!tree) return;
  std::filesystem::create_directory(root + "/games");
  // A directory with a blank in its name, and a catalogue in mixed case, put both into the file
  // names of the diff, where patch and git apply have to read them back. None of the files listed
  // there exists.
  std::filesystem::create_directory(root + "/My Files");
  testing::writeFile(root + "/games/files.bbs", generatedCatalogue(random));
  testing::writeFile(root + "/games/ZOO.ZIP", "present");
  testing::writeFile(root + "/My Files/Files.Bbs", generatedCatalogue(random));
}

// Each round makes an area and a copy of it, previews the area, then really runs on it, and
// applies the preview to the copy. Both must end with the same catalogues.
TEST(Preview, ADiffChangesNothingAndPatchesToWhatTheRunWrites) {
  const bool patchThere = haveTool("patch");
  const bool gitThere = haveTool("git");
  if (!patchThere) GTEST_SKIP() << "patch is not installed: the round trip cannot be checked";
  const std::vector<std::vector<std::string>> switchLines = {
      {}, {"/N", "/S"}, {"/E"}, {"PR", "/F20", "/D5"}, {"/K10"}, {"/T\"NEW\"", "/N"}, {"/F3"}};
  // A fixed seed: the standard fixes the sequence of std::mt19937, so a round that fails fails
  // again with the same area and switches.
  std::mt19937 random(20261223);
  int changed = 0;
  for (int round = 0; round < 120; ++round) {
    const bool tree = round % 2 == 1;
    std::vector<std::string> arguments = switchLines[random() % switchLines.size()];
    if (tree) arguments.push_back("/ALL");
    SCOPED_TRACE("round " + std::to_string(round) + " " + ::testing::PrintToString(arguments));
    TempDir area, patched;
    makeArea(area.path(), random, tree);
    const auto before = snapshot(area.path());
    // The copy has to be taken before the run rewrites the area. The map holds files only, so
    // directories are made from their paths; games holds two files and is therefore asked for
    // twice.
    for (const auto& [name, bytes] : before) {
      const std::size_t slash = name.rfind('/');
      if (slash != std::string::npos) patched.makeDirectory(name.substr(0, slash));
      testing::writeFile(patched.at(name), bytes);
    }

    std::vector<std::string> diff = {"--diff"};
    diff.insert(diff.end(), arguments.begin(), arguments.end());
    const RunResult preview = testing::runProgramIn(area.path(), diff);
    // The preview must come before the real run, and this check between them, since the run is
    // about to change the same directory.
    ASSERT_EQ(snapshot(area.path()), before) << "--diff changed a file";
    const RunResult run = testing::runProgramIn(area.path(), arguments);
    ASSERT_EQ(preview.status, run.status) << preview.errors;
    if (!preview.output.empty()) ++changed;
    // An empty diff goes to patch even in a git round, because git apply refuses input that holds
    // no patch. Every third round takes in both even and odd numbers, so git sees single
    // catalogues and trees.
    if (gitThere && round % 3 == 0 && !preview.output.empty()) {
      ASSERT_TRUE(apply(patched.path(), "git apply", preview.output)) << preview.output;
    } else {
      ASSERT_TRUE(apply(patched.path(), "patch -p1 -s", preview.output)) << preview.output;
    }
    // Backups are left out on both sides: the real run leaves them, while applying a patch does
    // not.
    EXPECT_EQ(catalogues(snapshot(patched.path())), catalogues(snapshot(area.path())))
        << preview.output;
  }
  // Without this the test could pass on empty diffs alone: more than half of the 120 rounds must
  // have had something to change.
  EXPECT_GT(changed, 60);
}

TEST(Preview, TheSummaryNamesEveryCatalogueAndWhatWouldGo) {
  TempDir area;
  area.write("FILES.BBS", "  header\r\nB.ZIP b\r\nA.ZIP a\r\nB.ZIP again\r\nGONE.ZIP x\r\n");
  area.write("A.ZIP", "here");
  area.write("B.ZIP", "here");
  const RunResult run = testing::runProgramIn(area.path(), {"--diff", "/E", "/K0"});
  EXPECT_EQ(run.status, kExitNormal);
  // A.ZIP and B.ZIP are kept, the second B.ZIP line is the duplicate, GONE.ZIP is not there and
  // falls to /E, and /K0 takes the descriptions of both kept entries. The indented first line is
  // the header.
  EXPECT_EQ(run.errors,
            "tavlorn: FILES.BBS: 2 entries kept, 1 duplicate lines dropped, 1 dropped by /E, 2 "
            "descriptions dropped by /K, 1 header lines kept; would change\n");
  // Five lines become three. The header is unchanged context, so it gains one blank in front of
  // its own two. Each name is padded to 13 columns: five letters and eight blanks.
  EXPECT_EQ(run.output,
            "--- a/FILES.BBS\n+++ b/FILES.BBS\n@@ -1,5 +1,3 @@\n   header\r\n-B.ZIP b\r\n-A.ZIP "
            "a\r\n-B.ZIP again\r\n-GONE.ZIP x\r\n+A.ZIP        \r\n+B.ZIP        \r\n");
  EXPECT_EQ(run.screenText(), "");

  // Nothing present: said on standard error, no diff, status 4.
  TempDir empty;
  empty.write("FILES.BBS", "GONE.ZIP x\r\n");
  const RunResult none = testing::runProgramIn(empty.path(), {"--diff", "/E"});
  EXPECT_EQ(none.status, kExitLeftAsItIs);
  EXPECT_EQ(none.output, "");
  EXPECT_EQ(none.errors, "tavlorn: FILES.BBS: Nothing is present: FILES.BBS left as it is.\n");
}

TEST(Preview, ACatalogueTheRunWouldDeleteIsPatchedAway) {
  TempDir area;
  area.write("FILES.BBS", "GONE.ZIP x\r\n");
  area.makeDirectory("sub");
  area.write("sub/files.bbs", "OTHER.ZIP y\n");
  const RunResult run = testing::runProgramIn(area.path(), {"--diff", "/ALL", "/E"});
  EXPECT_EQ(run.status, kExitLeftAsItIs);  // nothing present in either
  TempDir header;
  // Only an end mark: no entry and no header line, so nothing would be left to write.
  header.write("FILES.BBS", "\x1A");
  const RunResult gone = testing::runProgramIn(header.path(), {"--diff"});
  EXPECT_EQ(gone.status, kExitNormal);
  EXPECT_NE(gone.errors.find("would be deleted"), std::string::npos) << gone.errors;
  // The new side is /dev/null with the range 0,0, which tells patch to remove the file instead of
  // leaving it empty.
  EXPECT_EQ(gone.output,
            "--- a/FILES.BBS\n+++ /dev/null\n@@ -1 +0,0 @@\n-\x1A\n\\ No newline at end of file\n");
  if (haveTool("patch")) {
    ASSERT_TRUE(apply(header.path(), "patch -p1 -s", gone.output));
    EXPECT_FALSE(header.exists("FILES.BBS"));
  }
}

TEST(Preview, AnEmptyCatalogueThatAWalkDeletesIsDeletedByPatchAndGitApply) {
  TempDir area;
  area.makeDirectory("sub");
  area.write("sub/FILES.BBS", "");
  area.makeDirectory("zzz");
  area.write("zzz/FILES.BBS", "B.ZIP b\r\nA.ZIP a\r\n");
  const RunResult run = testing::runProgramIn(area.path(), {"--diff", "/ALL"});
  EXPECT_EQ(run.status, kExitNormal);
  // It stands after every other diff: git's form takes no plain diff behind it.
  EXPECT_EQ(run.output.substr(run.output.find("diff --git")),
            "diff --git a/sub/FILES.BBS b/sub/FILES.BBS\ndeleted file mode 100644\n"
            "index e69de29..0000000\n");
  EXPECT_NE(run.output.find("--- a/zzz/FILES.BBS"), std::string::npos) << run.output;
  for (const char* command : {"git apply", "patch -p1 -s"}) {
    if (!haveTool(command[0] == 'g' ? "git" : "patch")) continue;
    SCOPED_TRACE(command);
    // A new copy for each tool, since applying the diff uses up the state it was made for.
    TempDir copy;
    copy.makeDirectory("sub");
    copy.makeDirectory("zzz");
    copy.write("sub/FILES.BBS", "");
    copy.write("zzz/FILES.BBS", "B.ZIP b\r\nA.ZIP a\r\n");
    ASSERT_TRUE(apply(copy.path(), command, run.output)) << run.output;
    EXPECT_FALSE(copy.exists("sub/FILES.BBS"));
    // Both forms stand in one input, so the plain diff must have been applied along with the
    // deletion.
    EXPECT_EQ(copy.read("zzz/FILES.BBS"), "A.ZIP        a\r\nB.ZIP        b\r\n");
  }
}

TEST(Preview, AFullTableIsSaidAndNothingShown) {
  TempDir area;
  std::string catalogue;
  // The <= makes one name more than the table holds: with the 3300 of the message below, F10000 to
  // F13300 are 3301 different names.
  for (int i = 0; i <= kMaxEntries; ++i) catalogue += "F" + std::to_string(10000 + i) + " x\r\n";
  area.write("FILES.BBS", catalogue);
  const RunResult run = testing::runProgramIn(area.path(), {"--diff"});
  EXPECT_EQ(run.status, kExitTableFull);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors,
            "tavlorn: FILES.BBS: cannot check: more names than the entry table holds (3300); "
            "--max-entries=N raises the capacity (up to 1000000)\n");
}

TEST(Preview, CheckSaysWhatWouldChangeAndEndsWithFive) {
  TempDir area;
  area.write("FILES.BBS", "B.ZIP b\r\nA.ZIP a\r\n");
  area.makeDirectory("sub");
  // Already laid out as a run would leave it, the description starting at column 14, so --check
  // must not name it.
  area.write("sub/FILES.BBS", "A.ZIP        a\r\n");
  const RunResult check = testing::runProgramIn(area.path(), {"--check", "/ALL"});
  EXPECT_EQ(check.status, 5);
  EXPECT_EQ(check.output, "FILES.BBS would change\n");
  // The listing shows that no backup or temporary file was left beside the catalogue.
  EXPECT_EQ(area.list(), (std::vector<std::string>{"FILES.BBS", "sub"}));
  EXPECT_EQ(area.read("FILES.BBS"), "B.ZIP b\r\nA.ZIP a\r\n");
  // After a real run the same check must have nothing to say: what a run writes, another run would
  // leave alone.
  ASSERT_EQ(testing::runProgramIn(area.path(), {"/ALL"}).status, kExitNormal);
  const RunResult again = testing::runProgramIn(area.path(), {"--check", "/ALL"});
  EXPECT_EQ(again.status, kExitNormal);
  EXPECT_EQ(again.output, "");
}

// Far more than a piece of the new catalogue: --check lays it out only up to
// its first difference, and must still count, and fail, as the run does. The
// longest description is the job screen's figure, which a preview shows
// nowhere: past the verdict the lengths are taken only for /K's count.
TEST(Preview, CheckCountsAndFailsAsTheRunDoesPastTheFirstDifference) {
  // The qualifier matters: this is the support function with two numbers, not the generator-driven
  // generatedCatalogue above.
  const std::string many = testing::generatedCatalogue(2000, 3);
  const std::string oneLiners = testing::generatedCatalogue(2000, 0);
  // In the two failing cases only the entry added at the end makes the run fail. A check that
  // stopped at its first difference would end with 5 there.
  const struct {
    const char* label;
    std::vector<std::string> arguments;
    std::string catalogue;
    int status;         // of the run; --check ends with 5 where the run ends normally
    bool lengthsTaken;  // all through, so that the longest description is the run's
  } cases[] = {
      {"/K: descriptions dropped all through", {"/K180"}, many, kExitNormal, true},
      {"/N /S", {"/N", "/S"}, many, kExitNormal, false},
      {"/D2: the only second line comes last",
       {"/D2"},
       oneLiners + "ZZZ.ZIP      z\r\n             second\r\n",
       kExitFailure,
       false},
      {"/T: the longest first line comes last",
       {"/T\"NEW\""},
       oneLiners + "ZZZ.ZIP      " + std::string(32760, 'x') + "\r\n",
       kExitFailure,
       false},
  };
  const auto counts = [](const RunResult& run) {
    const JobCounts& c = run.report.totals.lastJob;
    return std::vector<std::int64_t>{c.found,       c.missing, c.duplicates,
                                     c.headerLines, c.kept,    c.droppedByLimit};
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Two directories with the same bytes, so the real run cannot disturb what the preview reads,
    // nor the other way round.
    TempDir previewed, rewritten;
    previewed.write("FILES.BBS", c.catalogue);
    rewritten.write("FILES.BBS", c.catalogue);
    std::vector<std::string> check = {"--check"};
    check.insert(check.end(), c.arguments.begin(), c.arguments.end());
    const RunResult preview = testing::runProgramIn(previewed.path(), check);
    const RunResult run = testing::runProgramIn(rewritten.path(), c.arguments);
    ASSERT_EQ(run.status, c.status) << run.screenText();
    EXPECT_EQ(preview.status, c.status == kExitNormal ? 5 : c.status) << preview.errors;
    EXPECT_EQ(previewed.read("FILES.BBS"), c.catalogue);
    if (c.status == kExitNormal) {
      // Compared only where the run ends normally; for a run that fails, only the status has to
      // agree.
      EXPECT_EQ(counts(preview), counts(run));
    }
    if (c.lengthsTaken) {
      EXPECT_EQ(preview.report.totals.longestDescription, run.report.totals.longestDescription);
    }
  }
}

TEST(Preview, NeverCreatesWritesRenamesOrDeletesAFile) {
  TempDir area;
  area.write("FILES.BBS", "B.ZIP b\r\nA.ZIP 23491 28/07/98 a\r\n");
  area.makeDirectory("sub");
  area.write("sub/files.bbs", "Z.ZIP z\r\nY.ZIP y\r\n");
  area.write("ADD.TXT", "added\r\n");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--diff", "/N", "/CADD.TXT"},
        {"--check", "/ALL", "/S"},
        {"--diff", "/ALL", "/E"}}) {
    testing::RecordingCalls calls;
    const RunResult run = testing::runProgramIn(area.path(), arguments, calls);
    // Not kExitNormal, because --check ends with 5 when something would change, and /E with none
    // of the listed files present leaves the catalogues as they are. Only a failure would mean
    // that the preview stopped early.
    EXPECT_NE(run.status, kExitFailure) << run.screenText();
    for (const testing::CallRecord& call : calls.records()) {
      EXPECT_FALSE(call.creates) << call.path;
      EXPECT_NE(call.kind, CallKind::kWrite);
      EXPECT_NE(call.kind, CallKind::kRename) << call.path;
      EXPECT_NE(call.kind, CallKind::kLink) << call.path;
      EXPECT_NE(call.kind, CallKind::kRemove) << call.path;
      EXPECT_NE(call.kind, CallKind::kCopyAccess) << call.path;
    }
    // A preview still takes its lock. This also shows that the recorder saw the run, so the loop
    // above did not pass on an empty record.
    EXPECT_GT(calls.calls(CallKind::kLock), 0);
  }
}

TEST(Preview, ADirectoryBeingRewrittenIsNotLookedAt) {
  TempDir area;
  area.write("FILES.BBS", "B.ZIP b\r\n");
  testing::FaultyCalls calls;
  // EWOULDBLOCK is what a lock attempt that does not wait returns while somebody else holds the
  // lock. The first attempt gets it, as if another run were at work in the directory.
  calls.failNth(CallKind::kLock, 1, EWOULDBLOCK);
  const RunResult run = testing::runProgramIn(area.path(), {"--diff"}, calls);
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_TRUE(testing::screenShowsFailure(run, "Permission denied"));
  EXPECT_EQ(run.output, "");
  EXPECT_NE(run.errors.find("cannot lock"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace tavlorn

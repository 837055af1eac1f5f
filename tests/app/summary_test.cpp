// --summary: one JSON document about a run, real or preview, whatever its end.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/records.h"
#include "support/exit_statuses.h"
#include "support/faulty_calls.h"
#include "support/intercepted_calls.h"
#include "support/json.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::Json;
using testing::RunResult;
using testing::TempDir;

// A tree with a catalogue for every end a job can have.
void makeTree(const TempDir& tree) {
  tree.write("FILES.BBS", "B.ZIP b\r\nA.ZIP a\r\nB.ZIP again\r\n");
  tree.write("A.ZIP", "a");
  tree.write("B.ZIP", "b");
  tree.makeDirectory("absent");
  tree.write("absent/FILES.BBS", "GONE.ZIP g\r\n");
  tree.makeDirectory("empty");
  tree.write("empty/FILES.BBS", "\x1A");
  tree.makeDirectory("locked");
  tree.makeDirectory("tidy");
  tree.write("tidy/FILES.BBS", "T.ZIP        t\r\n");
  tree.write("tidy/T.ZIP", "t");
}

// Each catalogue of a summary as "path result kept duplicates dropped-by-E".
std::vector<std::string> records(const Json& summary) {
  std::vector<std::string> lines;
  for (const Json& c : summary["catalogues"].items) {
    const Json& counts = c["counts"];
    lines.push_back(c["path"].string + " " + c["result"].string + " " +
                    std::to_string(static_cast<int>(counts["kept"].number)) + " " +
                    std::to_string(static_cast<int>(counts["duplicates"].number)) + " " +
                    std::to_string(static_cast<int>(counts["dropped_by_e"].number)));
  }
  return lines;
}

TEST(Summary, TellsWhatHappenedToEveryCatalogueOfARunOrAPreview) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    bool preview;
    std::vector<std::string> records;
  } cases[] = {
      {{"/ALL", "/E"},
       kExitLeftAsItIs,
       false,
       {"FILES.BBS changed 2 1 0", "absent/FILES.BBS left as it is 0 0 1",
        "empty/FILES.BBS deleted 0 0 0", "locked passed over 0 0 0",
        "tidy/FILES.BBS unchanged 1 0 0"}},
      {{"--diff", "/ALL"},
       kExitLeftAsItIs,
       true,
       {"FILES.BBS changed 2 1 0", "absent/FILES.BBS changed 1 0 0",
        "empty/FILES.BBS deleted 0 0 0", "locked passed over 0 0 0",
        "tidy/FILES.BBS unchanged 1 0 0"}},
      // "Would change" comes before "left for later".
      {{"--check", "/ALL", "/E"},
       kExitWouldChange,
       true,
       {"FILES.BBS changed 2 1 0", "absent/FILES.BBS left as it is 0 0 1",
        "empty/FILES.BBS deleted 0 0 0", "locked passed over 0 0 0",
        "tidy/FILES.BBS unchanged 1 0 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    TempDir tree;
    makeTree(tree);
    TempDir logs;
    logs.write("run.json", "the summary of an earlier run");
    testing::FaultyCalls calls;
    calls.failPath(CallKind::kListDirectory, "locked", EACCES);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--summary=" + logs.at("run.json"));
    const RunResult run = testing::runProgramIn(tree.path(), arguments, calls);
    EXPECT_EQ(run.status, c.status) << run.errors;
    EXPECT_EQ(logs.list(), std::vector<std::string>{"run.json"});
    const Json summary = testing::checkedJson(logs.read("run.json"), "summary");
    EXPECT_EQ(records(summary), c.records);
    EXPECT_EQ(summary["preview"].boolean, c.preview);
    EXPECT_EQ(summary["status"].number, c.status);
    EXPECT_EQ(summary["reason"].kind, Json::Kind::kNull);
    EXPECT_LE(summary["start"].string, summary["end"].string);
    EXPECT_EQ(summary["start"].string.size(), 20u);  // 2026-12-24T18:57:49Z
    const Json& passed = summary["catalogues"].items[3];
    EXPECT_EQ(passed["reason"].string, std::string("cannot list: ") + std::strerror(EACCES));
  }
}

TEST(Summary, APreviewsCountsAreThoseOfItsSummaryLines) {
  TempDir tree;
  tree.write("FILES.BBS", "  header\r\nB.ZIP b\r\nA.ZIP a\r\nB.ZIP again\r\nGONE.ZIP x\r\n");
  tree.write("A.ZIP", "a");
  tree.write("B.ZIP", "b");
  tree.makeDirectory("sub");
  tree.write("sub/files.bbs", "Z.ZIP " + std::string(40, 'z') + "\r\nY.ZIP y\r\n");
  tree.write("sub/Y.ZIP", "y");
  tree.write("sub/Z.ZIP", "z");
  tree.write("NEW.TXT", "an upload");
  tree.write("sub/files.bbs", tree.read("sub/files.bbs") + "X.ZIP        No Description\r\n");
  tree.write("sub/X.ZIP", "x");
  tree.write("sub/DESCRIPT.ION", "X.ZIP filled in\r\n");
  TempDir logs;
  // NEW.TXT arrived an hour ago.
  testing::ClockedCalls later(testing::minutesFromNow(60));
  const RunResult run = testing::runProgramIn(
      tree.path(),
      {"--diff", "/ALL", "/E", "/K20", "--add-new", "--refill", "--summary=" + logs.at("s.json")},
      later);
  ASSERT_EQ(run.status, kExitNormal) << run.errors;
  const Json summary = testing::checkedJson(logs.read("s.json"), "summary");
  std::vector<std::string> fromSummary;
  for (const Json& c : summary["catalogues"].items) {
    const Json& n = c["counts"];
    char line[256];
    std::snprintf(
        line, sizeof line,
        "tavlorn: %s: %d entries kept, %d duplicate lines dropped, %d dropped by /E, %d "
        "descriptions dropped by /K, %d header lines kept, %d new files added, %d descriptions "
        "filled in; would change",
        c["path"].string.c_str(), static_cast<int>(n["kept"].number),
        static_cast<int>(n["duplicates"].number), static_cast<int>(n["dropped_by_e"].number),
        static_cast<int>(n["dropped_by_k"].number), static_cast<int>(n["header_lines"].number),
        static_cast<int>(n["added"].number), static_cast<int>(n["filled_in"].number));
    fromSummary.push_back(line);
  }
  std::vector<std::string> fromErrors;
  for (std::size_t at = 0, end = 0; (end = run.errors.find('\n', at)) != std::string::npos;
       at = end + 1) {
    fromErrors.push_back(run.errors.substr(at, end - at));
  }
  EXPECT_EQ(fromSummary, fromErrors);
  EXPECT_EQ(fromErrors.size(), 2u);
  // What --add-new and --refill did is counted where it happened, and the
  // entries kept are the old catalogue's alone.
  EXPECT_NE(run.errors.find("tavlorn: FILES.BBS: 2 entries kept"), std::string::npos);
  EXPECT_NE(run.errors.find("1 new files added, 0 descriptions filled in"), std::string::npos);
  EXPECT_NE(run.errors.find("0 new files added, 1 descriptions filled in"), std::string::npos);
  const Json& uploads = summary["catalogues"].items[0]["uploads"];
  ASSERT_EQ(uploads.items.size(), 1u);
  EXPECT_EQ(uploads.items[0]["name"].string, "NEW.TXT");
  EXPECT_EQ(uploads.items[0]["outcome"].string, "added without a description");
  EXPECT_EQ(summary["catalogues"].items[1]["uploads"].items.size(), 0u);
}

// An area where something was left for a later run says what: the new
// files not taken and the blanks not filled in, each where there were some.
TEST(Summary, NamesWhatWasLeftForALaterRun) {
  const struct {
    bool upload;
    bool blank;
    const char* reason;
  } cases[] = {
      {true, true, "1 new file not taken and 1 blank not filled in this run, left for a later one"},
      {true, false, "1 new file not taken this run, left for a later one"},
      {false, true, "1 blank not filled in this run, left for a later one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    TempDir tree;
    tree.write("FILES.BBS",
               c.blank ? "LISTED.TXT\r\nOLD.ZIP      old\r\n" : "OLD.ZIP      old\r\n");
    tree.write("OLD.ZIP", "old");
    if (c.blank) tree.write("LISTED.TXT", "listed");
    if (c.upload) tree.write("NEW.TXT", "new");
    // Nothing else describes them, and the one that might cannot be read now.
    tree.write("DESCRIPT.ION", "LISTED.TXT listed\r\nNEW.TXT new\r\n");
    testing::FaultyCalls calls;
    calls.failPath(CallKind::kOpen, "DESCRIPT.ION", EIO);
    TempDir logs;
    const RunResult run = testing::runProgramIn(
        tree.path(), {"--add-new", "--refill", "--summary=" + logs.at("s.json")}, calls);
    EXPECT_EQ(run.status, kExitLeftAsItIs) << run.errors;
    const Json summary = testing::checkedJson(logs.read("s.json"), "summary");
    ASSERT_EQ(summary["catalogues"].items.size(), 1u);
    EXPECT_EQ(summary["catalogues"].items[0]["reason"].string, c.reason);
  }
}

TEST(Summary, TellsAsFarAsARunGotThatFailedOrRanFull) {
  TempDir tree;
  makeTree(tree);
  TempDir logs;
  testing::FaultyCalls calls;
  calls.failPath(CallKind::kOpen, "empty/FILES.SRT", ENOSPC);
  const RunResult failed =
      testing::runProgramIn(tree.path(), {"/ALL", "--summary=" + logs.at("s.json")}, calls);
  EXPECT_EQ(failed.status, kExitFailure);
  const Json summary = testing::checkedJson(logs.read("s.json"), "summary");
  // The area after it, which the walk never reached, is named too.
  EXPECT_EQ(records(summary),
            (std::vector<std::string>{"FILES.BBS changed 2 1 0", "absent/FILES.BBS changed 1 0 0",
                                      "empty/FILES.BBS failed 0 0 0",
                                      "tidy/FILES.BBS not reached 0 0 0"}));
  EXPECT_EQ(summary["catalogues"].items[3]["reason"].string, "the walk stopped at empty/FILES.BBS");
  EXPECT_NE(
      failed.errors.find(
          "tavlorn: the walk stopped at empty/FILES.BBS: 1 area not reached: tidy/FILES.BBS\n"),
      std::string::npos)
      << failed.errors;
  // The catalogue's record names the file from its directory; the run's
  // reason, as its reason line, names the catalogue too.
  const std::string reason = std::string("FILES.SRT: cannot create: ") + std::strerror(ENOSPC);
  EXPECT_EQ(summary["catalogues"].items[2]["reason"].string, reason);
  EXPECT_EQ(summary["status"].number, kExitFailure);
  EXPECT_EQ(summary["reason"].string, "empty/FILES.BBS: " + reason);

  // With --keep-going the walk goes past it, and the run has no reason of its own.
  TempDir again;
  makeTree(again);
  testing::FaultyCalls keepGoing;
  keepGoing.failPath(CallKind::kOpen, "empty/FILES.SRT", ENOSPC);
  const RunResult went = testing::runProgramIn(
      again.path(), {"/ALL", "--keep-going", "--summary=" + logs.at("s.json")}, keepGoing);
  EXPECT_EQ(went.status, kExitFailure);
  const Json wentOn = testing::checkedJson(logs.read("s.json"), "summary");
  EXPECT_EQ(
      records(wentOn),
      (std::vector<std::string>{"FILES.BBS changed 2 1 0", "absent/FILES.BBS changed 1 0 0",
                                "empty/FILES.BBS failed 0 0 0", "tidy/FILES.BBS unchanged 1 0 0"}));
  EXPECT_EQ(wentOn["catalogues"].items[2]["reason"].string, reason);
  EXPECT_EQ(wentOn["status"].number, kExitFailure);
  EXPECT_EQ(wentOn["reason"].kind, Json::Kind::kNull);

  TempDir full;
  std::string catalogue;
  for (int i = 0; i <= kMaxEntries; ++i) catalogue += "F" + std::to_string(10000 + i) + " x\r\n";
  full.write("FILES.BBS", catalogue);
  const RunResult ranFull =
      testing::runProgramIn(full.path(), {"/N", "--summary=" + logs.at("s.json")});
  EXPECT_EQ(ranFull.status, kExitTableFull);
  const Json fullSummary = testing::checkedJson(logs.read("s.json"), "summary");
  EXPECT_EQ(records(fullSummary), std::vector<std::string>{"FILES.BBS table full 0 0 0"});
  EXPECT_EQ(fullSummary["status"].number, kExitTableFull);
  // Full of uploads: the entry read is not written again either, so none is kept.
  TempDir fullOfUploads;
  fullOfUploads.write("FILES.BBS", "A.TXT        a\r\n");
  fullOfUploads.write("A.TXT", "a");
  fullOfUploads.write("NEW.TXT", "new");
  const RunResult uploadsFull = testing::runProgramIn(
      fullOfUploads.path(), {"--add-new", "--max-entries=1", "--summary=" + logs.at("s.json")});
  EXPECT_EQ(uploadsFull.status, kExitTableFull);
  EXPECT_EQ(records(testing::checkedJson(logs.read("s.json"), "summary")),
            std::vector<std::string>{"FILES.BBS table full 0 0 0"});
  // A blank that --refill leaves for a later run is named among the uploads.
  TempDir blank;
  // An ARJ archive, which tavlorn reads itself: no library needed.
  blank.write("FILES.BBS", "CUT.ARJ\r\n");
  blank.write("CUT.ARJ", std::string("\x60\xEA", 2) + "cut short");
  ASSERT_EQ(
      testing::runProgramIn(blank.path(), {"--refill", "--summary=" + logs.at("s.json")}).status,
      kExitLeftAsItIs);
  const Json refilled = testing::checkedJson(logs.read("s.json"), "summary");
  const Json& left = refilled["catalogues"].items[0]["uploads"];
  ASSERT_EQ(left.items.size(), 1u);
  EXPECT_EQ(left.items[0]["name"].string, "CUT.ARJ");
  EXPECT_EQ(left.items[0]["outcome"].string, "left for a later run");
  EXPECT_NE(left.items[0]["reason"].string.find("damaged"), std::string::npos);
  EXPECT_EQ(records(refilled), std::vector<std::string>{"FILES.BBS changed 1 0 0"});

  // Made anew by --add-new; and a directory without any catalogue.
  TempDir uploads;
  uploads.write("NEW.TXT", "new");
  testing::ClockedCalls later(testing::minutesFromNow(60));
  ASSERT_EQ(
      testing::runProgramIn(uploads.path(), {"--add-new", "--summary=" + logs.at("s.json")}, later)
          .status,
      kExitNormal);
  EXPECT_EQ(records(testing::checkedJson(logs.read("s.json"), "summary")),
            std::vector<std::string>{"FILES.BBS made anew 0 0 0"});
  TempDir bare;
  ASSERT_EQ(testing::runProgramIn(bare.path(), {"--summary=" + logs.at("s.json")}).status,
            kExitNoCatalogue);
  const Json none = testing::checkedJson(logs.read("s.json"), "summary");
  EXPECT_EQ(none["catalogues"].items.size(), 0u);
  EXPECT_EQ(none["status"].number, kExitNoCatalogue);
}

TEST(Summary, ThatCannotBeWrittenFailsTheRunBeforeAnyCatalogueIsTouched) {
  TempDir tree;
  tree.write("FILES.BBS", "B.ZIP b\r\nA.ZIP a\r\n");
  const RunResult run = testing::runProgramIn(tree.path(), {"--summary=" + tree.at("none/s.json")});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_TRUE(testing::screenShowsFailure(run, "Path not found"));
  EXPECT_EQ(tree.read("FILES.BBS"), "B.ZIP b\r\nA.ZIP a\r\n");
  EXPECT_EQ(tree.list(), std::vector<std::string>{"FILES.BBS"});

  // One that fails at the end fails the run, and the old one stays.
  TempDir logs;
  logs.write("s.json", "old");
  testing::FaultyCalls calls;
  calls.failPath(CallKind::kRename, "s.json", EACCES);
  const RunResult late =
      testing::runProgramIn(tree.path(), {"--summary=" + logs.at("s.json")}, calls);
  EXPECT_EQ(late.status, kExitFailure);
  EXPECT_EQ(tree.read("FILES.BBS"), "A.ZIP        a\r\nB.ZIP        b\r\n");
  EXPECT_EQ(logs.read("s.json"), "old");
  EXPECT_EQ(logs.list(), std::vector<std::string>{"s.json"});
  EXPECT_NE(late.errors.find("cannot rename"), std::string::npos) << late.errors;

  // Put in place, but its directory cannot be opened to be synced: the run
  // fails, and the summary, which holds the status of all before its own
  // step, is there.
  testing::FaultyCalls unsynced;
  const std::string directory = logs.path().substr(logs.path().find_last_of("/\\") + 1);
  unsynced.failPath(CallKind::kOpen, directory, EIO);
  const RunResult synced =
      testing::runProgramIn(tree.path(), {"--summary=" + logs.at("s.json")}, unsynced);
  EXPECT_EQ(synced.status, kExitFailure);
  EXPECT_NE(logs.read("s.json").find(",\"status\":0,"), std::string::npos) << logs.read("s.json");
  EXPECT_NE(synced.errors.find("tavlorn: " + logs.at("s.json") +
                               ": put in place, but its directory cannot be synced: "),
            std::string::npos)
      << synced.errors;
}

}  // namespace
}  // namespace tavlorn

// Every failure that a command line or a file's content can bring about, each
// with its message and exit status, and a directory left as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>

#include "catalogue/records.h"
#include "support/exit_statuses.h"
#include "support/faulty_calls.h"
#include "support/run.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::FaultyCalls;
using testing::RunResult;
using testing::TempDir;

// The entries stand out of order and the first has a second line, so a finished run would rewrite
// these bytes, and the next-line column of /D has a line to act on.
const std::string kCatalogue = "B.ZIP        bee\r\n             more bee\r\nA.ZIP        ay\r\n";

// The numbers start at 100000 so that the names keep one width and none repeats: entries(3) gives
// F100000.ZIP to F100002.ZIP. Repeated names would not do for filling the table, since duplicates
// are dropped.
std::string entries(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "F" + std::to_string(100000 + i) + ".ZIP  x\r\n";
  return text;
}

// Path, kind and content of everything below the root.
std::map<std::string, std::string> snapshot(const TempDir& dir) {
  std::map<std::string, std::string> all;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string name = std::filesystem::relative(entry.path(), dir.path()).string();
    // A directory gets a marker in place of content, so one that is added or removed shows up in
    // the comparison even when it is empty.
    all[name] = entry.is_directory() ? std::string("<directory>") : testing::readFile(entry.path());
  }
  return all;
}

// One row of the table. The last two fields have defaults, so a row that leaves nothing behind and
// needs no preparation can end at its status.
struct BadInput {
  const char* label;
  std::vector<std::string> arguments;
  std::string catalogue;   // FILES.BBS in the directory; "" writes none
  std::string screenText;  // the failure report's message, or the text shown
  int status;
  // What the design leaves behind: an empty or partly written FILES.SRT when
  // the failure comes while the entries are written; the tree walk's list
  // when the walk ends early.
  std::vector<std::string> leftBehind = {};
  // A plain function pointer, so the lambdas in the table cannot capture anything; they get the
  // directory and the calls as arguments instead. Null means there is nothing to prepare.
  void (*prepare)(const TempDir&, FaultyCalls&) = nullptr;
};

TEST(BadInput, EachFailsWithItsMessageAndStatusAndChangesNothing) {
  const std::string longLine = "L.ZIP        " + std::string(32767, 'x') + "\r\n";
  // The prefix alone is exactly 32767 bytes. It is the line built from it together with an entry
  // that becomes too long.
  const std::string longPrefix(32767, 'P');
  const BadInput cases[] = {
      {"a column that does not fit 16 bits", {"/F99999"}, kCatalogue, "Overflow", kExitFailure},
      {"a limit that does not fit 16 bits", {"/K70000"}, kCatalogue, "Overflow", kExitFailure},
      {"a first column below 3",
       {"/F2"},
       kCatalogue,
       "Illegal function call",
       kExitFailure,
       {"FILES.SRT"}},
      {"a next column below 3 and a two-line entry",
       {"/D2"},
       kCatalogue,
       "Illegal function call",
       kExitFailure,
       {"FILES.SRT"}},
      {"a prefix that makes the first line too long",
       {"/T\"" + longPrefix + "\""},
       kCatalogue,
       "Illegal function call",
       kExitFailure,
       {"FILES.SRT"}},
      {"a missing /C file",
       {"/CNONE.TXT"},
       kCatalogue,
       "File not found",
       kExitFailure,
       {"FILES.SRT"}},
      {"a /C name with a refused character",
       {"/CA+B.TXT"},
       kCatalogue,
       "Bad file name",
       kExitFailure,
       {"FILES.SRT"}},
      {"a /C name that is a directory",
       {"/CSUB"},
       kCatalogue,
       "Path/File access error",
       kExitFailure,
       {"FILES.SRT"},
       [](const TempDir& dir, FaultyCalls&) { dir.makeDirectory("SUB"); }},
      {"a /C file with a line over 32767 bytes",
       {"/CADD.TXT"},
       kCatalogue,
       "Out of string space",
       kExitFailure,
       {"FILES.SRT"},
       [](const TempDir& dir, FaultyCalls&) {
         // One byte over the limit, not counting the line end.
         dir.write("ADD.TXT", std::string(32768, 'c') + "\r\n");
       }},
      {"/E and an entry name with a control byte",
       {"/E"},
       "A.ZIP        ay\r\nT\tB.ZIP      tab\r\n",
       "Bad file name",
       kExitFailure},
      {"/E and an entry name that is a directory",
       {"/E"},
       "SUB          sub\r\n" + kCatalogue,
       "Path/File access error",
       kExitFailure,
       {},
       [](const TempDir& dir, FaultyCalls&) { dir.makeDirectory("SUB"); }},
      {"a line over 32767 bytes", {}, kCatalogue + longLine, "Out of string space", kExitFailure},
      {"a line over 32767 bytes in tree mode",
       {"/ALL"},
       "",
       "Out of string space",
       kExitFailure,
       {"filesbbs.dat"},
       [](const TempDir& dir, FaultyCalls&) {
         // The root gets no catalogue, so the failure comes in a subdirectory while the list still
         // lies in the directory where the walk began.
         dir.makeDirectory("area");
         dir.write("area/FILES.BBS", "A.ZIP a\r\n" + std::string(40000, 'y') + "\r\n");
       }},
      {"a catalogue that is a directory",
       {},
       "",
       "Path/File access error",
       kExitFailure,
       {},
       [](const TempDir& dir, FaultyCalls&) { dir.makeDirectory("FILES.BBS"); }},
      {"a catalogue that cannot be read",
       {},
       kCatalogue,
       "Path/File access error",
       kExitFailure,
       {},
       [](const TempDir&, FaultyCalls& calls) {
         // The failure is injected because permission bits would not stop a test that runs as
         // root.
         calls.failPath(CallKind::kOpen, "/FILES.BBS", EACCES);
       }},
      {"more entries than the table holds",
       {},
       entries(kMaxEntries + 1),
       "Sorry... Maximum amount of files in FILES.BBS:  3300 !",
       kExitTableFull},
      {"an empty catalogue",
       {},
       std::string(),
       "File FILES.BBS not found in current directory!",
       kExitNoCatalogue,
       {},
       [](const TempDir& dir, FaultyCalls&) { dir.write("FILES.BBS", ""); }},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    FaultyCalls calls;
    // An empty string cannot ask for a file of zero bytes; the row that needs one writes it in its
    // prepare function.
    if (!c.catalogue.empty()) dir.write("FILES.BBS", c.catalogue);
    if (c.prepare) c.prepare(dir, calls);
    // Taken after prepare, so the files and directories a row sets up count as the state to be
    // kept.
    const auto before = snapshot(dir);
    const RunResult run = testing::runProgramIn(dir.path(), c.arguments, calls);
    EXPECT_EQ(run.status, c.status);
    // Failures that end with kExitFailure are looked for as a failure report; the other statuses
    // come with ordinary text, which may stand anywhere on the screen.
    if (c.status == kExitFailure) {
      EXPECT_TRUE(testing::screenShowsFailure(run, c.screenText)) << run.screenText();
    } else {
      EXPECT_NE(run.screenText().find(c.screenText), std::string::npos) << run.screenText();
    }
    auto after = snapshot(dir);
    // Erasing has to return 1, so a listed file that is missing fails the test. Once the listed
    // names are gone, the comparison below catches any other file left over.
    for (const std::string& name : c.leftBehind) EXPECT_EQ(after.erase(name), 1u) << name;
    EXPECT_EQ(after, before);
  }
}

}  // namespace
}  // namespace tavlorn

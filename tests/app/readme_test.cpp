// The README's examples, run exactly as it writes them (through sh, with the
// program built here as `tavlorn`) on the sample file area, and held to what
// the README says they do. Every line of a README code block that runs
// tavlorn must be one of these, so an example cannot change unchecked.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "basic/crc32.h"
#include "support/archive_maker.h"
#include "support/exit_statuses.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::TempDir;

std::string readme() {
  // The path is joined from adjacent string literals, so TAVLORN_SOURCE_DIR has to be defined as a
  // quoted string. The README is read from the source tree, not from the test's working directory.
  return testing::readFile(TAVLORN_SOURCE_DIR "/README.md");
}

// getline takes off the "\n" only: a "\r" stays at the end of the line, and entryLines removes it
// where it matters. A last line without a line end still counts.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The lines of the README's code blocks as a shell would get them: without
// cmd's prompt ("C:\BBS\FILES\GAMES> ") and, in a crontab line, without the
// schedule and the change of directory before "&& ".
std::vector<std::string> codeLines() {
  std::vector<std::string> lines;
  bool inBlock = false;
  for (std::string line : linesOf(readme())) {
    // An opening fence may name a language after the backquotes, so only the start of the line is
    // compared. Each fence flips the state, which means that fences must come in pairs.
    if (line.starts_with("```")) {
      inBlock = !inBlock;
      continue;
    }
    if (!inBlock) continue;
    if (line.starts_with("C:\\")) {
      const std::size_t prompt = line.find("> ");
      // A line that starts with a drive but has no prompt end is not a command, and is left out.
      if (prompt == std::string::npos) continue;
      // Skips the two characters of "> ": "C:\BBS\FILES\GAMES> tavlorn /ALL" becomes "tavlorn
      // /ALL".
      line = line.substr(prompt + 2);
    }
    if (const std::size_t then = line.find("&& tavlorn "); then != std::string::npos) {
      // Skips "&& " but keeps "tavlorn ", so the line then starts as runsTavlorn expects.
      line = line.substr(then + 3);
    }
    lines.push_back(line);
  }
  return lines;
}

// The blank after the name keeps out other words that begin with it. Lines that only prepare a
// run, such as the assignments in kPublish, are not covered by this test and need not be run here.
bool runsTavlorn(const std::string& line) {
  return line.starts_with("tavlorn ") || line == "tavlorn";
}

bool installed(const char* tool) {
  const std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// The sample file area of the demo (examples/filearea) in `dir`, or below it.
void copySampleArea(const TempDir& dir, const std::string& below = "") {
  // `below` may be a path of several parts, as in "files/games". The loop does not go into
  // subdirectories and reads each thing it finds as a file, so the sample area has to stay flat.
  if (!below.empty()) dir.makeDirectory(below);
  const std::filesystem::path area = TAVLORN_SOURCE_DIR "/examples/filearea";
  for (const auto& file : std::filesystem::directory_iterator(area)) {
    const std::string name = file.path().filename().string();
    const std::string path = below.empty() ? name : std::string(below).append("/").append(name);
    dir.write(path, testing::readFile(file.path().string()));
  }
}

// The status is -1 until a program has ended, so a result that was never filled in does not look
// like success.
struct Ran {
  int status = -1;
  std::string output;
  std::string errors;
};

// Runs `lines` one after another through sh in `directory`, with the
// program built here first on PATH as `tavlorn`.
Ran runShell(const std::string& directory, const std::vector<std::string>& lines) {
  // The link's directory must live until the program has ended, as the shell looks tavlorn up
  // there for each line. It is removed when this function returns.
  TempDir bin;
  EXPECT_EQ(::symlink(TAVLORN_BINARY, bin.at("tavlorn").c_str()), 0);
  std::string script = "PATH='" + bin.path() + "':\"$PATH\"; export PATH\n";
  // All lines go to one shell, so variables set in one are known to the next. Nothing stops the
  // script at a line that fails: its status is that of the last line.
  for (const std::string& line : lines) script += line + "\n";
  // Output is caught in a directory of its own, so the two files do not turn up in the area, where
  // --add-new would find them.
  TempDir outputs;
  testing::ProgramStart start{outputs.at("out"), outputs.at("err"), {}, "/bin/sh"};
  Ran ran;
  ran.status = testing::waitProgram(testing::startProgram(directory, {"-c", script}, start));
  // Read only after waitProgram has returned, when the output is complete.
  ran.output = outputs.read("out");
  ran.errors = outputs.read("err");
  return ran;
}

// A catalogue's entry lines (those that begin with a name).
std::vector<std::string> entryLines(const std::string& catalogue) {
  std::vector<std::string> entries;
  for (std::string line : linesOf(catalogue)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Header and continuation lines begin with a blank and are passed over, as are empty lines.
    // What is left starts with a file name.
    if (!line.empty() && line[0] != ' ') entries.push_back(line);
  }
  return entries;
}

std::string nameOf(const std::string& entry) {
  // Without a blank, find gives npos and substr returns the whole line, so an entry without a
  // description still has its name.
  return entry.substr(0, entry.find(' '));
}

// The examples of one part of the README: the lines of one code block that
// run one after another, and what the README says of them.
struct Example {
  std::vector<std::string> lines;
  int status;  // of the last line
};

// The "# ..." remarks belong to the text on purpose. The shell ignores them, but the line has to
// equal the README's character for character, blanks included.
const Example kTidy{{"tavlorn /N /S            # strip sizes, dates and counters, sort, rewrite"},
                    kExitNormal};
const Example kTree{
    {"tavlorn /ALL /E          # every catalogue of the tree, only files that exist"}, kExitNormal};
const Example kAddNew{{"tavlorn --add-new /N /S  # also an entry for every file not listed yet"},
                      kExitNormal};
const Example kHelp{{"tavlorn '?'              # the help screen (quote the ? for the shell)"},
                    kExitNormal};
// The patch comes from the second line, which has no /E, so the result is that of /N /S alone. The
// first line only shows a diff, and its status is not looked at.
const Example kDiffAndPatch{
    {"tavlorn --diff /N /S /E | less -R      # look it over page by page",
     "tavlorn --diff /N /S >tidy.patch       # or keep it as a patch",
     "patch -p1 <tidy.patch                  # ... and apply it (or: git apply tidy.patch)"},
    kExitNormal};
const Example kCron{{"tavlorn --check /ALL 2>/dev/null"}, kExitWouldChange};
const Example kUploads{
    {"tavlorn --diff --add-new /N /S | less   # look first at what would be added",
     "tavlorn --add-new /N /S                 # then add it, sorted in with the rest"},
    kExitNormal};
// ../inbound is relative, so this has to run in a directory with inbound beside it. The quotes
// keep the shell from expanding the patterns to files that are there.
const Example kSources{{"tavlorn --add-new --tic-dir=../inbound --exclude='*.NFO' "
                        "--exclude='*.SFV' /N /S"},
                       kExitNormal};
const Example kRefill{{"tavlorn --diff --refill | less   # the descriptions it would fill in",
                       "tavlorn --refill /N /S           # then fill them in"},
                      kExitNormal};
// Written for cmd but run by sh, which takes the double quotes away: the program receives /T[NEW].
// The second line works on what the first has left.
const Example kWindows{{"tavlorn /N /S /E", "tavlorn /T\"[NEW]\" /F20"}, kExitNormal};
const Example kNightly{{"tavlorn /ALL"}, kExitNormal};
const Example kNightlyCron{{"tavlorn --layout=keep --keep-going --add-new /ALL >/dev/null"},
                           kExitNormal};
const Example kByHand{{"tavlorn --diff /ALL /N /S | less       # what /N and /S would take away",
                       "tavlorn /ALL /N /S                     # once",
                       "tavlorn /ALL                           # the layout as every night "
                       "leaves it"},
                      kExitNormal};
// Each list is written one level above the area, so the directory the test runs in needs a parent
// that it owns.
const Example kLists{
    {"tavlorn --list=text /ALL >../ALLFILES.TXT          # the all-files list, 80 columns",
     "tavlorn --list=text --new=7 /ALL >../NEWFILES.TXT  # the files that came this week",
     "tavlorn --list=html /ALL --output=../files.html    # a web page: index, search, phones",
     "tavlorn --list=atom /ALL >../newfiles.xml          # a feed of the week's new files",
     "tavlorn --list=json /ALL >../files.json            # for other tools"},
    kExitNormal};
const Example kReport{{"tavlorn --report=text /ALL                         # what is amiss, one "
                       "line each"},
                      kExitWouldChange};
const Example kSummary{
    {"tavlorn /ALL /N /S --summary=../last-run.json      # a run, and what it did in JSON"},
    kExitNormal};
// $pages stands without quotes so that the shell splits it into two switches, while "$title" is
// quoted because its value holds blanks. The lines depend on the assignments before them and
// cannot be run one by one.
const Example kPublish{
    {"pages=\"--codepage=437 --codepage=ru=866\"",
     "tavlorn /ALL $pages --summary=../logs/run.json >>../logs/tavlorn.log 2>&1",
     "title=\"--title=The Night Owl BBS\"", "link=--link=https://bbs.example/files",
     "private=--exclude-area=sysop",
     "tavlorn --list=text /ALL \"$title\" $private $pages --output=../lists/ALLFILES.TXT",
     "tavlorn --list=text --new=7 /ALL \"$title\" $private $pages --output=../lists/NEWFILES.TXT",
     "tavlorn --list=html /ALL \"$title\" $link $private $pages --output=../www/files.html",
     "tavlorn --list=atom --new=7 /ALL \"$title\" $link $private $pages --output=../www/new.xml"},
    kExitNormal};
const Example kKeep{{"tavlorn --diff --layout=keep /ALL | less   # the same lines, only in order",
                     "tavlorn --layout=keep --add-new /ALL       # new uploads in each catalogue's "
                     "dialect"},
                    kExitNormal};
// After the night's run, its --check is quiet.
const Example kKeepCron{{"tavlorn --layout=keep --keep-going --add-new /ALL >/dev/null",
                         "tavlorn --layout=keep --check /ALL 2>/dev/null"},
                        kExitNormal};
// The history lies beside the area as ../history. The first line creates the commit that the two
// git lines show and the last two lines work from, so the order cannot be changed.
const Example kHistory{
    {"tavlorn /ALL --keep-going --history=../history        # the night, kept in git",
     "git --git-dir=../history log --stat -1                # what the last night changed",
     "git --git-dir=../history log -p -- games/FILES.BBS    # one area's changes, night by night",
     "tavlorn /ALL --history=../history --diff --undo       # what undoing it would change",
     "tavlorn /ALL --history=../history --undo              # undo it, catalogue by catalogue"},
    kExitNormal};
// An example must be added here as well as defined, or the first test reports its lines as not
// run. That test only compares text; the tests after it do the running.
const Example* const kExamples[] = {
    &kHistory, &kTidy,    &kTree,    &kAddNew,  &kHelp,    &kDiffAndPatch, &kCron,
    &kUploads, &kSources, &kRefill,  &kWindows, &kNightly, &kNightlyCron,  &kByHand,
    &kLists,   &kReport,  &kSummary, &kPublish, &kKeep,    &kKeepCron};

// For examples that run in the directory's top. Those that reach for ".." call runShell on a
// subdirectory instead, to stay inside their own temporary directory.
Ran runExample(const TempDir& dir, const Example& example) {
  Ran ran = runShell(dir.path(), example.lines);
  EXPECT_EQ(ran.status, example.status) << ran.output << ran.errors;
  return ran;
}

// Checks both ways: a line here that the README no longer has fails, and so does a README line
// that runs tavlorn but stands in no example.
TEST(ReadmeExamples, EveryLineThatRunsTavlornIsRunHereAsWritten) {
  const std::vector<std::string> lines = codeLines();
  const std::set<std::string> inReadme(lines.begin(), lines.end());
  std::set<std::string> runHere;
  for (const Example* example : kExamples) {
    for (const std::string& line : example->lines) {
      EXPECT_TRUE(inReadme.contains(line)) << "not in a code block of README.md: " << line;
      runHere.insert(line);
    }
  }
  for (const std::string& line : lines) {
    if (runsTavlorn(line)) {
      EXPECT_TRUE(runHere.contains(line)) << "not run here: " << line;
    }
  }
}

TEST(ReadmeExamples, EveryNightKeptAndUndone) {
  if (std::system("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs git";
  TempDir root;
  // The area lies one level down so that ../history falls inside root and is removed with it.
  root.makeDirectory("area");
  root.makeDirectory("area/games");
  // Out of order, with a size and date on one entry and uneven spacing, so the run has to rewrite
  // it and the undo has real changes to take back.
  const std::string games = "ZAP.ZIP     10  01-02-93  Zap\r\nARC.ZIP Arc\r\n";
  root.write("area/games/FILES.BBS", games);
  const Ran ran = runShell(root.at("area"), kHistory.lines);
  // Looked at before the status, so that a build without libgit2 skips the test instead of failing
  // it.
  if (ran.errors.find("libgit2 is not installed") != std::string::npos) {
    GTEST_SKIP() << "no libgit2 here";
  }
  EXPECT_EQ(ran.status, kExitNormal) << ran.errors;
  EXPECT_NE(ran.output.find("games/FILES.BBS | "), std::string::npos) << ran.output;
  // The line with a minus comes from the log with -p: it shows that the night's run replaced the
  // original ZAP.ZIP line, and so that there was something to undo.
  EXPECT_NE(ran.output.find("-ZAP.ZIP     10  01-02-93  Zap"), std::string::npos) << ran.output;
  // Byte for byte as before the run, line ends and spacing included.
  EXPECT_EQ(root.read("area/games/FILES.BBS"), games);
}

TEST(ReadmeExamples, RunningIt) {
  {
    SCOPED_TRACE("/N /S: sizes, dates and counters gone, sorted, the old one kept");
    TempDir dir;
    copySampleArea(dir);
    const std::string old = dir.read("FILES.BBS");
    runExample(dir, kTidy);
    EXPECT_EQ(dir.read("FILES.BAK"), old);
    const std::regex sizeAndDate("^[^ ]+ +[0-9]+ [0-9][0-9][-/\\\\][0-9][0-9][-/\\\\][0-9][0-9]");
    const std::regex counter("\\[[0-9][0-9][0-9]\\]");
    // Empty at first, which sorts before any name, so the first entry passes. The comparison is
    // strict, so a name listed twice fails just as a wrong order does.
    std::string previous;
    for (const std::string& entry : entryLines(dir.read("FILES.BBS"))) {
      EXPECT_FALSE(std::regex_search(entry, sizeAndDate)) << entry;
      EXPECT_FALSE(std::regex_search(entry, counter)) << entry;
      EXPECT_LT(previous, nameOf(entry));
      previous = nameOf(entry);
    }
  }
  {
    SCOPED_TRACE("/ALL /E: every catalogue of the tree names only files that are there");
    TempDir dir;
    // The same files in two directories, so that the walk has more than one catalogue to find and
    // each must be judged by its own directory.
    copySampleArea(dir, "games");
    copySampleArea(dir, "utils");
    runExample(dir, kTree);
    for (const std::string area : {"games", "utils"}) {
      EXPECT_TRUE(dir.exists(area + "/FILES.BAK")) << area;
      for (const std::string& entry : entryLines(dir.read(area + "/FILES.BBS"))) {
        EXPECT_TRUE(dir.exists(area + "/" + nameOf(entry))) << entry;
      }
    }
  }
  {
    SCOPED_TRACE("--add-new: an entry for every file");
    TempDir dir;
    copySampleArea(dir);
    // An archive read to its end has arrived whole: it is added at once.
    dir.write("NEWGAME.ZIP", testing::makeArchive(testing::ArchiveFormat::kZip,
                                                  {{"FILE_ID.DIZ", "A new game\r\n"}}));
    runExample(dir, kAddNew);
    // Gathered from the whole catalogue, so files that were listed before the run count as well as
    // those just added.
    std::set<std::string> names;
    for (const std::string& entry : entryLines(dir.read("FILES.BBS"))) names.insert(nameOf(entry));
    for (const std::string& file : dir.list()) {
      // NEWFILES.TXT is empty, and listed.
      if (file != "FILES.BBS" && file != "FILES.BAK") {
        EXPECT_TRUE(names.contains(file)) << file;
      }
    }
  }
  {
    SCOPED_TRACE("'?': the help screen, and nothing done");
    TempDir dir;
    copySampleArea(dir);
    const std::string old = dir.read("FILES.BBS");
    const Ran ran = runExample(dir, kHelp);
    EXPECT_NE(ran.output.find("the FILES.BBS sorter and formatter"), std::string::npos)
        << ran.output;
    EXPECT_EQ(dir.read("FILES.BBS"), old);
    // No backup either: the help screen ends the run before any catalogue is touched.
    EXPECT_FALSE(dir.exists("FILES.BAK"));
  }
}

TEST(ReadmeExamples, TheDiffAppliedGivesWhatTheRunWrites) {
  if (!installed("less") || !installed("patch")) GTEST_SKIP() << "needs less and patch";
  TempDir tidied;
  copySampleArea(tidied);
  // The yardstick is a direct /N /S run on an equal copy of the sample, not a text kept in the
  // test.
  runExample(tidied, kTidy);
  TempDir dir;
  copySampleArea(dir);
  const Ran ran = runExample(dir, kDiffAndPatch);
  // less copies its input unchanged when its output is not a terminal, so the first line's diff
  // stands at the very start.
  EXPECT_TRUE(ran.output.starts_with("--- a/FILES.BBS\n+++ b/FILES.BBS\n")) << ran.output;
  EXPECT_EQ(dir.read("FILES.BBS"), tidied.read("FILES.BBS"));
  // Only a real run makes a backup. Its absence shows that the new catalogue came from patch.
  EXPECT_FALSE(dir.exists("FILES.BAK"));
}

TEST(ReadmeExamples, TheCheckFromCronNamesWhatIsNotTidyAndWritesNothing) {
  TempDir dir;
  copySampleArea(dir, "games");
  copySampleArea(dir, "utils");
  const std::string old = dir.read("games/FILES.BBS");
  const Ran ran = runExample(dir, kCron);
  // One line for each catalogue, in the order of the walk, and nothing else: cron would mail any
  // further output.
  EXPECT_EQ(ran.output, "games/FILES.BBS would change\nutils/FILES.BBS would change\n");
  EXPECT_EQ(ran.errors, "");
  EXPECT_EQ(dir.read("games/FILES.BBS"), old);
  EXPECT_FALSE(dir.exists("games/FILES.BAK"));
}

TEST(ReadmeExamples, NewUploads) {
  if (!installed("less")) GTEST_SKIP() << "needs less";
  TempDir dir;
  copySampleArea(dir);
  dir.write("NEWGAME.ZIP", testing::makeArchive(testing::ArchiveFormat::kZip,
                                                {{"FILE_ID.DIZ", "Brand new game\r\n"}}));
  const Ran ran = runExample(dir, kUploads);
  // "\n+" in front means an added line of the diff. The name is padded to 13 columns, here with
  // two blanks.
  EXPECT_NE(ran.output.find("\n+NEWGAME.ZIP  Brand new game\r\n"), std::string::npos) << ran.output;
  const std::vector<std::string> entries = entryLines(dir.read("FILES.BBS"));
  EXPECT_NE(std::find(entries.begin(), entries.end(), "NEWGAME.ZIP  Brand new game"),
            entries.end());
  // Only the names are compared, so the descriptions cannot affect the order. The new entry must
  // have been sorted in, not put at the end.
  EXPECT_TRUE(std::is_sorted(
      entries.begin(), entries.end(),
      [](const std::string& a, const std::string& b) { return nameOf(a) < nameOf(b); }));
}

TEST(ReadmeExamples, UploadsFromTheirSourcesAndBlanksFilledIn) {
  if (!installed("less")) GTEST_SKIP() << "needs less";
  TempDir dir;
  copySampleArea(dir, "area");
  const std::string game = testing::makeArchive(testing::ArchiveFormat::kZip,
                                                {{"FILE_ID.DIZ", "The archive's own words\r\n"}});
  dir.write("area/NEWGAME.ZIP", game);
  // Eight hexadecimal digits and the closing zero; %08X keeps leading zeros, so the length is
  // fixed.
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08X", crc32(0, game));
  dir.makeDirectory("inbound");
  // The ticket carries the checksum and size of the very archive written above, so it must be
  // built after the archive and from the same bytes.
  dir.write("inbound/AB12CD34.TIC", "File NEWGAME.ZIP\r\nLDesc From the file echo\r\nCrc " +
                                        std::string(crc) + "\r\nSize " +
                                        std::to_string(game.size()) + "\r\n");
  // It has no FILE_ID.DIZ, so its description can only come from DESCRIPT.ION. NEWGAME.ZIP has
  // one, yet the ticket's text is expected to win.
  dir.write("area/NEWTOOL.ZIP",
            testing::makeArchive(testing::ArchiveFormat::kZip, {{"TOOL.EXE", "MZ a tool"}}));
  dir.write("area/DESCRIPT.ION", "NEWTOOL.ZIP From DESCRIPT.ION\r\n");
  // README.NFO and GAME.SFV match the --exclude patterns. WILDCAT.TXT and DESCRIPT.ION match
  // neither, and must stay out without being named.
  dir.write("area/README.NFO", "a group's boast");
  dir.write("area/WILDCAT.TXT", "another program's list");
  dir.write("area/GAME.SFV", "checksums");
  // Started in area, so that ../inbound leads to the directory made above.
  const Ran added = runShell(dir.at("area"), kSources.lines);
  EXPECT_EQ(added.status, kSources.status) << added.errors;
  EXPECT_EQ(added.errors, "");
  std::vector<std::string> entries = entryLines(dir.read("area/FILES.BBS"));
  // Captures `entries` by reference: after the second run the vector is assigned anew, and the
  // same lambda then looks at the new catalogue.
  const auto has = [&entries](const std::string& entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
  };
  EXPECT_TRUE(has("NEWGAME.ZIP  From the file echo"));
  EXPECT_TRUE(has("NEWTOOL.ZIP  From DESCRIPT.ION"));
  // The sample catalogue lists 00INDEX.TXT and NEWFILES.TXT already.
  for (const char* never : {"README.NFO", "GAME.SFV", "WILDCAT.TXT", "DESCRIPT.ION"}) {
    for (const std::string& entry : entries) EXPECT_NE(nameOf(entry), never);
  }

  // Stands for a blank entry: its description is only a placeholder, while the archive beside it
  // has a real one. It is added after the first run, so that only --refill has to deal with it.
  dir.write("area/FILES.BBS",
            dir.read("area/FILES.BBS") + "BLANK.ZIP    No description available\r\n");
  dir.write("area/BLANK.ZIP", testing::makeArchive(testing::ArchiveFormat::kZip,
                                                   {{"FILE_ID.DIZ", "Described at last\r\n"}}));
  const Ran ran = runShell(dir.at("area"), kRefill.lines);
  EXPECT_EQ(ran.status, kRefill.status) << ran.errors;
  EXPECT_NE(ran.output.find("\n+BLANK.ZIP    Described at last\r\n"), std::string::npos)
      << ran.output;
  entries = entryLines(dir.read("area/FILES.BBS"));
  EXPECT_TRUE(has("BLANK.ZIP    Described at last"));
}

TEST(ReadmeExamples, EachCatalogueInItsOwnDialect) {
  if (!installed("less")) GTEST_SKIP() << "needs less";
  // Further lines behind a "|" at column 32, a header, an upload with a
  // description of two lines.
  const std::string bar = std::string(31, ' ') + "| ";
  const std::string catalogue =
      " Games\r\n"
      "TETRIS.ZIP   20000 01-01-95 Tetris\r\n" +
      bar + "falling blocks  \r\n" + "DOOM.ZIP     90000 02-02-95 Doom\r\n" + bar + "episode 1\r\n";
  TempDir dir;
  dir.makeDirectory("games");
  dir.write("games/FILES.BBS", catalogue);
  dir.write("games/TETRIS.ZIP", "t");
  dir.write("games/DOOM.ZIP", "d");
  dir.write("games/NEWGAME.ZIP",
            testing::makeArchive(testing::ArchiveFormat::kZip,
                                 {{"FILE_ID.DIZ", "New game\r\nits line\r\n"}}));
  // Only the first line, the one with --diff, so that the catalogue can be checked before the
  // second line writes it.
  const Ran looked = runShell(dir.path(), {kKeep.lines.front()});
  EXPECT_EQ(looked.status, kExitNormal) << looked.errors;
  EXPECT_EQ(dir.read("games/FILES.BBS"), catalogue);
  // DOOM.ZIP moves up before TETRIS.ZIP, its lines as they were.
  for (const std::string sign : {"-", "+"}) {
    std::string moved = sign;
    moved.append("DOOM.ZIP     90000 02-02-95 Doom\r\n")
        .append(sign)
        .append(bar)
        .append("episode 1");
    EXPECT_NE(looked.output.find(moved), std::string::npos) << looked.output;
  }
  runExample(dir, kKeep);
  // The new entry takes its place between the two old ones, and its second line gets the same bar
  // at column 32. The old entries keep their sizes, dates and trailing blanks.
  EXPECT_EQ(dir.read("games/FILES.BBS"),
            " Games\r\n"
            "DOOM.ZIP     90000 02-02-95 Doom\r\n" +
                bar + "episode 1\r\n" + "NEWGAME.ZIP  New game\r\n" + bar + "its line\r\n" +
                "TETRIS.ZIP   20000 01-01-95 Tetris\r\n" + bar + "falling blocks  \r\n");
  const std::string kept = dir.read("games/FILES.BBS");
  const Ran nightly = runExample(dir, kKeepCron);
  // The first line throws its output away and the second only its errors, so empty output here
  // means that the check named no catalogue.
  EXPECT_EQ(nightly.output + nightly.errors, "");
  EXPECT_EQ(dir.read("games/FILES.BBS"), kept);
}

TEST(ReadmeExamples, WindowsAndNightlyRuns) {
  {
    SCOPED_TRACE("cmd's /T\"[NEW]\": the text and one blank before every description");
    TempDir dir;
    copySampleArea(dir);
    runExample(dir, kWindows);
    const std::vector<std::string> entries = entryLines(dir.read("FILES.BBS"));
    ASSERT_FALSE(entries.empty());
    for (const std::string& entry : entries) {
      // Makes sure that the indexes used below exist before the line is taken apart.
      ASSERT_GT(entry.size(), 26u) << entry;
      // /F20 puts the description at column 20, which is index 19. "[NEW] " takes up 19 to 24, so
      // the old text begins at index 25, with no second blank before it.
      EXPECT_EQ(entry.substr(19, 6), "[NEW] ") << entry;
      EXPECT_NE(entry[25], ' ') << entry;
    }
  }
  {
    SCOPED_TRACE("the nightly batch file's /ALL");
    TempDir dir;
    copySampleArea(dir, "games");
    copySampleArea(dir, "utils");
    runExample(dir, kNightly);
    EXPECT_TRUE(dir.exists("games/FILES.BAK"));
    EXPECT_TRUE(dir.exists("utils/FILES.BAK"));
  }
  {
    // What it mails when areas cannot be done: cron_test.cpp.
    SCOPED_TRACE("the nightly cron line: a quiet night mails nothing");
    TempDir dir;
    copySampleArea(dir, "games");
    copySampleArea(dir, "utils");
    dir.write("games/NEWGAME.ZIP", testing::makeArchive(testing::ArchiveFormat::kZip,
                                                        {{"FILE_ID.DIZ", "A new game\r\n"}}));
    const Ran ran = runExample(dir, kNightlyCron);
    // Standard output goes to /dev/null within the line itself, so anything seen here would come
    // from standard error, which is what cron would mail.
    EXPECT_EQ(ran.output + ran.errors, "");
    EXPECT_NE(dir.read("games/FILES.BBS").find("NEWGAME.ZIP"), std::string::npos);
    EXPECT_TRUE(dir.exists("utils/FILES.BAK"));
  }
  // Only this block needs less, so its absence leaves out this block and not the whole test.
  if (installed("less")) {
    SCOPED_TRACE("by hand once: /N and /S, looked at first; the nightly /ALL then keeps it");
    TempDir dir;
    copySampleArea(dir, "games");
    const std::string old = dir.read("games/FILES.BBS");
    const Ran looked = runShell(dir.path(), {kByHand.lines.front()});
    EXPECT_EQ(looked.status, kExitNormal) << looked.errors;
    EXPECT_NE(looked.output.find("--- a/games/FILES.BBS"), std::string::npos) << looked.output;
    EXPECT_EQ(dir.read("games/FILES.BBS"), old);
    runExample(dir, kByHand);
    const std::string tidied = dir.read("games/FILES.BBS");
    EXPECT_NE(tidied, old);
    // The plain nightly run must not undo or redo anything: the catalogue stays exactly as /N /S
    // left it.
    runExample(dir, kNightly);
    EXPECT_EQ(dir.read("games/FILES.BBS"), tidied);
  }
  {
    SCOPED_TRACE("three runs of /T put the text in front three times");
    // The single quotes make sh hand the double quotes on to the program. The README has this
    // command in its prose, not in a code block, so its whole text is searched.
    const std::string command = "tavlorn '/T\"NEW!\"'";
    EXPECT_NE(readme().find("three runs of `" + command + "`"), std::string::npos);
    EXPECT_NE(readme().find("`NEW! NEW! NEW! Best of LoadStar`"), std::string::npos);
    TempDir dir;
    dir.write("FILES.BBS", "LOADSTAR.D64 Best of LoadStar\r\n");
    EXPECT_EQ(runShell(dir.path(), {command, command, command}).status, kExitNormal);
    // Each run puts the text in front of what is there, so three runs add it three times; the text
    // is not recognised as already present.
    EXPECT_EQ(dir.read("FILES.BBS"), "LOADSTAR.D64 NEW! NEW! NEW! Best of LoadStar\r\n");
  }
}

TEST(ReadmeExamples, TheAreaAtAGlanceChangesNothingOfIt) {
  // The sample area as the top of the file areas, beside the places the lists go.
  TempDir dir;
  copySampleArea(dir, "files/games");
  // The shell creates a file that it redirects to, but not its directory, and kPublish appends to
  // ../logs/tavlorn.log.
  for (const char* place : {"logs", "lists", "www"}) dir.makeDirectory(place);
  const std::string area = dir.at("files");
  const std::string catalogue = dir.read("files/games/FILES.BBS");
  {
    SCOPED_TRACE("the lists");
    EXPECT_EQ(runShell(area, kLists.lines).status, kExitNormal);
    EXPECT_TRUE(dir.read("ALLFILES.TXT").starts_with("All files\r\nMade "))
        << dir.read("ALLFILES.TXT");
    // 24 is the number of entries in the sample catalogue, and has to follow when that sample
    // changes.
    EXPECT_NE(dir.read("ALLFILES.TXT").find("\r\ngames/FILES.BBS: 24 entries,"), std::string::npos);
    EXPECT_NE(dir.read("newfiles.xml").find("<title>TELIX322.ZIP</title>"), std::string::npos);
    // The sample's files were copied a moment ago: every present one is new.
    EXPECT_NE(dir.read("NEWFILES.TXT").find("TELIX322.ZIP"), std::string::npos);
    EXPECT_TRUE(dir.read("files.html").starts_with("<!DOCTYPE html>"));
    EXPECT_TRUE(dir.read("files.json").starts_with("{\"format\":\"tavlorn-list\""));
    EXPECT_EQ(dir.read("files/games/FILES.BBS"), catalogue);
    // No list may land inside the tree that is walked, where a later run could take it for an
    // upload.
    EXPECT_EQ(dir.list("files"), std::vector<std::string>{"games"});
  }
  {
    SCOPED_TRACE("the report: one line a finding, and 5 for something found");
    const Ran ran = runShell(area, kReport.lines);
    EXPECT_EQ(ran.status, kReport.status);
    // The sample lists DOOM19S.ZIP but does not contain it, which gives the report something to
    // find.
    EXPECT_NE(ran.output.find("games/FILES.BBS: DOOM19S.ZIP: missing\n"), std::string::npos)
        << ran.output;
    EXPECT_EQ(dir.read("files/games/FILES.BBS"), catalogue);
  }
  {
    SCOPED_TRACE("a run with its summary, and the nightly job");
    // The first line in this test that rewrites the catalogue. It has to come after the blocks
    // above, which compare with the bytes read at the start.
    EXPECT_EQ(runShell(area, kSummary.lines).status, kExitNormal);
    EXPECT_NE(dir.read("last-run.json").find("\"path\":\"games/FILES.BBS\",\"result\":\"changed\""),
              std::string::npos)
        << dir.read("last-run.json");
    EXPECT_EQ(runShell(area, kPublish.lines).status, kExitNormal);
    EXPECT_NE(dir.read("logs/run.json").find("{\"path\":\"games/FILES.BBS\""), std::string::npos);
    EXPECT_NE(dir.read("logs/run.json").find(",\"status\":0,"), std::string::npos);
    // The title replaces the "All files" heading seen without --title, and its blanks show that
    // "$title" arrived as one argument.
    EXPECT_TRUE(dir.read("lists/ALLFILES.TXT").starts_with("The Night Owl BBS\r\n"));
    EXPECT_NE(dir.read("lists/NEWFILES.TXT").find("TELIX322.ZIP"), std::string::npos);
    // The same title, and the new files say they are.
    EXPECT_TRUE(dir.read("lists/NEWFILES.TXT")
                    .starts_with("The Night Owl BBS\r\nNew files of the last 7 days\r\nMade "));
    EXPECT_NE(dir.read("www/files.html").find("id=\"area-games\""), std::string::npos);
    // The address given with --link is followed by the area's path, so a file in games is linked
    // below games/.
    EXPECT_NE(dir.read("www/files.html").find("href=\"https://bbs.example/files/games/"),
              std::string::npos);
    EXPECT_NE(dir.read("www/new.xml").find("<title>The Night Owl BBS</title>"), std::string::npos);
  }
}

}  // namespace
}  // namespace tavlorn

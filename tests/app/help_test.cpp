#include "app/help.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/own_options.h"
#include "catalogue/records.h"
#include "screen/log_output.h"
#include "screen/markup.h"
#include "support/exit_statuses.h"
#include "support/run.h"
#include "support/screen_rows.h"
#include "support/string_sink.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

struct Segment {
  std::string text;
  int colour;
};
using Row = std::vector<Segment>;

// The program as each system calls it, and the second row of the usage
// under the P of [PR] after it.
#ifdef _WIN32
const std::string kProgram = "tavlorn.exe";
const std::string kUsageIndent(20, ' ');
#else
const std::string kProgram = "tavlorn";
const std::string kUsageIndent(16, ' ');
#endif

const std::vector<Row>& helpRows() {
  static const std::vector<Row> rows = {
      {{"Ver ", 4}, {"2.31", 15}, {" - ", 8}, {"the FILES.BBS sorter and formatter", 11}},
      {{"Sorts a BBS file catalogue by name, one entry per file, descriptions aligned.", 2}},
      {{"Edits descriptions: strips sizes, dates and counters, adds text, limits length.", 2}},
      {{"Program is intended for sorting and formatting file FILES.BBS.", 15}},
      {{"Maximum amount of files in FILES.BBS:", 15},
       {" 3300", 12},
       {". Old file is renamed to FILES.BAK", 15}},
      {{"Usage: ", 11}, {kProgram, 13}, {" [PR] [/E] [/N] [/S] [/ALL] [/Fn] /[Dn] /[T'text']", 14}},
      {{kUsageIndent + "[/Cfilename]", 14}},
      {{"PR", 14}, {"   - To Begin description not after filename, but on following line", 15}},
      {{"/E", 14}, {"   - To Add information on EXIST files ONLY", 15}},
      {{"/N", 14},
       {"   - To Delete size and date (TAVLORN.ZIP ", 15},
       {"23491 28/07/98", 12},
       {" Sorting)", 15}},
      {{"/S", 14},
       {"   - To Delete file counters (TAVLORN.ZIP ", 15},
       {"[231]", 12},
       {" Sorting files.bbs)", 15}},
      {{"/ALL", 14}, {" - To Sort files.bbs files in all subdirectories of current directory", 15}},
      {{"/Fn", 14}, {"  - First line of description begin from column n. (default n=14)", 15}},
      {{"/Dn", 14},
       {"  - The Following lines of description (2 and above) begin from the column n.", 15}},
      {{"       (Default n=14)", 15}},
      {{"/T'text'", 14},
       {"   - To Add text 'text' in beginning of first line of description.", 15}},
      {{"/Cfilename", 14}, {" - Add lines from file 'filename' to description of each file", 15}},
      {{"/Kn", 14},
       {"  - If length of file description exceeds n symbols, delete this description", 15}},
      {},
      {{"Made for sysops who keep their file areas in order.", 9},
       {" No warranty; keep backups.", 8}},
      {},
  };
  return rows;
}

// Compares the screen with `expected` from row 1 on; cells past a row's text
// and rows past the expected ones must be blanks in colour 7.
void expectScreen(const Screen& screen, const std::vector<Row>& expected) {
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string text;
    std::vector<int> colours;
    if (row <= static_cast<int>(expected.size())) {
      for (const Segment& segment : expected[static_cast<std::size_t>(row - 1)]) {
        text += segment.text;
        colours.insert(colours.end(), segment.text.size(), segment.colour);
      }
    }
    ASSERT_LE(text.size(), static_cast<std::size_t>(kScreenColumns)) << "row " << row;
    text.resize(kScreenColumns, ' ');
    colours.resize(kScreenColumns, 7);
    EXPECT_EQ(screen.rowText(row), text) << "row " << row;
    const auto shown = screen.rowColours(row);
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.end()), colours) << "row " << row;
  }
}

TEST(Help, AskedForItClearsTheScreenAndShowsEveryLineInItsColours) {
  Console console;
  console.printText("left over from before");
  console.printLineEnd();
  showHelp(console, HelpScreen::kAsked, false);
  expectScreen(console.screen(), helpRows());
  EXPECT_EQ(console.screen().bellCount(), 0);
  EXPECT_EQ(console.screen().colour(), 7);
  EXPECT_EQ(console.cursorRow(), 22);
  EXPECT_EQ(console.cursorColumn(), 1);
}

std::vector<Row> notFoundScreen() {
  std::vector<Row> rows = {
      {{"File ", 10}, {"FILES.BBS", 9}, {" not found in current directory!", 10}}};
  rows.insert(rows.end(), helpRows().begin(), helpRows().end());
  return rows;
}

TEST(Help, AfterTheNotFoundMessageTheHelpFollowsBelowItAndTheBellRings) {
  Console console;
  console.clearScreen();
  console.setColour(10);
  printMarkup(console, "%10%File %9%FILES.BBS%10% not found in current directory!");
  showHelp(console, HelpScreen::kAfterNotFound, false);
  expectScreen(console.screen(), notFoundScreen());
  EXPECT_EQ(console.screen().bellCount(), 1);
  EXPECT_EQ(console.screen().colour(), 7);
}

TEST(Help, ADirectoryWithoutCatalogueEndsWithTheNotFoundScreenAndStatusThree) {
  testing::TempDir dir;
  dir.write("other.txt", "not a catalogue\r\n");
  const testing::RunResult run = testing::runProgramIn(dir.path(), {"/N"});
  EXPECT_EQ(run.status, kExitNoCatalogue);
  expectScreen(run.console->screen(), notFoundScreen());
  // Also where the screen goes nowhere (cron).
  EXPECT_EQ(run.errors, "tavlorn: no catalogue (FILES.BBS) in the current directory\n");
  EXPECT_EQ(run.console->screen().bellCount(), 1);
  EXPECT_EQ(dir.list(), std::vector<std::string>{"other.txt"});
}

// What a run printed, as its log holds it: also the lines scrolled off the screen.
std::string printedBy(const std::vector<std::string>& arguments, const std::string& directory) {
  std::string log;
  EXPECT_EQ(
      testing::runProgramWith(std::make_unique<LogOutput>(
                                  std::make_unique<testing::SharedSink>(log), CharacterSet::kUtf8),
                              directory, arguments),
      kExitNormal);
  return log;
}

// --help and -h print the DOS help screen and then a line for each own
// option: its name and value and what it does, within 79 columns.
TEST(Help, TheLongFormListsEachOwnOptionOnALineOfItsOwnBelowTheSwitches) {
  testing::TempDir dir;
  const std::string help = printedBy({"--help"}, dir.path());
  EXPECT_EQ(printedBy({"-h"}, dir.path()), help);
  std::string screen;
  for (const Row& row : helpRows()) {
    for (const Segment& segment : row) screen += segment.text;
    screen += "\n";
  }
  ASSERT_TRUE(help.starts_with(screen.substr(0, screen.size() - 1))) << help;
  std::istringstream lines(help.substr(screen.size() - 1));
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_GE(rows.size(), 3u) << help;
  EXPECT_EQ(rows[1], "Own options (the manual, man tavlorn, tells each in full):");
  const std::vector<OptionHelp> options = ownOptionHelp();
  ASSERT_EQ(rows.size(), options.size() + 3) << help;  // a blank line before, one after
  for (std::size_t i = 0; i < options.size(); ++i) {
    const std::string& row = rows[i + 2];
    std::string name = "  " + std::string(options[i].name);
    const std::string value(options[i].value);
    if (options[i].valueOptional) {
      name += "[=" + value + "]";
    } else if (!value.empty()) {
      name += "=" + value;
    }
    EXPECT_TRUE(row.starts_with(name + " ")) << row;
    EXPECT_TRUE(row.ends_with(" " + std::string(options[i].help))) << row;
    EXPECT_LE(row.size(), 79u) << row;
  }
  EXPECT_EQ(rows.back(), "");
}

TEST(Help, AskedForOnTheCommandLineEndsWithStatusZero) {
  testing::TempDir dir;
  dir.write("FILES.BBS", "A.ZIP  x\r\n");
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"?"}, {"/N", "/?"}, {"--help"}, {"-h"}}) {
    const testing::RunResult run = testing::runProgramIn(dir.path(), arguments);
    EXPECT_EQ(run.status, kExitNormal) << arguments[0];
    // The long forms scroll on below the switches (see above).
    if (!arguments[0].starts_with("-")) expectScreen(run.console->screen(), helpRows());
    EXPECT_EQ(run.console->screen().bellCount(), 0);
  }
  EXPECT_EQ(dir.read("FILES.BBS"), "A.ZIP  x\r\n");

  // The capacity shown is the one in force, on the not-found screen too.
  std::vector<Row> raised = helpRows();
  raised[4][1].text = " 20000";
  const testing::RunResult help = testing::runProgramIn(dir.path(), {"--max-entries=20000", "?"});
  EXPECT_EQ(help.status, kExitNormal);
  expectScreen(help.console->screen(), raised);
  testing::TempDir none;
  const testing::RunResult notFound = testing::runProgramIn(none.path(), {"--max-entries=20000"});
  EXPECT_EQ(notFound.status, kExitNoCatalogue);
  std::vector<Row> notFoundRaised = notFoundScreen();
  notFoundRaised[5][1].text = " 20000";
  expectScreen(notFound.console->screen(), notFoundRaised);
}

// The option names ("--list", "-h") that `text` holds as words of their own.
std::set<std::string> optionNamesIn(const std::string& text) {
  static const std::regex name("(?:^|[^A-Za-z0-9-])(--?[a-z]+(?:-[a-z]+)*)");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator();
       ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

// The tags of the manual's OPTIONS section (the line after each .TP), with
// roff's escaped hyphens as hyphens.
std::string manualOptionTags() {
  std::istringstream manual(testing::readFile(TAVLORN_SOURCE_DIR "/docs/tavlorn.1"));
  std::string tags;
  bool inOptions = false;
  bool tagNext = false;
  for (std::string line; std::getline(manual, line);) {
    if (line.starts_with(".SH")) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (tagNext) tags += std::regex_replace(line, std::regex(R"(\\-)"), "-") + "\n";
    tagNext = line == ".TP";
  }
  return tags;
}

// The first cells of the README's tables.
std::string readmeTableHeads() {
  std::istringstream readme(testing::readFile(TAVLORN_SOURCE_DIR "/README.md"));
  std::string heads;
  for (std::string line; std::getline(readme, line);) {
    if (line.starts_with("| ")) heads += line.substr(0, line.find(" |", 1)) + "\n";
  }
  return heads;
}

// An option is added in one table; --help lists it from there,
// and the manual and the README must tell of it too.
TEST(OwnOptions, EachIsOnTheHelpScreenInTheManualAndInTheReadme) {
  testing::TempDir dir;
  const std::set<std::string> shown = optionNamesIn(printedBy({"--help"}, dir.path()));
  const std::set<std::string> manual = optionNamesIn(manualOptionTags());
  const std::set<std::string> readme = optionNamesIn(readmeTableHeads());
  ASSERT_FALSE(ownOptionNames().empty());
  for (const std::string_view name : ownOptionNames()) {
    EXPECT_TRUE(shown.contains(std::string(name))) << name << " is not in --help";
    EXPECT_TRUE(manual.contains(std::string(name))) << name << " has no entry in the manual";
    EXPECT_TRUE(readme.contains(std::string(name))) << name << " is in no table of the README";
  }
}

TEST(OwnOptions, AnUnknownOneOrABadUseIsRefusedBeforeAnythingIsReadOrWritten) {
  const struct {
    std::vector<std::string> arguments;
    std::string why;  // the reason line without "tavlorn: " and " (see tavlorn --help)"
  } cases[] = {
      {{"--frob"}, "unknown option '--frob'"},
      {{"--dif", "/N"}, "unknown option '--dif'"},        // a mistyped option must not rewrite
      {{"--preview"}, "unknown option '--preview'"},      // nor switch on PR through its letters
      {{"--help", "--frob"}, "unknown option '--frob'"},  // refused even beside --help
      {{"--"}, "unknown option '--'"},
      {{"--HELP"}, "unknown option '--HELP'"},
      {{"/ALL", "--version2"}, "unknown option '--version2'"},
      {{"--frob", "--diff=x"}, "unknown option '--frob'"},  // the first refusal is named
      {{"--diff=x"}, "--diff=x: takes no value"},
      {{"--check", "/N", "--diff"}, "--diff and --check cannot be used together"},
      // Either preview would hide what the other was asked for.
      {{"--diff", "--check"}, "--diff and --check cannot be used together"},
      {{"--help", "--check", "--diff"}, "--diff and --check cannot be used together"},
      {{"--diff", "--check", "--frob"}, "unknown option '--frob'"},
      {{"--keep-going=yes"}, "--keep-going=yes: takes no value"},
      {{"--max-entries"}, "--max-entries: needs a value (--max-entries=...)"},
      {{"--max-entries="}, "--max-entries=: not a whole number from 1 to 1000000"},
      {{"--max-entries=abc"}, "--max-entries=abc: not a whole number from 1 to 1000000"},
      {{"--max-entries=0"}, "--max-entries=0: not a whole number from 1 to 1000000"},
      {{"--max-entries=1000001"}, "--max-entries=1000001: not a whole number from 1 to 1000000"},
      {{"--max-entries=99999999999999999999"},
       "--max-entries=99999999999999999999: not a whole number from 1 to 1000000"},
      {{"--max-entries=-5"}, "--max-entries=-5: not a whole number from 1 to 1000000"},
      {{"--max-entries=+5"}, "--max-entries=+5: not a whole number from 1 to 1000000"},
      {{"--max-entries=5 "}, "--max-entries=5 : not a whole number from 1 to 1000000"},
      {{"--max-entries=2e3"}, "--max-entries=2e3: not a whole number from 1 to 1000000"},
      {{"--list"}, "--list: needs a value (--list=...)"},
      {{"--list=xml"}, "--list=xml: not one of text, json, html, atom"},
      {{"--report=html"}, "--report=html: not one of text, json"},
      {{"--list=json", "--report=text"}, "--list and --report cannot be used together"},
      {{"--report=json", "--diff"}, "--report and --diff cannot be used together"},
      {{"--list=text", "--add-new"}, "--list and --add-new cannot be used together"},
      {{"--list=text", "--summary=run.json"}, "--list and --summary cannot be used together"},
      {{"--output=ALL.TXT"}, "--output needs --list or --report"},
      {{"--list=text", "--output="}, "--output=: needs a file name"},
      {{"--report=text", "--new=7"}, "--new needs --list"},
      {{"--list=text", "--new=0"}, "--new=0: not a whole number from 1 to 36500"},
      {{"--list=text", "--new=7d"}, "--new=7d: not a whole number from 1 to 36500"},
      {{"--list=text", "--new=-1"}, "--new=-1: not a whole number from 1 to 36500"},
      {{"--summary="}, "--summary=: needs a file name"},
      {{"--codepage=abc"}, "--codepage=abc: not a whole number from 1 to 65535"},
      {{"--codepage=999"}, "--codepage=999: not a single-byte code page that this system converts"},
      {{"--codepage=932"}, "--codepage=932: not a single-byte code page that this system converts"},
      {{"--codepage==437"}, "--codepage==437: an empty pattern matches no area"},
      {{"--codepage=ru=999"},
       "--codepage=ru=999: not a single-byte code page that this system converts"},
      {{"--codepage=ru="}, "--codepage=ru=: not a whole number from 1 to 65535"},
      {{"--list=text", "--keep-going"}, "--list and --keep-going cannot be used together"},
      {{"--refill=yes"}, "--refill=yes: takes no value"},
      {{"--exclude"}, "--exclude: needs a value (--exclude=...)"},
      {{"--add-new", "--exclude=*.NFO", "--exclude="},
       "--exclude=: an empty pattern matches no file name"},
      {{"--exclude=old/*.ZIP"},
       "--exclude=old/*.ZIP: patterns are matched against file names, which hold no /"},
      {{"--tic-dir="}, "--tic-dir=: not a directory's name"},
      {{"--exclude=*.NFO", "/ALL"}, "--exclude needs --add-new, --refill, --list or --report"},
      {{"--tic-dir=/var/spool/tic"}, "--tic-dir needs --add-new or --refill"},
      {{"--report=text", "--refill"}, "--report and --refill cannot be used together"},
      {{"--title=Files of the night"}, "--title needs --list"},
      {{"--report=text", "--link=https://bbs.example/files"}, "--link needs --list"},
      {{"--exclude-area=private", "/N"}, "--exclude-area needs --list or --report"},
      {{"--list=html", "--title="}, "--title=: needs a text"},
      {{"--list=html", "--exclude-area="}, "--exclude-area=: an empty pattern matches no area"},
      {{"--list=html", "--link=https://bbs.example/my files"},
       "--link=https://bbs.example/my files: not an address: blanks, control bytes, quotes, "
       "angle brackets and backslashes must be percent-encoded"},
      // A link only to a place a reader can download from: a page's own
      // scheme would run in the reader's browser.
      {{"--list=html", "--link=javascript:alert(1)"},
       "--link=javascript:alert(1): not an http, https or ftp address (https://host/...), nor a "
       "relative one"},
      {{"--list=atom", "--link=DATA:text/html,x"},
       "--link=DATA:text/html,x: not an http, https or ftp address (https://host/...), nor a "
       "relative one"},
      {{"--list=html", "--link=https:files"},
       "--link=https:files: not an http, https or ftp address (https://host/...), nor a "
       "relative one"},
      {{"--list=html", "--link=http://"},
       "--link=http://: not an http, https or ftp address (https://host/...), nor a relative one"},
      {{"--list=html", "--exclude-area=/srv/bbs/files/sysop"},
       "--exclude-area=/srv/bbs/files/sysop: area paths are from the start directory: a pattern "
       "that begins with / matches none"},
      {{"--codepage=/srv/ru=866"},
       "--codepage=/srv/ru=866: area paths are from the start directory: a pattern that begins "
       "with / matches none"},
      {{"--layout=sideways"}, "--layout=sideways: not one of columns, keep"},
      {{"--list=html", "--layout=keep"}, "--list and --layout cannot be used together"},
      // The layout that keeps every column refuses the switches that choose
      // one, the first on the line named as it stands there.
      {{"--layout=keep", "PR"}, "--layout=keep and PR cannot be used together"},
      {{"/N", "/f20", "--layout=keep", "/D5"}, "--layout=keep and /F20 cannot be used together"},
      {{"--diff", "/D5", "PROMO", "--layout=keep"},
       "--layout=keep and /D5 cannot be used together"},
      // Of several refusals the first is named: two modes, an option a mode
      // does not take, an option of a view without it, one that needs another.
      {{"--list=json", "--diff", "--check"}, "--diff and --check cannot be used together"},
      {{"--check", "--report=json", "--list=text"}, "--list and --report cannot be used together"},
      {{"--report=text", "--new=7", "--summary=run.json"},
       "--report and --summary cannot be used together"},
      {{"--tic-dir=/tmp", "--output=ALL.TXT"}, "--output needs --list or --report"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    testing::TempDir dir;
    dir.write("FILES.BBS", "B.ZIP  x\r\nA.ZIP  y\r\n");
    const testing::RunResult run = testing::runProgramIn(dir.path(), c.arguments);
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.errors, "tavlorn: " + c.why + " (see tavlorn --help)\n");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"FILES.BBS"});
    EXPECT_EQ(dir.read("FILES.BBS"), "B.ZIP  x\r\nA.ZIP  y\r\n");
    EXPECT_EQ(run.screenText(), "");
  }
  // One dash is a word of the command tail, as it always was.
  testing::TempDir dir;
  dir.write("FILES.BBS", "B.ZIP  x\r\nA.ZIP  y\r\n");
  EXPECT_EQ(testing::runProgramIn(dir.path(), {"-v"}).status, kExitNormal);
}

}  // namespace
}  // namespace tavlorn

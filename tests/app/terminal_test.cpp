// The built program on a real terminal emulator (tmux), compared with the
// screen model.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/help.h"
#include "screen/utf8_fault.h"
#include "support/run.h"
#include "support/screen_rows.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace tavlorn {
namespace {

using testing::CapturedRow;
using testing::parseCapture;
using testing::quoted;
using testing::Tmux;
using testing::tmuxPresent;

// Runs `arguments` in `directory` on `tmux` until row `lastRow` (1-based)
// shows what `expected` holds there, then compares every row's text and
// colours with `expected`; a blank's colour does not show and is passed over.
void expectTmuxShows(Tmux& tmux, const std::string& directory, const std::string& arguments,
                     const Screen& expected, int lastRow) {
  ASSERT_TRUE(tmux.start("cd " + quoted(directory) + " && env -u NO_COLOR TERM=xterm " +
                         quoted(TAVLORN_BINARY) + " " + arguments + "; sleep 60"));
  const std::string lastText = testing::shownRow(expected, lastRow);
  std::string capture;
  std::vector<CapturedRow> rows;
  const auto shown = [&] {
    return rows.size() >= static_cast<std::size_t>(lastRow) &&
           rows[static_cast<std::size_t>(lastRow - 1)].text.rfind(lastText, 0) == 0;
  };
  for (int attempt = 0; attempt < 100 && !shown(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    capture = tmux.capture();
    rows = parseCapture(capture);
  }
  ASSERT_TRUE(shown()) << "the program's screen did not appear:\n" << capture;
  ASSERT_GE(rows.size(), static_cast<std::size_t>(kScreenRows));
  for (int row = 1; row <= kScreenRows; ++row) {
    const CapturedRow& got = rows[static_cast<std::size_t>(row - 1)];
    std::string text = got.text;
    text.erase(text.find_last_not_of(' ') + 1);
    EXPECT_EQ(text, testing::shownRow(expected, row)) << "row " << row;
    const auto colours = expected.rowColours(row);
    std::vector<int> want, have;
    for (std::size_t column = 0; column < text.size(); ++column) {
      if (text[column] == ' ') continue;
      want.push_back(colours[column]);
      have.push_back(got.colours[column]);
    }
    EXPECT_EQ(have, want) << "colours of row " << row;
  }
}

TEST(Terminal, TheHelpScreenOnTmuxMatchesTheScreenModel) {
  if (!tmuxPresent()) GTEST_SKIP() << "tmux is not installed; the terminal check needs it";
  Console model;
  showHelp(model, HelpScreen::kAsked, false);
  testing::TempDir dir;
  Tmux tmux(dir.path());
  // The last text row of the help tells that the program has drawn it all.
  expectTmuxShows(tmux, dir.path(), "'?'", model.screen(), 20);
  // The program ends with its cursor where its next output would go; the
  // last row may be on the screen a moment before the program has ended.
  const std::string cursor =
      std::to_string(model.cursorColumn() - 1) + " " + std::to_string(model.cursorRow() - 1) + "\n";
  std::string shown;
  for (int attempt = 0; attempt < 50 && shown != cursor; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    shown = tmux.query("#{cursor_x} #{cursor_y}");
  }
  EXPECT_EQ(shown, cursor);
}

TEST(Terminal, ACatalogueJobOnTmuxMatchesTheScreenModel) {
  if (!tmuxPresent()) GTEST_SKIP() << "tmux is not installed; the terminal check needs it";
  const std::string catalogue =
      "ZOO.ZIP      Animals game\r\n             second line\r\nALPHA.ZIP    First\r\n"
      "BETA.TXT     gone\r\nCYR.TXT      \x8F\xE0\xA8\xA2\xA5\xE2\r\n";
  testing::TempDir model;
  testing::TempDir shown;
  for (const testing::TempDir* dir : {&model, &shown}) {
    dir->write("FILES.BBS", catalogue);
    dir->write("ZOO.ZIP", "z");
    dir->write("ALPHA.ZIP", "a");
    dir->write("CYR.TXT", "c");
  }
  const testing::RunResult run = testing::runProgramIn(model.path(), {"/E"});
  ASSERT_EQ(run.status, 0);
  testing::TempDir socket;
  Tmux tmux(socket.path());
  expectTmuxShows(tmux, shown.path(), "/E", run.console->screen(), 9);
  EXPECT_EQ(shown.read("FILES.BBS"), model.read("FILES.BBS"));
}

TEST(Terminal, LinesOnStandardErrorComeAfterTheScreenAndAreNeverDrawnOver) {
  if (!tmuxPresent()) GTEST_SKIP() << "tmux is not installed; the terminal check needs it";
  // An upload still arriving and a name that cannot be an entry's: two
  // lines on standard error while the job's screen is drawn.
  testing::TempDir model;
  testing::TempDir shown;
  for (const testing::TempDir* dir : {&model, &shown}) {
    dir->write("FILES.BBS", "ZOO.ZIP      Animals game\r\nALPHA.ZIP    First\r\n");
    dir->write("HALF.ZIP", std::string("PK\x03\x04", 4) +
                               "cut short \x9B"
                               "2J");
    dir->write("TWO WORDS.TXT", "x");
  }
  const testing::RunResult run = testing::runProgramIn(model.path(), {"--add-new"});
  ASSERT_EQ(run.status, 4) << run.errors;
  // The screen as the model has it, and below it each line in full.
  Console& expected = *run.console;
  int lastRow = expected.cursorRow();
  for (std::size_t at = 0; at < run.errors.size();) {
    const std::size_t end = run.errors.find('\n', at);
    expected.printText(run.errors.substr(at, end - at));
    expected.printLineEnd();
    lastRow = expected.cursorRow() - 1;
    at = end + 1;
  }
  testing::TempDir socket;
  Tmux tmux(socket.path());
  expectTmuxShows(tmux, shown.path(), "--add-new", expected.screen(), lastRow);
}

// Runs the built program in `directory` with `arguments` and only `environment`
// (with PATH and TERM=xterm), its standard output a pseudo-terminal when
// `terminal`, else a pipe; gives what it wrote there, or "" on failure.
std::string outputOf(const std::string& directory, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, bool terminal) {
  int readEnd = -1, writeEnd = -1;
  if (terminal) {
    readEnd = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (readEnd < 0 || ::grantpt(readEnd) != 0 || ::unlockpt(readEnd) != 0) return {};
    writeEnd = ::open(::ptsname(readEnd), O_RDWR | O_NOCTTY);
  } else {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    readEnd = ends[0];
    writeEnd = ends[1];
  }
  if (writeEnd < 0) return {};
  std::vector<std::string> words{TAVLORN_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<std::string> variables{"PATH=/usr/bin:/bin", "TERM=xterm"};
  variables.insert(variables.end(), environment.begin(), environment.end());
  std::vector<char*> argv, envp;
  for (std::string& word : words) argv.push_back(word.data());
  for (std::string& variable : variables) envp.push_back(variable.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int nothing = ::open("/dev/null", O_RDWR);
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(writeEnd, STDOUT_FILENO);
    ::dup2(nothing, STDERR_FILENO);
    if (::chdir(directory.c_str()) == 0) ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(writeEnd);
  std::string output;
  char chunk[4096];
  // A pseudo-terminal reports EIO once the program's side is closed.
  for (ssize_t got = 0; (got = ::read(readEnd, chunk, sizeof chunk)) > 0;) {
    output.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(readEnd);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  return output;
}

// A tree whose directory is named in UTF-8, with a catalogue whose names
// hold CP866 bytes, 0x9B among them (CSI on a terminal that takes 8-bit
// controls: "\x9B" "2J" would clear it), every listed file present.
void makeCyrillicTree(const testing::TempDir& tree) {
  tree.makeDirectory("файлы");
  tree.write("файлы/FILES.BBS",
             "\x9B"
             "2J.ZIP Game\r\n\x85\x8B\x8A\x80.TXT \x8F\xE0\xA8\xA2\xA5\xE2\r\n");
  tree.write(
      "файлы/\x9B"
      "2J.ZIP",
      "g");
  tree.write("файлы/\x85\x8B\x8A\x80.TXT", "t");
}

TEST(Terminal, InTheCLocaleNoByteFrom128OnReachesTheTerminal) {
  testing::TempDir tree;
  makeCyrillicTree(tree);
  const std::string shown = outputOf(tree.path(), {"/ALL", "/E"}, {"LANG=C"}, true);
  // The status row shows each name; a redraw writes only the cells that change.
  ASSERT_NE(shown.find("Processing file ????.TXT"), std::string::npos) << shown;
  EXPECT_NE(shown.find("?2J.ZIP"), std::string::npos) << shown;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    ASSERT_LT(static_cast<unsigned char>(shown[i]), 128) << "at " << i << " of " << shown;
  }
  // The directory, no UTF-8 to this terminal, is a "?" for each of its bytes.
  EXPECT_NE(shown.find("Path: " + tree.path() + "/" + std::string(10, '?')), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Exist files: ???"), std::string::npos) << shown;
}

bool haveUtf8Locale() {
  const char* before = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = before ? before : "C";
  const bool have = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  std::setlocale(LC_CTYPE, saved.c_str());
  return have;
}

TEST(Terminal, InAUtf8LocaleTheTerminalGetsUtf8AndNoC1Control) {
  if (!haveUtf8Locale()) GTEST_SKIP() << "no C.UTF-8 locale on this system";
  testing::TempDir tree;
  makeCyrillicTree(tree);
  const std::string shown =
      outputOf(tree.path(), {"/ALL", "/E"}, {"LANG=C", "LC_ALL=C.UTF-8"}, true);
  EXPECT_EQ(testing::utf8Fault(shown), "") << shown;
  EXPECT_NE(shown.find("Processing file ЕЛКА.TXT"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Ы2J.ZIP"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Path: " + tree.path() + "/файлы"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Exist files: Все"), std::string::npos) << shown;
}

// Standard error of a cron run: names of uploads in CP866 (0x9B among them)
// in a directory named in UTF-8, its lines text that any terminal shows
// safely, each naming its file from the start of the walk.
TEST(Terminal, LinesOnStandardErrorHoldNoControlByte) {
  testing::TempDir tree;
  makeCyrillicTree(tree);
  tree.write(
      "файлы/\x9B"
      "2J X.TXT",
      "a name with a blank is never added");
  tree.write(
      "файлы/\xA8\x9B"
      "2J.ZIP",
      std::string("PK\x03\x04", 4) + "cut short");
  for (const char* locale : {"LC_ALL=C", "LC_ALL=C.UTF-8"}) {
    SCOPED_TRACE(locale);
    if (std::string(locale) == "LC_ALL=C.UTF-8" && !haveUtf8Locale()) continue;
    testing::TempDir outputs;
    const std::string command = "cd " + quoted(tree.path()) + " && env " + locale + " " +
                                quoted(TAVLORN_BINARY) + " --diff --add-new /ALL >/dev/null 2>" +
                                quoted(outputs.at("errors"));
    ASSERT_EQ(std::system(command.c_str()) >> 8, 4);
    const std::string errors = outputs.read("errors");
    EXPECT_EQ(testing::utf8Fault(errors), "") << errors;
    for (char c : errors) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 32) << errors;
    EXPECT_NE(errors.find("tavlorn: файлы/?2J X.TXT: not added: holds a blank; rename it, or "
                          "leave it out with --exclude='?2J X.TXT'\n"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("tavlorn: файлы/и?2J.ZIP: not added this run: damaged or cut short"),
              std::string::npos)
        << errors;
  }
}

// A cron log made in the C locale is UTF-8 text, the directory in UTF-8 as it is.
TEST(Terminal, ALogInTheCLocaleIsUtf8) {
  testing::TempDir tree;
  makeCyrillicTree(tree);
  const std::string log = outputOf(tree.path(), {"/ALL", "/E"}, {"LC_ALL=C"}, false);
  EXPECT_EQ(testing::utf8Fault(log), "") << log;
  EXPECT_NE(log.find("Path: " + tree.path() + "/файлы\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\n         Exist files: Все\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace tavlorn

namespace tavlorn {
namespace {

// A catalogue whose diff holds CP866 letters, control bytes and CR LF ends.
void makeDiffArea(const testing::TempDir& area) {
  area.write("FILES.BBS", "Z.ZIP \x85\x8B\x8A\x80 tree\r\nA.ZIP bell\a and \x1b[2J\r\n");
}

TEST(Terminal, ADiffOnATerminalIsColouredAndShowsNoControlByte) {
  if (!haveUtf8Locale()) GTEST_SKIP() << "no C.UTF-8 locale on this system";
  testing::TempDir area;
  makeDiffArea(area);
  const std::string shown = outputOf(area.path(), {"--diff"}, {"LC_ALL=C.UTF-8"}, true);
  EXPECT_NE(shown.find("\x1b[1m--- a/FILES.BBS\x1b[m"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\x1b[36m@@ -1,2 +1,2 @@\x1b[m"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\x1b[31m-Z.ZIP ЕЛКА tree\x1b[m"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\x1b[32m+Z.ZIP        ЕЛКА tree\x1b[m"), std::string::npos) << shown;
  EXPECT_EQ(testing::utf8Fault(shown), "") << shown;
  // Only the program's own sequences and line ends: no byte from the data below 32.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(shown[i]);
    if (c == 0x1b) {
      EXPECT_TRUE(shown.compare(i, 2, "\x1b[") == 0 && shown.compare(i, 3, "\x1b[2") != 0)
          << "at " << i << " of " << shown;
    } else {
      EXPECT_TRUE(c >= 32 || c == '\r' || c == '\n') << "byte " << int{c} << " at " << i;
    }
  }
  const std::string plain =
      outputOf(area.path(), {"--diff"}, {"LC_ALL=C.UTF-8", "NO_COLOR=1"}, true);
  EXPECT_EQ(plain.find('\x1b'), std::string::npos) << plain;
  EXPECT_NE(plain.find("-Z.ZIP ЕЛКА tree"), std::string::npos) << plain;
}

TEST(Terminal, ADiffThroughAPipeIsTheRawPatch) {
  testing::TempDir area;
  makeDiffArea(area);
  const std::string piped = outputOf(area.path(), {"--diff"}, {"LC_ALL=C.UTF-8"}, false);
  const testing::RunResult run = testing::runProgramIn(area.path(), {"--diff"});
  EXPECT_EQ(piped, run.output);
  EXPECT_NE(piped.find("-Z.ZIP \x85\x8B\x8A\x80 tree\r\n"), std::string::npos) << piped;
  EXPECT_EQ(piped.find("\x1b[3"), std::string::npos) << piped;
}

}  // namespace
}  // namespace tavlorn

namespace tavlorn {
namespace {

TEST(Terminal, ADiffOnTmuxShowsItsColoursAndLetters) {
  if (!tmuxPresent()) GTEST_SKIP() << "tmux is not installed; the terminal check needs it";
  if (!haveUtf8Locale()) GTEST_SKIP() << "no C.UTF-8 locale on this system";
  testing::TempDir area;
  makeDiffArea(area);
  testing::TempDir socket;
  Tmux tmux(socket.path());
  ASSERT_TRUE(tmux.start("cd " + quoted(area.path()) +
                         " && env -u NO_COLOR TERM=xterm LC_ALL=C.UTF-8 " + quoted(TAVLORN_BINARY) +
                         " --diff; sleep 60"));
  std::vector<CapturedRow> rows;
  std::string capture;
  const auto row = [&rows](std::string_view start) -> const CapturedRow* {
    for (const CapturedRow& r : rows) {
      if (r.text.starts_with(start)) return &r;
    }
    return nullptr;
  };
  for (int attempt = 0; attempt < 100 && !row("+Z.ZIP"); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    capture = tmux.capture();
    rows = parseCapture(capture);
  }
  ASSERT_NE(row("+Z.ZIP"), nullptr) << "the diff did not appear:\n" << capture;
  // Removed red, added green, hunk headers cyan; CP866 letters as themselves.
  EXPECT_EQ(row("-Z.ZIP ЕЛКА tree")->colours.front(), 4) << capture;
  EXPECT_EQ(row("+Z.ZIP        ЕЛКА tree")->colours.front(), 2) << capture;
  EXPECT_EQ(row("@@ -1,2 +1,2 @@")->colours.front(), 3) << capture;
  // The control bytes of the data show as glyphs: the bell and the escape.
  EXPECT_NE(row("-A.ZIP bell• and ←[2J"), nullptr) << capture;
}

}  // namespace
}  // namespace tavlorn

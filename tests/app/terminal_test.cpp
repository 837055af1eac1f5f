// The built program on a real terminal emulator (tmux), compared with the
// screen model.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/help.h"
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

}  // namespace
}  // namespace tavlorn

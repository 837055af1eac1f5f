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
#include "support/screen_rows.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The standard output of a shell command.
std::string outputOf(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> chunk;
  std::size_t got;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
    output.append(chunk.data(), got);
  ::pclose(pipe);
  return output;
}

bool tmuxPresent() {
  return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

// A tmux server of its own, with one 80 x 25 window; killed at the end. Its
// socket lives in `directory`, so that nothing is left behind.
class Tmux {
 public:
  explicit Tmux(const std::string& directory) : socket_(directory + "/tmux.socket") {}
  ~Tmux() { std::system((tmux() + " kill-server >/dev/null 2>&1").c_str()); }

  bool start(const std::string& command) {
    return std::system((tmux() + " new-session -d -x 80 -y 25 " + quoted(command)).c_str()) == 0;
  }
  std::string capture() { return outputOf(tmux() + " capture-pane -p -e -t 0 2>/dev/null"); }
  std::string query(const std::string& format) {
    return outputOf(tmux() + " display-message -p -t 0 " + quoted(format) + " 2>/dev/null");
  }

 private:
  std::string tmux() const { return "tmux -S " + quoted(socket_) + " -f /dev/null"; }
  std::string socket_;
};

// One row of a capture: the characters and the PC colour of each.
struct CapturedRow {
  std::string text;
  std::vector<int> colours;
};

int pcColour(int sgr) {
  static const int kPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // SGR order to PC order
  if (sgr >= 30 && sgr <= 37) return kPalette[sgr - 30];
  if (sgr >= 90 && sgr <= 97) return kPalette[sgr - 90] + 8;
  return -1;
}

// Reads capture-pane -e output; the colour state runs on across rows as tmux writes it.
std::vector<CapturedRow> parseCapture(const std::string& capture) {
  std::vector<CapturedRow> rows(1);
  int colour = 7;
  bool blink = false;
  for (std::size_t i = 0; i < capture.size(); ++i) {
    const char c = capture[i];
    if (c == '\n') {
      rows.emplace_back();
    } else if (c == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
      std::size_t j = i + 2;
      std::vector<int> parameters{0};
      while (j < capture.size() &&
             (std::isdigit(static_cast<unsigned char>(capture[j])) || capture[j] == ';')) {
        if (capture[j] == ';') {
          parameters.push_back(0);
        } else {
          parameters.back() = parameters.back() * 10 + (capture[j] - '0');
        }
        ++j;
      }
      if (j < capture.size() && capture[j] == 'm') {
        for (std::size_t k = 0; k < parameters.size(); ++k) {
          const int p = parameters[k];
          if (p == 0) {
            colour = 7;
            blink = false;
          } else if (p == 39) {
            colour = 7;
          } else if (p == 5) {
            blink = true;
          } else if (p == 25) {
            blink = false;
          } else if (p == 38 && k + 2 < parameters.size() && parameters[k + 1] == 5) {
            colour = parameters[k + 2] < 16
                         ? pcColour(parameters[k + 2] < 8 ? 30 + parameters[k + 2]
                                                          : 82 + parameters[k + 2])
                         : -1;
            k += 2;
          } else if (pcColour(p) >= 0) {
            colour = pcColour(p);
          }
        }
      }
      i = j;
    } else {
      rows.back().text.push_back(c);
      rows.back().colours.push_back(colour + (blink ? 16 : 0));
    }
  }
  return rows;
}

TEST(Terminal, TheHelpScreenOnTmuxMatchesTheScreenModel) {
  if (!tmuxPresent()) GTEST_SKIP() << "tmux is not installed; the terminal check needs it";
  Console model;
  showHelp(model, false);
  const Screen& expected = model.screen();

  testing::TempDir dir;
  Tmux tmux(dir.path());
  ASSERT_TRUE(tmux.start("cd " + quoted(dir.path()) + " && env -u NO_COLOR TERM=xterm " +
                         quoted(TAVLORN_BINARY) + " '?'; sleep 60"));
  // The last text row of the help tells that the program has drawn it all.
  const std::string lastLine = testing::shownRow(expected, 20);
  std::string capture;
  std::vector<CapturedRow> rows;
  for (int attempt = 0; attempt < 100; ++attempt) {
    capture = tmux.capture();
    rows = parseCapture(capture);
    if (rows.size() >= 20 && rows[19].text.rfind(lastLine, 0) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(rows.size() >= 20 && rows[19].text.rfind(lastLine, 0) == 0)
      << "the help did not appear:\n"
      << capture;

  ASSERT_GE(rows.size(), static_cast<std::size_t>(kScreenRows));
  for (int row = 1; row <= kScreenRows; ++row) {
    const CapturedRow& shown = rows[static_cast<std::size_t>(row - 1)];
    std::string text = shown.text;
    text.erase(text.find_last_not_of(' ') + 1);
    EXPECT_EQ(text, testing::shownRow(expected, row)) << "row " << row;
    // A blank's colour does not show; compare the others.
    const auto colours = expected.rowColours(row);
    std::vector<int> want, got;
    for (std::size_t column = 0; column < text.size(); ++column) {
      if (text[column] == ' ') continue;
      want.push_back(colours[column]);
      got.push_back(shown.colours[column]);
    }
    EXPECT_EQ(got, want) << "colours of row " << row;
  }
  // The program ends with its cursor where its next output would go.
  EXPECT_EQ(tmux.query("#{cursor_x} #{cursor_y}"), std::to_string(model.cursorColumn() - 1) + " " +
                                                       std::to_string(model.cursorRow() - 1) +
                                                       "\n");
}

}  // namespace
}  // namespace tavlorn

// A terminal emulator for tests: tmux with a window of 80 x 25, and its
// captured screen read back as text and PC colours.
#pragma once

#include <string>
#include <vector>

namespace tavlorn::testing {

// `text` quoted for a POSIX shell.
std::string quoted(const std::string& text);
bool tmuxPresent();

// A tmux server of its own, with one 80 x 25 window; killed at the end. Its
// socket lives in `directory`, so that nothing is left behind.
class Tmux {
 public:
  explicit Tmux(const std::string& directory) : socket_(directory + "/tmux.socket") {}
  ~Tmux();
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  bool start(const std::string& command);
  std::string capture();
  std::string query(const std::string& format);

 private:
  std::string tmux() const;
  std::string socket_;
};

// One row of a capture: the characters and the PC colour of each.
struct CapturedRow {
  std::string text;
  std::vector<int> colours;
};

// Reads capture-pane -e output; the colour state runs on across rows as tmux writes it.
std::vector<CapturedRow> parseCapture(const std::string& capture);

}  // namespace tavlorn::testing

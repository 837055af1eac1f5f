#include "support/tmux.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace tavlorn::testing {

namespace {

// The standard output of a shell command.
std::string outputOf(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  std::array<char, 4096> chunk;
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
    output.append(chunk.data(), got);
  ::pclose(pipe);
  return output;
}

int pcColour(int sgr) {
  static const int kPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // SGR order to PC order
  if (sgr >= 30 && sgr <= 37) return kPalette[sgr - 30];
  if (sgr >= 90 && sgr <= 97) return kPalette[sgr - 90] + 8;
  return -1;
}

}  // namespace

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool tmuxPresent() {
  return std::system("command -v tmux >/dev/null 2>&1") == 0;
}

Tmux::~Tmux() {
  std::system((tmux() + " kill-server >/dev/null 2>&1").c_str());
}

bool Tmux::start(const std::string& command) {
  return std::system((tmux() + " new-session -d -x 80 -y 25 " + quoted(command)).c_str()) == 0;
}

std::string Tmux::capture() {
  return outputOf(tmux() + " capture-pane -p -e -t 0 2>/dev/null");
}

std::string Tmux::query(const std::string& format) {
  return outputOf(tmux() + " display-message -p -t 0 " + quoted(format) + " 2>/dev/null");
}

std::string Tmux::tmux() const {
  return "tmux -S " + quoted(socket_) + " -f /dev/null";
}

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

}  // namespace tavlorn::testing

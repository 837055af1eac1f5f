#include "screen/terminal_output.h"

#include "platform/terminal.h"
#include "screen/glyphs.h"

namespace tavlorn {

namespace {

constexpr char kClear[] = "\x1b[H\x1b[2J";
constexpr char kReset[] = "\x1b[0m";
// Past this much the buffer is written out even between flushes.
constexpr std::size_t kBufferLimit = 1 << 16;

// The SGR foreground codes of the PC palette 0 to 7; 8 to 15 add 60.
constexpr int kForeground[8] = {30, 34, 32, 36, 31, 35, 33, 37};

std::string cursorPosition(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

std::string colourSequence(int current, int colour) {
  if (current == colour) return {};
  std::string parameters;
  const bool blink = colour >= 16;
  if (blink != (current >= 16)) parameters = blink ? "5;" : "25;";
  const int base = colour % 16;
  parameters += std::to_string(kForeground[base % 8] + (base >= 8 ? 60 : 0));
  return "\x1b[" + parameters + "m";
}

TerminalOutput::TerminalOutput(std::unique_ptr<ByteSink> sink, TerminalSettings settings)
    : sink_(std::move(sink)), settings_(settings) {}

void TerminalOutput::writeBuffer() {
  if (buffer_.empty()) return;
  sink_->write(buffer_);
  buffer_.clear();
}

void TerminalOutput::placeCursor(int row, int column) {
  if (row_ == row && column_ == column) return;
  buffer_ += cursorPosition(row, column);
  row_ = row;
  column_ = column;
}

void TerminalOutput::useColour(int colour) {
  if (!settings_.colour) return;
  buffer_ += colourSequence(colour_, colour);
  colour_ = colour;
}

void TerminalOutput::cellWritten(const Screen& screen, int row, int column, Cell before, bool) {
  const Cell& cell = screen.cell(row, column);
  if (anchored_) {
    // The terminal shows the model since the clear, so an unchanged cell needs nothing.
    if (cell == before) return;
    placeCursor(row, column);
  }
  useColour(cell.colour);
  if (cell.character != 0 && showsUtf8()) {
    appendUtf8(buffer_, cell.character);
  } else {
    buffer_ += screen.glyphs().displayForm(cell.byte, settings_.characterSet);
  }
  streamRow_ = row;
  if (anchored_) {
    // After column 80 a terminal's cursor waits to wrap: place it anew.
    if (column == kScreenColumns) {
      row_ = 0;
    } else {
      ++column_;
    }
  }
  if (buffer_.size() > kBufferLimit) writeBuffer();
}

void TerminalOutput::newRow(const Screen& screen, bool, bool scrolled, bool) {
  if (!anchored_) {
    buffer_ += "\r\n";
    streamRow_ = screen.cursorRow();
    return;
  }
  if (scrolled) {
    // Scroll rows 1 to 24 alone; row 25 stays. Resetting the region homes the cursor.
    buffer_ +=
        "\x1b[1;" + std::to_string(kWindowRows) + "r" + cursorPosition(kWindowRows, 1) + "\n\x1b[r";
    row_ = 0;
  }
}

void TerminalOutput::cursorMoved(const Screen&, int row, int column, bool) {
  // Before the clear only a move within the row of the terminal's cursor can
  // be made, relative to the row's start; other moves are not shown.
  if (!anchored_ && row == streamRow_) {
    buffer_ += '\r';
    if (column > 1) buffer_ += "\x1b[" + std::to_string(column - 1) + "C";
  }
  streamRow_ = row;
  writeBuffer();
}

void TerminalOutput::cleared(const Screen&) {
  buffer_ += kClear;
  anchored_ = true;
  row_ = 1;
  column_ = 1;
}

void TerminalOutput::bell() {
  buffer_ += '\a';
}

void TerminalOutput::flush(const Screen& screen) {
  if (anchored_ && !buffer_.empty()) placeCursor(screen.cursorRow(), screen.cursorColumn());
  writeBuffer();
}

void TerminalOutput::finish(const Screen& screen) {
  if (anchored_) {
    if (screen.pastLastColumn() && screen.cursorRow() >= kWindowRows) {
      // The next output would scroll: give the shell's prompt a fresh row.
      placeCursor(screen.cursorRow(), kScreenColumns);
      buffer_ += "\r\n";
    } else {
      placeCursor(screen.cursorRow(), screen.cursorColumn());
    }
  }
  if (settings_.colour) {
    buffer_ += kReset;
    colour_ = 7;
  }
  writeBuffer();
}

void TerminalOutput::waitForKey() {
  if (!settings_.keyWait) return;
  writeBuffer();
  waitForOneKey(settings_.inputDescriptor);
}

}  // namespace tavlorn

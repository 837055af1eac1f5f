// The console: an exact model of the 25 x 80 text screen of the DOS design,
// rendered to one output (nothing, a terminal, or a plain log).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "screen/glyphs.h"

namespace tavlorn {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;
// Printing runs and scrolls in rows 1 to kWindowRows; the last row never scrolls.
constexpr int kWindowRows = 24;

struct Cell {
  std::uint8_t byte = ' ';
  std::uint8_t colour = 7;
  // A character of a file-system text that the screen's code page lacks, in place of
  // `byte` (then "?") where the output shows UTF-8; 0 for none.
  char32_t character = 0;
  bool operator==(const Cell&) const = default;
};

// The colours of the PC palette that the program's own screens use (the
// colour markup of a text may give any of 0 to 31); 16 and up blink.
enum class Colour : int {
  kRed = 4,
  kLightGrey = 7,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

// The screen model: cells, cursor, colour and bell count, and the code page
// the cells' bytes are in.
class Screen {
 public:
  Screen();

  const Cell& cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  // rowText, rowColours and bellCount are the read-outs of the tests and the
  // fuzzer; the outputs read cells.
  // The bytes of a row, trailing blanks included (80 bytes).
  std::string rowText(int row) const;
  // The colours of a row, one per column.
  std::array<std::uint8_t, kScreenColumns> rowColours(int row) const;
  int bellCount() const { return bells_; }
  int colour() const { return colour_; }
  // The place the next output goes to (after the last-column rule).
  int cursorRow() const;
  int cursorColumn() const;
  // A byte was written in column 80 and nothing has moved the cursor since.
  bool pastLastColumn() const { return pastEnd_; }
  // How its outputs show the cells' bytes.
  const Glyphs& glyphs() const { return glyphs_; }

 private:
  friend class Console;
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_;
  int row_ = 1;
  int column_ = 1;
  // Set after a byte was written in column 80: the cursor stands past the
  // last column and the next output starts on the next row.
  bool pastEnd_ = false;
  int colour_ = 7;
  int bells_ = 0;
  Glyphs glyphs_;
};

// What a console shows, rendered somewhere. The console calls these after it
// has updated its model; `screenOnly` marks output that only a screen shows
// (the progress indicator and the "Processing file" status) and a log leaves out.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  // A byte was written to a cell; `before` is what the cell held.
  virtual void cellWritten(const Screen& screen, int row, int column, Cell before,
                           bool screenOnly) = 0;
  // The cursor went to column 1 of the next row: a line end of the program
  // (`lineEnd`) or a wrap. `scrolled` when rows 1 to 24 moved up.
  virtual void newRow(const Screen& screen, bool lineEnd, bool scrolled, bool screenOnly) = 0;
  virtual void cursorMoved(const Screen& screen, int row, int column, bool screenOnly) = 0;
  virtual void cleared(const Screen& screen) = 0;
  virtual void bell() = 0;
  // Everything printed so far reaches its destination.
  virtual void flush(const Screen& screen) = 0;
  // The program ends: colours reset, cursor placed, everything written.
  virtual void finish(const Screen& screen) = 0;
  // Whether a key can be waited for (standard input and output are terminals).
  virtual bool canWaitForKey() const = 0;
  // False where screen-only output is never shown (a log), so that the
  // program need not draw it at all.
  virtual bool showsScreenOnly() const = 0;
  // False where nothing written is ever shown, so that the program need not
  // work out what only the console would say.
  virtual bool showsAnything() const = 0;
  // Waits for one key press, not echoed.
  virtual void waitForKey() = 0;
  // Whether the output writes UTF-8, so that a file-system text in UTF-8 can
  // be shown as it is.
  virtual bool showsUtf8() const = 0;
  // The error of the first write of its bytes that failed, or 0 (see ByteSink).
  virtual int error() const = 0;
};

// An output that shows nothing, not even what only a screen would show, so
// that a console over it draws nothing at all (a preview's jobs, the views).
class UnseenOutput : public ConsoleOutput {
 public:
  void cellWritten(const Screen&, int, int, Cell, bool) override {}
  void newRow(const Screen&, bool, bool, bool) override {}
  void cursorMoved(const Screen&, int, int, bool) override {}
  void cleared(const Screen&) override {}
  void bell() override {}
  void flush(const Screen&) override {}
  void finish(const Screen&) override {}
  bool canWaitForKey() const override { return false; }
  bool showsScreenOnly() const override { return false; }
  bool showsAnything() const override { return false; }
  void waitForKey() override {}
  bool showsUtf8() const override { return false; }
  int error() const override { return 0; }
};

class Console {
 public:
  // With no output the console keeps only its model (tests).
  explicit Console(std::unique_ptr<ConsoleOutput> output = nullptr);
  ~Console();

  // The code page of the catalogue bytes it prints, from now on; CP866
  // until it is told.
  void showIn(const Glyphs& glyphs) { screen_.glyphs_ = glyphs; }
  const Glyphs& glyphs() const { return screen_.glyphs_; }

  // Catalogue bytes (in its code page), one cell each.
  void printText(std::string_view text);
  // A text that comes from the file system (a directory name): one cell per
  // character when it is valid UTF-8 and the output shows UTF-8 (the model
  // alone counts as such), else catalogue bytes as printText prints them.
  void printFileSystemText(std::string_view text);
  void printLineEnd();
  void clearScreen();
  // 0 to 31; any other value fails with "Illegal function call".
  void setColour(int colour);
  void setColour(Colour colour) { setColour(static_cast<int>(colour)); }
  // Row 1 to 25, column 1 to 80; any other place fails with "Illegal function call".
  void moveCursor(int row, int column);
  // The place the next output goes to (after the last-column rule).
  int cursorRow() const;
  int cursorColumn() const;
  void beep();

  // While set, output is marked as shown on a screen only.
  void setScreenOnly(bool screenOnly) { screenOnly_ = screenOnly; }
  bool screenOnly() const { return screenOnly_; }
  // Whether screen-only output is shown anywhere (the model alone counts as a screen).
  bool showsScreenOnly() const { return !output_ || output_->showsScreenOnly(); }
  // Whether anything written is shown anywhere (the model alone counts as shown).
  bool showsAnything() const { return !output_ || output_->showsAnything(); }
  bool showsUtf8() const { return !output_ || output_->showsUtf8(); }

  void flush();
  // The error of the first write of the output that failed, or 0.
  int outputError() const { return output_ ? output_->error() : 0; }
  // Resets the output at the end of the program; safe to call more than once.
  void finish();
  bool canWaitForKey() const;
  void waitForKey();

  const Screen& screen() const { return screen_; }
  // Grows with every change of the screen or the cursor.
  std::uint64_t changeCount() const { return changes_; }

 private:
  void newRow(bool lineEnd);
  void writeByte(std::uint8_t byte, char32_t character = 0);
  // Prints the cells of `text`, with `characters` (when given) of the same length.
  void printCells(std::string_view text, const char32_t* characters);

  Screen screen_;
  std::unique_ptr<ConsoleOutput> output_;
  bool screenOnly_ = false;
  bool finished_ = false;
  std::uint64_t changes_ = 0;
};

// Marks the output of its lifetime as screen-only.
class ScreenOnlyScope {
 public:
  explicit ScreenOnlyScope(Console& console) : console_(console), before_(console.screenOnly()) {
    console_.setScreenOnly(true);
  }
  ~ScreenOnlyScope() { console_.setScreenOnly(before_); }
  ScreenOnlyScope(const ScreenOnlyScope&) = delete;
  ScreenOnlyScope& operator=(const ScreenOnlyScope&) = delete;

 private:
  Console& console_;
  bool before_;
};

}  // namespace tavlorn

// Rendering the console on a VT/ECMA-48 terminal.
#pragma once

#include <memory>
#include <string>

#include "platform/byte_sink.h"
#include "platform/terminal.h"
#include "screen/console.h"

namespace tavlorn {

struct TerminalSettings {
  bool colour = true;  // false under NO_COLOR: no colour or blink sequence at all
  // The locale's character set: how bytes 128 to 255 are written (see displayForm).
  CharacterSet characterSet = CharacterSet::kUtf8;
  // Standard input and output are terminals, so a key can be waited for on `inputDescriptor`.
  bool keyWait = false;
  int inputDescriptor = 0;
};

// Until the first clearScreen the terminal's cursor place is unknown and the
// output is a stream of text and "\r\n". From the clear on, model places are
// terminal places: cells are placed with CUP where the terminal cursor is not
// already there, scrolls of rows 1 to 24 use a scroll region, and a write that
// leaves a cell as it was is skipped.
class TerminalOutput : public ConsoleOutput {
 public:
  TerminalOutput(std::unique_ptr<ByteSink> sink, TerminalSettings settings);

  void cellWritten(const Screen& screen, int row, int column, Cell before,
                   bool screenOnly) override;
  void newRow(const Screen& screen, bool lineEnd, bool scrolled, bool screenOnly) override;
  void cursorMoved(const Screen& screen, int row, int column, bool screenOnly) override;
  void cleared(const Screen& screen) override;
  void bell() override;
  void flush(const Screen& screen) override;
  void finish(const Screen& screen) override;
  bool canWaitForKey() const override { return settings_.keyWait; }
  // A terminal shows all of it.
  bool showsScreenOnly() const override { return true; }
  bool showsAnything() const override { return true; }
  void waitForKey() override;
  bool showsUtf8() const override { return settings_.characterSet == CharacterSet::kUtf8; }
  int error() const override { return sink_->error(); }

 private:
  void writeBuffer();
  void placeCursor(int row, int column);
  void useColour(int colour);

  std::unique_ptr<ByteSink> sink_;
  TerminalSettings settings_;
  std::string buffer_;
  bool anchored_ = false;
  // The terminal cursor's place while anchored; row 0 when unknown.
  int row_ = 0;
  int column_ = 0;
  // Before the clear: the model row that the terminal's cursor stands in.
  int streamRow_ = 1;
  // The colour the terminal writes in; its own default counts as 7.
  int colour_ = 7;
};

// The escape sequence that selects `colour` (0 to 31) on a terminal whose
// current colour is `current`; empty when nothing changes.
std::string colourSequence(int current, int colour);

}  // namespace tavlorn

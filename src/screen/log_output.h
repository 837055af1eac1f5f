// Rendering the console as a plain log, for a standard output that is no
// terminal (a file, a pipe, a cron mail).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/byte_sink.h"
#include "screen/console.h"

namespace tavlorn {

// The printed text in the order of printing, with "\n" for each line end of
// the program; no colours, no escape sequences, no bell. Wraps and cursor
// moves write nothing, except that a move back into the row of the line
// being built cuts that line there, as overwriting it on a screen would.
// Screen-only output is left out. Lines are written whole.
class LogOutput : public ConsoleOutput {
 public:
  // `keyInput`: the terminal to wait for a key on (a terminal that takes no
  // escape sequences), or -1 when no key can be waited for.
  LogOutput(std::unique_ptr<ByteSink> sink, bool utf8, int keyInput = -1);

  void cellWritten(const Screen& screen, int row, int column, Cell before,
                   bool screenOnly) override;
  void newRow(const Screen& screen, bool lineEnd, bool scrolled, bool screenOnly) override;
  void cursorMoved(const Screen& screen, int row, int column, bool screenOnly) override;
  void cleared(const Screen& screen) override;
  void bell() override {}
  void flush(const Screen& screen) override;
  void finish(const Screen& screen) override;
  bool canWaitForKey() const override { return keyInput_ >= 0; }
  bool showsScreenOnly() const override { return false; }
  void waitForKey() override;

 private:
  void endLine();
  void writeUnfinished();

  std::unique_ptr<ByteSink> sink_;
  bool utf8_;
  int keyInput_;
  // The bytes of the line being built, as printed; the first `written_` of
  // them have been written out by a flush already.
  std::string line_;
  std::size_t written_ = 0;
  // The row the line is being built in, and the index in `line_` that column
  // 1 of that row stands for (negative when the line began right of column 1).
  int row_ = 1;
  std::ptrdiff_t rowStart_ = 0;
};

}  // namespace tavlorn

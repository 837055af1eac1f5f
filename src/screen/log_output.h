// Rendering the console as a plain log, for a standard output that is no
// terminal (a file, a pipe, a cron mail).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/byte_sink.h"
#include "platform/terminal.h"
#include "screen/console.h"
#include "screen/glyphs.h"

namespace tavlorn {

// The printed text in the order of printing, with "\n" for each line end of
// the program; no colours, no escape sequences, no bell. Wraps and cursor
// moves write nothing, except that a move back into the row of the line
// being built cuts that line there, as overwriting it on a screen would.
// Screen-only output is left out. Lines are written whole. Bytes 128 to 255
// are written as UTF-8 unless the locale's character set is a DOS code page,
// so that a log made in the C locale (cron) is still text.
class LogOutput : public ConsoleOutput {
 public:
  // `written`: the character set the log is written in (see logCharacterSet).
  // `keyInput`: the terminal to wait for a key on (a terminal that takes no
  // escape sequences), or -1 when no key can be waited for.
  LogOutput(std::unique_ptr<ByteSink> sink, CharacterSet written, int keyInput = -1);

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
  bool showsAnything() const override { return true; }
  void waitForKey() override;
  bool showsUtf8() const override { return written_ == CharacterSet::kUtf8; }
  int error() const override { return sink_->error(); }

 private:
  void endLine();
  void writeUnfinished();
  void appendShown(std::string& out) const;

  std::unique_ptr<ByteSink> sink_;
  CharacterSet written_;
  int keyInput_;
  // The code page of the screen the held cells came from.
  Glyphs glyphs_;
  // The bytes of the line being built, as printed, and the character each
  // shows in place of its byte (0 for none); the first `flushed_` of them
  // have been written out by a flush already.
  std::string line_;
  std::u32string characters_;
  std::size_t flushed_ = 0;
  // The row the line is being built in, and the index in `line_` that column
  // 1 of that row stands for (negative when the line began right of column 1).
  int row_ = 1;
  std::ptrdiff_t rowStart_ = 0;
};

// The character set a log is written in under the locale's `characterSet`:
// the DOS code page itself, else UTF-8.
CharacterSet logCharacterSet(CharacterSet characterSet);

}  // namespace tavlorn

// The lines of standard error (reasons, summaries, warnings about uploads)
// as they go out.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_sink.h"
#include "platform/terminal.h"
#include "screen/console.h"
#include "screen/glyphs.h"

namespace tavlorn {

// Every line by the terminal's byte rule (see errorForm), in the code page
// of the console's `screen` as it is when the line is written. With
// `holdBack` (standard error and the screen share one terminal) the lines
// wait until flush(), after the screen is finished: a line written while the
// screen is drawn would stand in the middle of a progress line and be drawn
// over.
class ErrorLines : public ByteSink {
 public:
  ErrorLines(std::unique_ptr<ByteSink> sink, CharacterSet shown, bool holdBack,
             const Screen& screen);

  void write(std::string_view bytes) override;
  int error() const override { return sink_->error(); }
  void flush() override;

 private:
  std::unique_ptr<ByteSink> sink_;
  CharacterSet shown_;
  bool holdBack_;
  const Screen& screen_;
  std::string held_;
};

// `text` as standard error shows it under `shown`: line ends kept, other
// bytes below 32 and 127 as "?". Where UTF-8 is shown, a UTF-8 character (of
// a name from the file system) stays as it is, but for the C1 controls
// U+0080 to U+009F ("?"). Any other byte from 128 to 159, a C1 control to a
// terminal that takes 8-bit ones (0x9B is CSI), is "?" unless a DOS code
// page is shown, where it is a letter; bytes 160 to 255 are shown as the
// console shows them (see Glyphs::displayForm).
std::string errorForm(std::string_view text, CharacterSet shown, const Glyphs& glyphs);

// The program's standard error, held back while standard output is the
// same terminal, in the code page of the console's `screen`.
std::unique_ptr<ErrorLines> makeStandardErrorLines(const TerminalFacts& facts,
                                                   const Screen& screen);

}  // namespace tavlorn

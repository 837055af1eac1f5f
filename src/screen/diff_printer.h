// Printing a diff: raw bytes where it goes to a file or a pipe (so that the
// patch applies), coloured as git colours it where a person reads it.
#pragma once

#include <string>
#include <string_view>

#include "diff/unified_diff.h"
#include "platform/byte_sink.h"
#include "platform/terminal.h"

namespace tavlorn {

struct DiffStyle {
  bool terminal = false;  // false: the bytes exactly as they are
  bool colour = false;    // on a terminal: removed red, added green, hunks cyan, headers bold
  CharacterSet shown = CharacterSet::kUtf8;  // on a terminal: how bytes 128 to 255 show
};

// The style for standard output as the terminal facts describe it.
DiffStyle diffStyleFor(const TerminalFacts& facts);

class DiffPrinter {
 public:
  DiffPrinter(ByteSink& sink, DiffStyle style) : sink_(sink), style_(style) {}
  ~DiffPrinter() { flush(); }

  // One line of the diff, with its final "\n" where it has one.
  void print(DiffLineKind kind, std::string_view line);
  // The same in its parts, which go to a file or a pipe without being put
  // together first.
  void print(const DiffLine& line);
  void flush();

 private:
  ByteSink& sink_;
  DiffStyle style_;
  std::string buffer_;
  std::string joined_;  // a line in parts, put together for a terminal
};

}  // namespace tavlorn

// Printing a diff: raw bytes where it goes to a file or a pipe (so that the
// patch applies), coloured as git colours it where a person reads it.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "diff/unified_diff.h"
#include "platform/byte_sink.h"
#include "platform/terminal.h"
#include "screen/glyphs.h"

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
  // On a terminal the catalogues' bytes show in the code page of `glyphs`.
  DiffPrinter(ByteSink& sink, DiffStyle style, const Glyphs& glyphs)
      : sink_(sink), style_(style), glyphs_(glyphs) {}
  ~DiffPrinter() { flush(); }

  // One line of the diff, with its final "\n" where it has one.
  void print(DiffLineKind kind, std::string_view line);
  // The same in its parts, which go to a file or a pipe without being put
  // together first. Inline, as it runs once for every line of a diff.
  void print(const DiffLine& line) {
    if (style_.terminal) return printJoined(line);
    const std::size_t size = line.head.size() + line.body.size() + line.tail.size();
    if (!raw_ || rawUsed_ + size > kBufferSize) return putRawAfterFlush(line);
    char* at = putShort(raw_.get() + rawUsed_, line.head);
    if (!line.body.empty()) std::memcpy(at, line.body.data(), line.body.size());
    putShort(at + line.body.size(), line.tail);
    rawUsed_ += size;
  }
  void flush();

 private:
  // What is held before it goes to the sink. The bytes as they are go into
  // a buffer of this fixed size: a diff of a large catalogue is some fifty
  // thousand lines in three parts each, so each part is a plain copy, not a
  // string's append.
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // A line's head ("+", "-", " ") and tail ("" or a line end) are a byte or
  // two: stored as such rather than by a call.
  static char* putShort(char* at, std::string_view bytes) {
    if (bytes.size() > 2) {
      std::memcpy(at, bytes.data(), bytes.size());
    } else if (!bytes.empty()) {
      at[0] = bytes[0];
      if (bytes.size() == 2) at[1] = bytes[1];
    }
    return at + bytes.size();
  }
  // The line where the buffer is not there yet or has no room for it.
  void putRawAfterFlush(const DiffLine& line);
  void printJoined(const DiffLine& line);

  ByteSink& sink_;
  DiffStyle style_;
  Glyphs glyphs_;
  std::string buffer_;           // what a terminal is shown
  std::string joined_;           // a line in parts, put together for a terminal
  std::unique_ptr<char[]> raw_;  // for a file or a pipe, from the first line on
  std::size_t rawUsed_ = 0;
};

}  // namespace tavlorn

#include "screen/diff_printer.h"

#include <cstring>

namespace tavlorn {

namespace {

const char* colourOf(DiffLineKind kind) {
  switch (kind) {
    case DiffLineKind::kFileHeader: return "\x1b[1m";
    case DiffLineKind::kHunkHeader: return "\x1b[36m";
    case DiffLineKind::kRemoved: return "\x1b[31m";
    case DiffLineKind::kAdded: return "\x1b[32m";
    case DiffLineKind::kContext:
    case DiffLineKind::kNoNewline: return nullptr;
  }
  return nullptr;
}

}  // namespace

DiffStyle diffStyleFor(const TerminalFacts& facts) {
  DiffStyle style;
  style.terminal = facts.outputIsTerminal;
  style.colour = facts.sequences && !facts.noColour;
  style.shown = facts.characterSet;
  return style;
}

void DiffPrinter::putRawAfterFlush(const DiffLine& line) {
  flush();
  if (!raw_) raw_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  if (line.head.size() + line.body.size() + line.tail.size() > kBufferSize) {
    sink_.write(line.head);
    sink_.write(line.body);
    sink_.write(line.tail);
    return;
  }
  print(line);
}

void DiffPrinter::print(DiffLineKind kind, std::string_view line) {
  if (!style_.terminal) return print(DiffLine{kind, line, {}, {}});
  // The line end is the terminal's; a catalogue's CR before it is part of
  // the line end too, and every other byte shows as the screen shows it.
  std::string_view text = line;
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.ends_with('\r')) text.remove_suffix(1);
  const char* colour = style_.colour ? colourOf(kind) : nullptr;
  if (colour) buffer_.append(colour);
  glyphs_.appendDisplayForm(buffer_, text, style_.shown);
  if (colour) buffer_.append("\x1b[m");
  buffer_.append("\n");
  if (buffer_.size() >= kBufferSize) flush();
}

void DiffPrinter::printJoined(const DiffLine& line) {
  joined_.assign(line.head).append(line.body).append(line.tail);
  print(line.kind, joined_);
}

void DiffPrinter::flush() {
  if (rawUsed_ != 0) {
    sink_.write(std::string_view(raw_.get(), rawUsed_));
    rawUsed_ = 0;
  }
  if (buffer_.empty()) return;
  sink_.write(buffer_);
  buffer_.clear();
}

}  // namespace tavlorn

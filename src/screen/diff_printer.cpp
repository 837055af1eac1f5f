#include "screen/diff_printer.h"

#include "screen/glyphs.h"

namespace tavlorn {

namespace {

constexpr std::size_t kFlushAt = 64 * 1024;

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

void DiffPrinter::print(DiffLineKind kind, std::string_view line) {
  if (!style_.terminal) {
    buffer_.append(line);
  } else {
    // The line end is the terminal's; a catalogue's CR before it is part of
    // the line end too, and every other byte shows as the screen shows it.
    std::string_view text = line;
    if (text.ends_with('\n')) text.remove_suffix(1);
    if (text.ends_with('\r')) text.remove_suffix(1);
    const char* colour = style_.colour ? colourOf(kind) : nullptr;
    if (colour) buffer_.append(colour);
    appendDisplayForm(buffer_, text, style_.shown);
    if (colour) buffer_.append("\x1b[m");
    buffer_.append("\n");
  }
  if (buffer_.size() >= kFlushAt) flush();
}

void DiffPrinter::print(const DiffLine& line) {
  if (style_.terminal) {
    joined_.assign(line.head).append(line.body).append(line.tail);
    print(line.kind, joined_);
    return;
  }
  buffer_.append(line.head).append(line.body).append(line.tail);
  if (buffer_.size() >= kFlushAt) flush();
}

void DiffPrinter::flush() {
  if (buffer_.empty()) return;
  sink_.write(buffer_);
  buffer_.clear();
}

}  // namespace tavlorn

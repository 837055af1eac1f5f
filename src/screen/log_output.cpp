#include "screen/log_output.h"

#include <algorithm>

#include "platform/terminal.h"

namespace tavlorn {

CharacterSet logCharacterSet(CharacterSet characterSet) {
  return characterSet == CharacterSet::kDosCodePage ? CharacterSet::kDosCodePage
                                                    : CharacterSet::kUtf8;
}

LogOutput::LogOutput(std::unique_ptr<ByteSink> sink, CharacterSet written, int keyInput)
    : sink_(std::move(sink)), written_(written), keyInput_(keyInput) {}

void LogOutput::cellWritten(const Screen& screen, int row, int column, Cell, bool screenOnly) {
  if (screenOnly) return;
  const auto at = static_cast<std::ptrdiff_t>(line_.size());
  if (row != row_ || rowStart_ + column - 1 != at) {
    row_ = row;
    rowStart_ = at - (column - 1);
  }
  const Cell& cell = screen.cell(row, column);
  if (!glyphs_.sameAs(screen.glyphs())) glyphs_ = screen.glyphs();
  line_.push_back(static_cast<char>(cell.byte));
  characters_.push_back(cell.character);
}

void LogOutput::newRow(const Screen& screen, bool lineEnd, bool, bool screenOnly) {
  if (screenOnly) return;
  if (lineEnd) endLine();
  // A wrap goes on with the same log line, in the next row.
  row_ = screen.cursorRow();
  rowStart_ = static_cast<std::ptrdiff_t>(line_.size());
}

void LogOutput::cursorMoved(const Screen&, int row, int column, bool screenOnly) {
  if (screenOnly) return;
  if (row != row_) {
    // Text printed in another row is another line.
    if (!line_.empty()) endLine();
    row_ = row;
    rowStart_ = -(column - 1);
    return;
  }
  const std::ptrdiff_t cut = rowStart_ + column - 1;
  if (cut >= 0 && cut < static_cast<std::ptrdiff_t>(line_.size())) {
    const std::size_t kept = std::max(static_cast<std::size_t>(cut), flushed_);
    line_.resize(kept);
    characters_.resize(kept);
  }
}

void LogOutput::cleared(const Screen&) {
  if (!line_.empty()) endLine();
  row_ = 1;
  rowStart_ = 0;
}

void LogOutput::appendShown(std::string& out) const {
  for (std::size_t i = flushed_; i < line_.size(); ++i) {
    if (characters_[i] != 0 && showsUtf8()) {
      appendUtf8(out, characters_[i]);
    } else {
      out.append(glyphs_.displayForm(static_cast<std::uint8_t>(line_[i]), written_));
    }
  }
}

void LogOutput::endLine() {
  std::string out;
  appendShown(out);
  out.push_back('\n');
  sink_->write(out);
  line_.clear();
  characters_.clear();
  flushed_ = 0;
}

void LogOutput::writeUnfinished() {
  if (flushed_ == line_.size()) return;
  std::string out;
  appendShown(out);
  sink_->write(out);
  flushed_ = line_.size();
}

void LogOutput::flush(const Screen&) {
  writeUnfinished();
}

void LogOutput::finish(const Screen&) {
  writeUnfinished();
}

void LogOutput::waitForKey() {
  if (keyInput_ < 0) return;
  writeUnfinished();
  waitForOneKey(keyInput_);
}

}  // namespace tavlorn

#include "screen/log_output.h"

#include <algorithm>

#include "platform/terminal.h"
#include "screen/glyphs.h"

namespace tavlorn {

LogOutput::LogOutput(std::unique_ptr<ByteSink> sink, bool utf8, int keyInput)
    : sink_(std::move(sink)), utf8_(utf8), keyInput_(keyInput) {}

void LogOutput::cellWritten(const Screen& screen, int row, int column, Cell, bool screenOnly) {
  if (screenOnly) return;
  const auto at = static_cast<std::ptrdiff_t>(line_.size());
  if (row != row_ || rowStart_ + column - 1 != at) {
    row_ = row;
    rowStart_ = at - (column - 1);
  }
  line_.push_back(static_cast<char>(screen.cell(row, column).byte));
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
    line_.resize(std::max(static_cast<std::size_t>(cut), written_));
  }
}

void LogOutput::cleared(const Screen&) {
  if (!line_.empty()) endLine();
  row_ = 1;
  rowStart_ = 0;
}

void LogOutput::endLine() {
  std::string out;
  appendDisplayForm(out, std::string_view(line_).substr(written_), utf8_);
  out.push_back('\n');
  sink_->write(out);
  line_.clear();
  written_ = 0;
}

void LogOutput::writeUnfinished() {
  if (written_ == line_.size()) return;
  std::string out;
  appendDisplayForm(out, std::string_view(line_).substr(written_), utf8_);
  sink_->write(out);
  written_ = line_.size();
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

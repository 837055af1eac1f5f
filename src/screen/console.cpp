#include "screen/console.h"

#include "basic/failure.h"

namespace tavlorn {

Screen::Screen() {
  for (auto& row : cells_) row.fill(Cell{});
}

std::string Screen::rowText(int row) const {
  std::string text;
  text.reserve(kScreenColumns);
  for (const Cell& cell : cells_[row - 1]) text.push_back(static_cast<char>(cell.byte));
  return text;
}

std::array<std::uint8_t, kScreenColumns> Screen::rowColours(int row) const {
  std::array<std::uint8_t, kScreenColumns> colours{};
  for (int column = 0; column < kScreenColumns; ++column) {
    colours[column] = cells_[row - 1][column].colour;
  }
  return colours;
}

Console::Console(std::unique_ptr<ConsoleOutput> output) : output_(std::move(output)) {}

Console::~Console() {
  try {
    finish();
  } catch (...) {
    // The end of the program has nowhere left to report to.
  }
}

void Console::newRow(bool lineEnd) {
  ++changes_;
  Screen& s = screen_;
  s.pastEnd_ = false;
  s.column_ = 1;
  bool scrolled = false;
  if (s.row_ < kWindowRows) {
    ++s.row_;
  } else if (s.row_ == kWindowRows) {
    for (int row = 0; row < kWindowRows - 1; ++row) s.cells_[row] = s.cells_[row + 1];
    s.cells_[kWindowRows - 1].fill(Cell{' ', static_cast<std::uint8_t>(s.colour_)});
    scrolled = true;
  }
  // Row 25 never scrolls: a new row there starts over in column 1.
  if (output_) output_->newRow(s, lineEnd, scrolled, screenOnly_);
}

void Console::writeByte(std::uint8_t byte, char32_t character) {
  ++changes_;
  Screen& s = screen_;
  if (s.pastEnd_) newRow(false);
  Cell& cell = s.cells_[s.row_ - 1][s.column_ - 1];
  const Cell before = cell;
  cell = Cell{byte, static_cast<std::uint8_t>(s.colour_), character};
  const int row = s.row_, column = s.column_;
  if (s.column_ == kScreenColumns) {
    s.pastEnd_ = true;
  } else {
    ++s.column_;
  }
  if (output_) output_->cellWritten(s, row, column, before, screenOnly_);
}

void Console::printText(std::string_view text) {
  printCells(text, nullptr);
}

void Console::printFileSystemText(std::string_view text) {
  std::string bytes;
  std::u32string characters;
  if (showsUtf8() && screen_.glyphs_.decodeFileSystemText(text, bytes, characters)) {
    printCells(bytes, characters.data());
  } else {
    printCells(text, nullptr);
  }
}

void Console::printCells(std::string_view text, const char32_t* characters) {
  if (text.empty()) return;
  Screen& s = screen_;
  if (s.pastEnd_) newRow(false);
  const int left = kScreenColumns - s.column_ + 1;  // the cursor's cell and those after it
  if (s.column_ != 1 && text.size() > static_cast<std::size_t>(left)) newRow(false);
  // Most texts fit on the row: write them without the per-byte checks.
  if (!s.pastEnd_ && text.size() <= static_cast<std::size_t>(kScreenColumns - s.column_)) {
    ++changes_;
    const auto colour = static_cast<std::uint8_t>(s.colour_);
    auto& row = s.cells_[s.row_ - 1];
    for (std::size_t i = 0; i < text.size(); ++i) {
      Cell& cell = row[s.column_ - 1];
      const Cell before = cell;
      cell = Cell{static_cast<std::uint8_t>(text[i]), colour, characters ? characters[i] : 0};
      if (output_) output_->cellWritten(s, s.row_, s.column_, before, screenOnly_);
      ++s.column_;
    }
    return;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    writeByte(static_cast<std::uint8_t>(text[i]), characters ? characters[i] : 0);
  }
}

void Console::printLineEnd() {
  newRow(true);
}

void Console::clearScreen() {
  ++changes_;
  Screen& s = screen_;
  for (auto& row : s.cells_) row.fill(Cell{' ', static_cast<std::uint8_t>(s.colour_)});
  s.row_ = 1;
  s.column_ = 1;
  s.pastEnd_ = false;
  if (output_) output_->cleared(s);
}

void Console::setColour(int colour) {
  if (colour < 0 || colour > 31) throw Failure(ErrorCode::kIllegalFunctionCall);
  if (colour != screen_.colour_) ++changes_;
  screen_.colour_ = colour;
}

void Console::moveCursor(int row, int column) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) {
    throw Failure(ErrorCode::kIllegalFunctionCall);
  }
  ++changes_;
  screen_.row_ = row;
  screen_.column_ = column;
  screen_.pastEnd_ = false;
  if (output_) output_->cursorMoved(screen_, row, column, screenOnly_);
}

int Screen::cursorRow() const {
  if (!pastEnd_) return row_;
  return row_ < kWindowRows ? row_ + 1 : row_;
}

int Screen::cursorColumn() const {
  return pastEnd_ ? 1 : column_;
}

int Console::cursorRow() const {
  return screen_.cursorRow();
}

int Console::cursorColumn() const {
  return screen_.cursorColumn();
}

void Console::beep() {
  ++screen_.bells_;
  if (output_) output_->bell();
}

void Console::flush() {
  if (output_) output_->flush(screen_);
}

void Console::finish() {
  if (finished_) return;
  finished_ = true;
  if (output_) output_->finish(screen_);
}

bool Console::canWaitForKey() const {
  return output_ && output_->canWaitForKey();
}

void Console::waitForKey() {
  if (output_) {
    output_->flush(screen_);
    output_->waitForKey();
  }
}

}  // namespace tavlorn

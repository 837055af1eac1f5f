// A small VT/ECMA-48 terminal for tests: reads what the terminal output
// writes and keeps the 25 x 80 screen it would show.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tavlorn::testing {

class VtScreen {
 public:
  VtScreen();

  // Reads `bytes` as a terminal would. Sequences it does not know, and text
  // written while the cursor waits to wrap past column 80, are recorded in error().
  void feed(std::string_view bytes);

  // The character shown in a cell (its UTF-8 or single-byte form).
  const std::string& glyph(int row, int column) const { return cells_[row - 1][column - 1].glyph; }
  // The PC colour (0 to 31) the cell was written in.
  int colour(int row, int column) const { return cells_[row - 1][column - 1].colour; }
  int row() const { return row_; }
  int column() const { return column_; }
  const std::string& error() const { return error_; }

 private:
  struct Cell {
    std::string glyph = " ";
    int colour = 7;
  };
  void sequence(char final, std::string_view parameters);
  void lineFeed();
  void put(std::string glyph);

  std::array<std::array<Cell, 80>, 25> cells_;
  int row_ = 1;
  int column_ = 1;
  bool wrapPending_ = false;
  int top_ = 1;
  int bottom_ = 25;
  int colour_ = 7;
  std::string error_;
};

}  // namespace tavlorn::testing

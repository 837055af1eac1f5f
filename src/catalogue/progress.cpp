#include "catalogue/progress.h"

#include "primitives/number.h"

namespace tavlorn {

void startProgress(State& state) {
  state.progress = {state.console.cursorRow(), state.console.cursorColumn(), -1, {}, 0};
}

namespace {

// Whether the cells from `column` on already show `text` in the current colour.
bool cellsShow(const Console& console, int row, int column, std::string_view text) {
  if (column + static_cast<int>(text.size()) > kScreenColumns) return false;
  const Screen& screen = console.screen();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Cell& cell = screen.cell(row, column + static_cast<int>(i));
    if (cell.byte != static_cast<unsigned char>(text[i]) || cell.colour != screen.colour()) {
      return false;
    }
  }
  return true;
}

}  // namespace

void printUnlessShown(Console& console, std::string_view text) {
  const int row = console.cursorRow();
  const int column = console.cursorColumn();
  if (cellsShow(console, row, column, text)) {
    // The same cells and the same cursor place as printing would leave.
    console.moveCursor(row, column + static_cast<int>(text.size()));
  } else {
    console.printText(text);
  }
}

void showProgress(State& state, std::int64_t done, std::int64_t total) {
  // Leaving it out where nothing shows it leaves the cursor where a line end
  // takes it to the same row anyway.
  if (!state.console.showsScreenOnly()) return;
  ProgressPlace& place = state.progress;
  const std::int64_t value = wholePercent(done, total);
  if (value != place.shown) {
    place.shown = value;
    place.text = numberText(value) + "%";
    place.drawnAt = 0;
  }
  Console& console = state.console;
  // Nothing has happened on the console since this value was drawn.
  if (console.changeCount() == place.drawnAt) return;
  ScreenOnlyScope screenOnly(console);
  console.moveCursor(place.row, place.column);
  printUnlessShown(console, place.text);
  place.drawnAt = console.changeCount();
}

}  // namespace tavlorn

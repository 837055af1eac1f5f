#include "catalogue/progress.h"

#include "primitives/number.h"

namespace tavlorn {

void startProgress(State& state) {
  state.progress = {state.console.cursorRow(), state.console.cursorColumn()};
}

void showProgress(State& state, std::int64_t done, std::int64_t total) {
  ScreenOnlyScope screenOnly(state.console);
  state.console.moveCursor(state.progress.row, state.progress.column);
  state.console.printText(numberText(wholePercent(done, total)));
  state.console.printText("%");
}

}  // namespace tavlorn

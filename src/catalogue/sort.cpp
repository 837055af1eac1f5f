#include "catalogue/sort.h"

#include <algorithm>

namespace tavlorn {

void sortEntries(State& state) {
  state.console.setColour(15);
  state.console.printText("Sorting...");
  // The names held are distinct, so every correct sort gives the same order.
  std::sort(state.table.entries.begin(), state.table.entries.end(),
            [](const Entry& a, const Entry& b) { return compareText(a.name, b.name) < 0; });
  state.console.printLineEnd();
}

}  // namespace tavlorn

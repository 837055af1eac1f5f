// Reading rows of the screen model in tests.
#pragma once

#include <string>

#include "screen/console.h"

namespace tavlorn::testing {

// The bytes of a row without its trailing blanks.
inline std::string shownRow(const Screen& screen, int row) {
  std::string text = screen.rowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace tavlorn::testing

// How catalogue lines are told apart and taken apart.
#pragma once

#include <string_view>

#include "dos/text.h"

namespace tavlorn {

// After trimRight: an entry line begins with something other than a blank;
// everything else (empty, blanks only, a leading blank) continues a description.
inline bool isEntryLine(std::string_view trimmedRight) {
  return !trimmedRight.empty() && trimmedRight.front() != ' ';
}

// The first 13 characters, blanks at both ends removed.
inline std::string_view entryName(std::string_view line) {
  return trimBoth(sliceText(line, 1, 13));
}

// What follows column 13, blanks at both ends removed.
inline std::string_view entryDescription(std::string_view line) {
  return trimBoth(sliceRest(line, 14));
}

}  // namespace tavlorn

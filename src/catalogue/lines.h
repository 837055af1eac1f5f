// How catalogue lines are told apart and taken apart.
#pragma once

#include <string_view>

#include "basic/text.h"

namespace tavlorn {

// After trimRight: an entry line begins with something other than a blank;
// everything else (empty, blanks only, a leading blank) continues a description.
inline bool isEntryLine(std::string_view trimmedRight) {
  return !trimmedRight.empty() && trimmedRight.front() != ' ';
}
// The same of a line as it was read: trimming the right end changes neither
// its first byte nor, unless that byte is a blank, whether it has one.
inline bool startsEntry(std::string_view line) {
  return isEntryLine(line);
}

// The bytes of an entry line up to its first blank: a name is never cut, and
// a name followed by one or two blanks and its description (a common layout)
// is not glued to the description.
inline std::string_view entryName(std::string_view line) {
  return line.substr(0, line.find(' '));
}

// What follows the name, blanks at both ends removed.
inline std::string_view entryDescription(std::string_view line) {
  return trimBoth(line.substr(entryName(line).size()));
}

}  // namespace tavlorn

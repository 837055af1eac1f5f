// How catalogue lines are told apart and taken apart.
#pragma once

#include <string_view>

#include "basic/text.h"
#include "files/names.h"

namespace tavlorn {

// What a catalogue line is. Every rule that asks whether a line is an entry
// line (the reader, the duplicate test, the gatherer's stop, the header
// block, the views) asks lineKind, and nothing else.
enum class LineKind {
  // Begins with a byte a name may begin with: the name up to the first
  // blank, then the first line of its description.
  kEntry,
  // Empty, blanks only, or begins with a blank: a further line of the entry
  // before it (before the first entry, a header line).
  kContinuation,
  // Begins with a byte no name may hold: a line of an ANSI menu (ESC), a
  // dialect's further line (a tab, "+", "|", ">"), a heading ("[Games]",
  // "*** New ***", "====="). It can be no file's name, so it is kept as a
  // continuation line is: never counted, looked up or compared as a name.
  kMarked,
};

// Whether no name may begin with `c`: the bytes a file name may not hold,
// and the wildcards, but not the double quote, since real catalogues quote
// long names ("".github" Templates ...") and such a line names its file.
inline bool beginsNoName(unsigned char c) {
  return c == '*' || c == '?' || (c != '"' && isRefused(c));
}

// The kind of `line`, as read or with its trailing blanks removed: trimming
// the right end changes neither its first byte nor, unless that byte is a
// blank, whether it has one.
inline LineKind lineKind(std::string_view line) {
  if (line.empty() || line.front() == ' ') return LineKind::kContinuation;
  if (beginsNoName(static_cast<unsigned char>(line.front()))) return LineKind::kMarked;
  return LineKind::kEntry;
}

inline bool isEntryLine(std::string_view line) {
  return lineKind(line) == LineKind::kEntry;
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

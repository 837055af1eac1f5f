// What must hold for every description the fuzzers get back, whatever the
// bytes it came from.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "archive/description.h"

namespace tavlorn::fuzzing {

inline void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "INVARIANT BROKEN: %s\n", what);
  std::abort();
}

// The lines with text of `lines`.
inline std::size_t linesWithText(const std::vector<std::string>& lines) {
  std::size_t count = 0;
  for (const std::string& line : lines) count += line.empty() ? 0 : 1;
  return count;
}

// Clean lines: none empty at either end, no control byte, no trailing blank,
// and no more bytes than `most` together; cleaning them again changes
// nothing; bounded, they keep the limit's lines with text and say how many
// more there were.
inline void checkLines(const std::vector<std::string>& lines, std::size_t most) {
  Description bounded = Description::found(lines);
  const LeftOut left = boundDescription(bounded);
  const std::vector<std::string>& capped = bounded.lines;
  const std::size_t kept = linesWithText(capped);
  check(kept <= kMaxDescriptionLines && kept + left.total() == linesWithText(lines) &&
            (left.pastCap == 0 || kept == kMaxDescriptionLines),
        "the bounds kept or left out other lines than those past them");
  for (const std::string& line : capped) {
    check(line.size() <= kMaxDescriptionLineBytes, "a line longer than the longest taken");
  }
  check(capped.empty() || !capped.back().empty(), "a capped description ends in an empty line");
  check(lines.empty() || (!lines.front().empty() && !lines.back().empty()),
        "an empty first or last line");
  std::size_t total = 0;
  for (const std::string& line : lines) {
    total += line.size();
    for (char c : line) {
      const unsigned char byte = static_cast<unsigned char>(c);
      check(byte == '\t' || (byte >= 32 && byte != 127), "a control byte in a line");
    }
    check(line.empty() || (line.back() != ' ' && line.back() != '\t'), "a trailing blank");
  }
  check(total <= most, "more bytes than were read");
  // Clean lines joined by line ends are clean already.
  std::string joined;
  for (const std::string& line : lines) joined += line + "\r\n";
  check(descriptionLines(joined) == lines, "cleaning clean lines changed them");
}

// One printable line, or nothing.
inline void checkMessage(const std::string& message, const char* what) {
  for (char c : message) {
    const unsigned char byte = static_cast<unsigned char>(c);
    check(byte >= 32 && byte < 127, what);
  }
}

}  // namespace tavlorn::fuzzing

// Operations on texts: byte strings of 0 to 32767 bytes with 1-based positions.
// Bytes are never decoded; comparisons treat them as unsigned.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "basic/source_location.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavlorn {

using Text = std::string;

constexpr std::int64_t kMaxTextLength = 32767;

// Trims remove the blank (byte 32) only. They return views into their argument.
inline std::string_view trimLeft(std::string_view text) {
  std::size_t first = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time while there are sixteen: a continuation line
  // starts with a dozen blanks, and is longer.
  const __m128i blank = _mm_set1_epi8(' ');
  for (; first + 16 <= text.size(); first += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + first));
    const auto others =
        static_cast<std::uint32_t>(~_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blank))) & 0xFFFFu;
    if (others != 0) return text.substr(first + static_cast<std::size_t>(std::countr_zero(others)));
  }
#endif
  // Eight bytes at a time while there are eight. The first byte that is no
  // blank ends the count.
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
  for (std::uint64_t eight = 0; first + 8 <= text.size(); first += 8) {
    std::memcpy(&eight, text.data() + first, 8);
    if (eight != kEightBlanks) {
      const std::uint64_t others = eight ^ kEightBlanks;
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(others)
                                                                 : std::countl_zero(others);
      return text.substr(first + static_cast<std::size_t>(bit / 8));
    }
  }
  while (first < text.size() && text[first] == ' ') ++first;
  return text.substr(first);
}
inline std::string_view trimRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}
inline std::string_view trimBoth(std::string_view text) {
  return trimLeft(trimRight(text));
}
// Blanks and tabs, at both ends: for the text files of other programs.
inline std::string_view trimBlanksAndTabs(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Fails with "Illegal function call": an argument out of its range. The
// failure's place is the caller's.
[[noreturn]] void failIllegalCall(SourceLocation caller = SourceLocation::current());

// 1-based position of `pattern` in `text` at or after `start`, 0 when absent.
// A start below 1 fails with "Illegal function call". Inline, as the next:
// the first-line edits call them several times per entry.
inline std::int64_t findText(std::int64_t start, std::string_view text, std::string_view pattern) {
  if (start < 1) failIllegalCall();
  const auto length = static_cast<std::int64_t>(text.size());
  if (text.empty()) return 0;
  if (pattern.empty()) return start <= length ? start : 0;
  if (start > length) return 0;
  const std::size_t found = text.find(pattern, static_cast<std::size_t>(start - 1));
  return found == std::string_view::npos ? 0 : static_cast<std::int64_t>(found) + 1;
}
inline std::int64_t findText(std::string_view text, std::string_view pattern) {
  return findText(1, text, pattern);
}

// At most `count` bytes from position `start` on; a view into `text`.
inline std::string_view sliceText(std::string_view text, std::int64_t start, std::int64_t count) {
  if (count < 0 || start < 1) failIllegalCall();
  if (count == 0 || start > static_cast<std::int64_t>(text.size())) return {};
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}
// The bytes from position `start` to the end.
inline std::string_view sliceRest(std::string_view text, std::int64_t start) {
  return sliceText(text, start, kMaxTextLength);
}

// Negative, zero or positive, comparing unsigned bytes; a prefix sorts first.
int compareText(std::string_view a, std::string_view b);

Text blanks(std::int64_t count);

// Joins texts; a result longer than 32767 bytes fails with "Illegal function call".
Text joinText(std::string_view a, std::string_view b);
Text joinText(std::string_view a, std::string_view b, std::string_view c);

// The pieces of `text` between any of the bytes of `separators`, empty ones left out.
std::vector<std::string> splitAt(std::string_view text, std::string_view separators);

// Letters a to z turned into A to Z; every other byte unchanged.
Text upperCase(std::string_view text);
// ASCII letters compared without regard to case; other bytes exactly.
bool equalIgnoringCase(std::string_view a, std::string_view b);

}  // namespace tavlorn

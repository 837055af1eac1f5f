// The lines of the small text files that describe uploads (.TIC files,
// DESCRIPT.ION), taken as bytes.
#pragma once

#include <algorithm>
#include <string_view>

namespace tavlorn {

// `bytes` cut to at most `limit` bytes, and then less the line the cut falls
// in: a line cut short could read as another value (a shorter Crc, a
// shorter name).
inline std::string_view wholeLinesWithin(std::string_view bytes, std::size_t limit) {
  if (bytes.size() <= limit) return bytes;
  bytes = bytes.substr(0, limit);
  const std::size_t lastEnd = bytes.find_last_of("\r\n");
  return bytes.substr(0, lastEnd == std::string_view::npos ? 0 : lastEnd + 1);
}

// The line that begins at `at`, without its end (CR LF, LF or CR); `at`
// moves past the end.
inline std::string_view nextLine(std::string_view bytes, std::size_t& at) {
  const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
  const std::string_view line = bytes.substr(at, end - at);
  at = end;
  if (at < bytes.size()) at += bytes.compare(at, 2, "\r\n") == 0 ? 2 : 1;
  return line;
}

}  // namespace tavlorn

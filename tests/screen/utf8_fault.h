// Checking that output is UTF-8 text, for the tests of the log and the terminal.
#pragma once

#include <string>
#include <string_view>

namespace tavlorn::testing {

// Empty when `bytes` is valid UTF-8 (no overlong forms, no surrogates) and
// holds no C1 control (U+0080 to U+009F); else what is wrong and where.
inline std::string utf8Fault(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 1;
    unsigned long c = lead;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, c = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, c = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, c = lead & 0x07u;
    } else if (lead >= 0x80) {
      return "byte " + std::to_string(lead) + " cannot start a character at " + std::to_string(i);
    }
    if (i + length > bytes.size()) return "a cut character at " + std::to_string(i);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return "a broken character at " + std::to_string(i);
      c = (c << 6) | (next & 0x3Fu);
    }
    static constexpr unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      return "an invalid character at " + std::to_string(i);
    }
    if (c >= 0x80 && c <= 0x9F) return "a C1 control at " + std::to_string(i);
    i += length;
  }
  return {};
}

}  // namespace tavlorn::testing

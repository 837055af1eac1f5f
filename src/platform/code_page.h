// The characters of a single-byte code page, as the system's own converter
// decodes them (iconv, MultiByteToWideChar). Outside the system-call seam on
// purpose: the screen shows catalogue bytes through it, and the screen never
// calls the seam.
#pragma once

#include <array>
#include <optional>

namespace tavlorn {

// A byte the code page gives no character.
inline constexpr char32_t kNoCharacter = 0xFFFFFFFF;

struct CodePage {
  int number = 0;
  // The character of each byte, or kNoCharacter.
  std::array<char32_t, 256> characters{};
};

// Code page `number` (437, 850, 852, 866, 1251, ...) as the system decodes
// it, each byte on its own; nothing when the system has no such code page,
// or when it is no single-byte code page whose bytes 32 to 126 are ASCII.
std::optional<CodePage> systemCodePage(int number);

}  // namespace tavlorn

#include <windows.h>

#include "platform/code_page.h"

namespace tavlorn {

std::optional<CodePage> systemCodePage(int number) {
  if (number <= 0) return std::nullopt;
  const auto codePage = static_cast<UINT>(number);
  CPINFO info;
  if (!::IsValidCodePage(codePage) || !::GetCPInfo(codePage, &info) || info.MaxCharSize != 1) {
    return std::nullopt;
  }
  CodePage page;
  page.number = number;
  for (int b = 0; b < 256; ++b) {
    const char byte = static_cast<char>(b);
    wchar_t wide[2];
    const int length = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2);
    page.characters[b] = length == 1 ? static_cast<char32_t>(wide[0]) : kNoCharacter;
    if (b >= 32 && b < 127 && page.characters[b] != static_cast<char32_t>(b)) return std::nullopt;
  }
  return page;
}

}  // namespace tavlorn

// Names as the program holds them (bytes in a code page: that of the
// catalogues, else the system's OEM code page) and as the wide-character
// Win32 API takes them.
#pragma once

#include <string>
#include <string_view>

namespace tavlorn {

// `bytes` in the OEM code page as UTF-16.
std::wstring wideFromOem(std::string_view bytes);

// `wide` in code page `codePage` (CP_OEMCP, 866, ...). `exact`, when given,
// is set to false when a character has no form there and was replaced.
std::string bytesFromWide(unsigned codePage, std::wstring_view wide, bool* exact = nullptr);

// The same in the OEM code page.
std::string oemFromWide(std::wstring_view wide, bool* exact = nullptr);

// `bytes` in code page `codePage` (CP_UTF8, CP_OEMCP, ...) as UTF-16.
std::wstring wideFrom(unsigned codePage, std::string_view bytes);

// The system's words for the Windows error `code` (GetLastError's), in code
// page `codePage` and without the closing full stop.
std::string windowsMessage(unsigned long code, unsigned codePage);

}  // namespace tavlorn

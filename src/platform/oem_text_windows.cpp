#include "platform/oem_text_windows.h"

#include <windows.h>

namespace tavlorn {

std::wstring wideFrom(unsigned codePage, std::string_view bytes) {
  std::wstring wide;
  if (bytes.empty()) return wide;
  const int size = static_cast<int>(bytes.size());
  const int length = ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  if (length <= 0) return wide;
  wide.resize(static_cast<std::size_t>(length));
  ::MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), length);
  return wide;
}

std::wstring wideFromOem(std::string_view bytes) {
  return wideFrom(CP_OEMCP, bytes);
}

std::string bytesFromWide(unsigned codePage, std::wstring_view wide, bool* exact) {
  std::string bytes;
  if (exact != nullptr) *exact = true;
  if (wide.empty()) return bytes;
  const int size = static_cast<int>(wide.size());
  // No best fit: a name must not turn into the name of another file.
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  const int length =
      ::WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return bytes;
  bytes.resize(static_cast<std::size_t>(length));
  BOOL replaced = FALSE;
  ::WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, nullptr,
                        &replaced);
  if (exact != nullptr) *exact = replaced == FALSE;
  return bytes;
}

std::string oemFromWide(std::wstring_view wide, bool* exact) {
  return bytesFromWide(CP_OEMCP, wide, exact);
}

std::string windowsMessage(unsigned long code, unsigned codePage) {
  wchar_t text[512];
  const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                        text, sizeof text / sizeof text[0], nullptr);
  std::wstring message(text, length);
  // Windows ends its messages in ".\r\n"; the reason line ends itself.
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  if (message.empty()) return "Windows error " + std::to_string(code);
  return bytesFromWide(codePage, message);
}

}  // namespace tavlorn

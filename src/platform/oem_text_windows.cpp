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

std::string oemFromWide(std::wstring_view wide, bool* exact) {
  std::string bytes;
  if (exact != nullptr) *exact = true;
  if (wide.empty()) return bytes;
  const int size = static_cast<int>(wide.size());
  // No best fit: a name must not turn into the name of another file.
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  const int length =
      ::WideCharToMultiByte(CP_OEMCP, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return bytes;
  bytes.resize(static_cast<std::size_t>(length));
  BOOL replaced = FALSE;
  ::WideCharToMultiByte(CP_OEMCP, flags, wide.data(), size, bytes.data(), length, nullptr,
                        &replaced);
  if (exact != nullptr) *exact = replaced == FALSE;
  return bytes;
}

}  // namespace tavlorn

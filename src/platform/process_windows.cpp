// The process on Windows.
#include <windows.h>

#include "platform/oem_text_windows.h"
#include "platform/process.h"

namespace tavlorn {

std::string processDirectory() {
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return {};
  std::wstring here(size, L'\0');
  const DWORD length = ::GetCurrentDirectoryW(size, here.data());
  if (length == 0 || length >= size) return {};
  here.resize(length);
  bool exact = true;
  std::string directory = oemFromWide(here, &exact);
  // A directory whose name the OEM code page cannot spell cannot be named
  // again from these bytes.
  if (!exact) return {};
  return directory;
}

long processNumber() {
  return static_cast<long>(::GetCurrentProcessId());
}

// A write to a closed pipe fails with an error here; no signal ends the process.
void ignoreBrokenPipeSignal() {}

void settleTimeZone() {}

}  // namespace tavlorn

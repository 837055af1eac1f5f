// Shared libraries on Windows.
#include <windows.h>

#include "platform/oem_text_windows.h"
#include "platform/shared_library.h"

namespace tavlorn {

// The name libarchive's own Windows builds give its DLL, and the one the zip
// carries beside tavlorn.exe (tools/archive-dll.sh builds it; a MinGW build
// of libarchive would call it libarchive.dll).
const char kLibarchiveName[] = "archive.dll";
const char kLibarchiveSource[] = "archive.dll beside tavlorn.exe";

// The zip carries it beside tavlorn.exe (tools/git2-dll.sh builds it).
const char* const kLibgit2Names[] = {"git2.dll", nullptr};
const char kLibgit2Source[] = "git2.dll beside tavlorn.exe";

void* loadSharedLibrary(const char* name, std::string& failure) {
  // The program's own directory and the system's, never the current
  // directory or PATH: the program runs inside file areas, where anyone who
  // uploads could leave a DLL of the name. The library's own DLLs are looked
  // for in the same two places. (Windows 7 takes these flags once it has
  // update KB2533623.)
  const HMODULE library =
      ::LoadLibraryExW(wideFromOem(name).c_str(), nullptr,
                       LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr)
    failure = std::string(name) + ": " + windowsMessage(::GetLastError(), CP_OEMCP);
  return reinterpret_cast<void*>(library);
}

void* sharedLibrarySymbol(void* library, const char* symbol) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), symbol));
}

std::string libraryPath(const std::string& path) {
  const std::wstring wide = wideFromOem(path);
  if (wide.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                          nullptr, nullptr);
  }
  return utf8;
}

}  // namespace tavlorn

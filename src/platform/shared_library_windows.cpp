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

}  // namespace tavlorn

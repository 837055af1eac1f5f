// Shared libraries on Windows.
#include <windows.h>

#include "platform/shared_library.h"

namespace tavlorn {

void* loadSharedLibrary(const char* name, std::string& failure) {
  HMODULE library = ::LoadLibraryA(name);
  if (library == nullptr) failure = std::string(name) + " cannot be loaded";
  return reinterpret_cast<void*>(library);
}

void* sharedLibrarySymbol(void* library, const char* symbol) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), symbol));
}

}  // namespace tavlorn

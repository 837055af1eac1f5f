// Shared libraries on POSIX systems.
#include <dlfcn.h>

#include "platform/shared_library.h"

namespace tavlorn {

const char kLibarchiveName[] = "libarchive.so.13";
const char kLibarchiveSource[] = "Debian package libarchive13";

void* loadSharedLibrary(const char* name, std::string& failure) {
  void* library = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    failure = why ? why : name;
  }
  return library;
}

void* sharedLibrarySymbol(void* library, const char* symbol) {
  return ::dlsym(library, symbol);
}

}  // namespace tavlorn

// Shared libraries on POSIX systems.
#include <dlfcn.h>

#include "platform/shared_library.h"

namespace tavlorn {

const char kLibarchiveName[] = "libarchive.so.13";
const char kLibarchiveSource[] = "Debian package libarchive13";

// libgit2 gives each release a soname of its own: Debian 11 ships 1.1, 12
// ships 1.5, 13 ships 1.9; Ubuntu 22.04 ships 1.1, 24.04 ships 1.7. The
// functions the history calls are the same in all of them.
const char* const kLibgit2Names[] = {"libgit2.so.1.9", "libgit2.so.1.8", "libgit2.so.1.7",
                                     "libgit2.so.1.6", "libgit2.so.1.5", "libgit2.so.1.4",
                                     "libgit2.so.1.3", "libgit2.so.1.1", nullptr};
const char kLibgit2Source[] = "Debian package libgit2-1.5, or the libgit2 of this release";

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

std::string libraryPath(const std::string& path) {
  return path;
}

}  // namespace tavlorn

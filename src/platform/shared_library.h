// Libraries loaded at run time, only when a feature needs them: linking them
// would load them, and everything they need, at every start.
#pragma once

#include <string>

namespace tavlorn {

// libarchive's shared library as this system names it, and where a user
// gets it from (for the message when it cannot be loaded).
extern const char kLibarchiveName[];
extern const char kLibarchiveSource[];

// libgit2's names on this system, newest release first, ending in a null;
// and where a user gets it from.
extern const char* const kLibgit2Names[];
extern const char kLibgit2Source[];

// Loads the shared library `name` and keeps it until the process ends; null,
// with the system's words in `failure`, when it cannot be had.
void* loadSharedLibrary(const char* name, std::string& failure);

// The address of `symbol` in a loaded library; null when it lacks it.
void* sharedLibrarySymbol(void* library, const char* symbol);

// `path`, in the program's bytes, as a library that takes UTF-8 paths
// (libgit2) must be given it to name the same file: on Windows the program's
// bytes are the OEM code page's.
std::string libraryPath(const std::string& path);

}  // namespace tavlorn

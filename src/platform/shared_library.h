// Libraries loaded at run time, only when a feature needs them: linking them
// would load them, and everything they need, at every start.
#pragma once

#include <string>

namespace tavlorn {

// libarchive's shared library as this system names it, and where a user
// gets it from (for the message when it cannot be loaded).
extern const char kLibarchiveName[];
extern const char kLibarchiveSource[];

// Loads the shared library `name` and keeps it until the process ends; null,
// with the system's words in `failure`, when it cannot be had.
void* loadSharedLibrary(const char* name, std::string& failure);

// The address of `symbol` in a loaded library; null when it lacks it.
void* sharedLibrarySymbol(void* library, const char* symbol);

}  // namespace tavlorn

// The program's version and the name of its file, from the build (the
// project's version in CMakeLists.txt; the executable's suffix of the system
// it is built for).
#pragma once

#ifndef TAVLORN_VERSION
#error "TAVLORN_VERSION comes from the build"
#endif
#ifndef TAVLORN_PROGRAM_FILE
#error "TAVLORN_PROGRAM_FILE comes from the build"
#endif

namespace tavlorn {

inline constexpr const char* kVersionText = TAVLORN_VERSION;
// "tavlorn", "tavlorn.exe": the program as the system calls it.
inline constexpr const char* kProgramFile = TAVLORN_PROGRAM_FILE;

}  // namespace tavlorn

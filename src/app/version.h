// The program's version, from the build (the project's version in CMakeLists.txt).
#pragma once

#ifndef TAVLORN_VERSION
#error "TAVLORN_VERSION comes from the build"
#endif

namespace tavlorn {

inline constexpr const char* kVersionText = TAVLORN_VERSION;

}  // namespace tavlorn

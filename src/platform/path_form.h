// How this system spells absolute paths: where the root ends, and the
// separator between directories. The file layer's name handling is the same
// everywhere but for these.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavlorn {

// How many bytes of `path` are its root ("/"; "C:\", "C:", "\\server\share\"
// or "\" on Windows); 0 when `path` is relative.
std::size_t rootLength(std::string_view path);

// The root `root` (rootLength(root) == root.size() > 0) as the start of an
// absolute path, ending in the separator. A root without a drive ("\" on
// Windows) is that of `currentDirectory`.
std::string rootSpelling(std::string_view root, std::string_view currentDirectory);

// Whether `c` ends a directory in a path this system gave.
bool isPathSeparator(char c);

// The separator joinPath puts between a directory and a name.
char pathSeparator();

}  // namespace tavlorn

// File names as the DOS design knows them, resolved against a POSIX directory
// tree without regard to letter case.
#pragma once

#include <string>
#include <string_view>

#include "primitives/system_calls.h"

namespace tavlorn {

struct ResolvedName {
  std::string path;            // absolute, spelt as on disk where an entry matched
  bool exists = false;         // something of that name is there
  bool directoryFound = true;  // every directory on the way exists
};

// Fails with "Bad file name" when `name` holds a refused character (a byte
// below 32, " + , : ; < = > [ ] |), or a wildcard where none is allowed.
void checkFileName(std::string_view name, bool wildcardsAllowed);

// "\" and "/" both separate directories; "." is dropped and ".." removes the
// directory before it (above the root: "Bad file name"). Each part is looked
// up without regard to letter case: the entry spelt exactly as asked wins,
// else the first match in byte order. Unmatched parts keep their spelling.
ResolvedName resolveName(SystemCalls& os, const std::string& currentDirectory,
                         std::string_view name);

// `directory` joined with `name` by one "/".
std::string joinPath(const std::string& directory, std::string_view name);
// The directory part and the last part of an absolute path.
std::string parentOf(const std::string& path);
std::string lastPartOf(const std::string& path);

// Whether `name` matches `pattern` with * and ?, without regard to letter case.
bool matchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace tavlorn

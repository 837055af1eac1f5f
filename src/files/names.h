// File names resolved against a directory tree without regard to letter case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/system_calls.h"

namespace tavlorn {

struct ResolvedName {
  std::string path;            // absolute, spelt as on disk where an entry matched
  bool exists = false;         // something of that name is there
  bool directoryFound = true;  // every directory on the way exists
  bool throughFile = false;    // not found because a part on the way is a file
};

// What the file layer keeps of the directory a job holds (its lock, see
// Files::lockDirectory): no other run changes its names meanwhile, so its
// look-ups there share one listing of it, into which the file layer enters
// its own changes; and the lock's open handle makes the directory's entries
// durable without opening it again.
struct HeldDirectory {
  std::string directory;  // empty: none held
  int handle = -1;
  bool listed = false;  // `entries` taken since the lock was
  std::vector<DirectoryEntry> entries;

  // An entry the program made, or deleted, at `path`.
  void added(const std::string& path);
  void removed(const std::string& path);
  // The next look-up lists the directory again.
  void forget();
};

// Whether a file name may not hold `c`: a byte below 32, " + , : ; < = > [ ] |.
bool isRefused(unsigned char c);

// Fails with "Bad file name" when `name` holds a refused character (a byte
// below 32, " + , : ; < = > [ ] |) or a wildcard (* ?); the root of an
// absolute path ("C:\" on Windows) is not looked at.
void checkFileName(std::string_view name);

// The name a DOS list means by `name` when its last part ends in one dot
// (PART01.: DOS never stores the dot of an empty extension, so lists made
// there name the file PART01 so): `name` less that dot. Empty when the part
// holds another dot (A.B. names only itself) or is the dot alone.
std::string_view withoutEmptyExtension(std::string_view name);

// "\" and "/" both separate directories; "." is dropped and ".." removes the
// directory before it (above the root: "Bad file name"); a name whose parts
// cancel each other ("D/..") names that directory. Each part is looked
// up without regard to letter case: the entry spelt exactly as asked wins,
// else the first match in byte order. Unmatched parts keep their spelling.
// A name whose last part ends in one dot that matches nothing as written is
// looked up withoutEmptyExtension. A directory that `held` holds is listed
// from there.
ResolvedName resolveName(SystemCalls& os, const std::string& currentDirectory,
                         std::string_view name, HeldDirectory* held = nullptr);

// `directory` joined with `name` by one "/".
std::string joinPath(const std::string& directory, std::string_view name);
// The last part of a path.
std::string lastPartOf(const std::string& path);
// An absolute path less its last part ("/" for a file at the root).
std::string directoryOf(const std::string& path);
// `path` as a patch names it from the directory `start`: the part below
// `start`, with "/" between directories whatever this system's separator;
// `path` as it is when it is not below `start`.
std::string pathBelow(const std::string& start, const std::string& path);
// The same for a line that names a file or directory of the run: "." for
// `start` itself.
std::string pathFromStart(const std::string& start, const std::string& path);

}  // namespace tavlorn

// Finding every file of one name in a directory tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/system_calls.h"

namespace tavlorn {

struct FoundFiles {
  // Absolute paths: a directory's own match first, then its subdirectories
  // in byte order of their names, depth first.
  std::vector<std::string> paths;
  // A directory that could not be read, or that holds more than one file of
  // the name (FILES.BBS beside files.bbs: none of them is the one), where
  // its matches would have come.
  struct PassedOver {
    std::string directory;
    std::size_t before;                // the index in `paths` its matches would have had
    int error;                         // 0 when it holds several files of the name
    std::string reason;                // the system's words for `error`
    std::vector<std::string> matches;  // the names of those files, in byte order
    // They are names of one file, other than links to one of them (hard
    // links): a rename that replaces one of them parts them.
    bool oneFile = false;
  };
  std::vector<PassedOver> passedOver;
};

// Every regular file (or link to one) named `name` without regard to letter
// case, at and below `directory`. Links to directories are not followed.
// Where a directory holds several such names, it is passed over, unless all
// but one are symbolic links that resolve to that one: then that one, the
// file itself, is the match.
FoundFiles findFiles(SystemCalls& os, const std::string& directory, std::string_view name);

// What the same search meets, told as it goes (in the order of
// FoundFiles::paths), so that whoever looks at each match's directory need
// not list it again, and holds no more than the directories on the way.
class FoundFileVisitor {
 public:
  virtual ~FoundFileVisitor() = default;
  // A match at `path`; `entries` are those of its directory, in byte order.
  virtual void found(const std::string& path, const std::vector<DirectoryEntry>& entries) = 0;
  // A directory that could not be read (`before`: the matches found until then).
  virtual void passedOver(const FoundFiles::PassedOver& directory) = 0;
};

void visitFiles(SystemCalls& os, const std::string& directory, std::string_view name,
                FoundFileVisitor& visitor);

// The same in `directory` alone, not below it.
FoundFiles findFilesIn(SystemCalls& os, const std::string& directory, std::string_view name);

}  // namespace tavlorn

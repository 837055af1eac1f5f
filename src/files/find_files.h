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
  // A directory that could not be read, where its matches would have come.
  struct PassedOver {
    std::string directory;
    std::size_t before;  // the index in `paths` its matches would have had
    int error;
    std::string reason;  // the system's words for `error`
  };
  std::vector<PassedOver> passedOver;
};

// Every regular file (or link to one) named `name` without regard to letter
// case, at and below `directory`. Links to directories are not followed.
FoundFiles findFiles(SystemCalls& os, const std::string& directory, std::string_view name);

}  // namespace tavlorn

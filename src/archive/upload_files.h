// The control files beside uploads that a file echo leaves (.TIC files),
// found through the file layer's quiet face. Nothing here throws: what
// cannot be read is a problem in words, and the caller decides what it means
// for the uploads they might have described.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/quiet_files.h"

namespace tavlorn {

struct ControlFileNames {
  std::vector<DirectoryEntry> entries;  // in byte order of their names
  std::string problem;                  // empty when the directory was listed
};

// The names of the .TIC files of `directory`: entries that are no directory
// and whose names end in ".TIC", ASCII case ignored.
ControlFileNames ticFileNamesIn(const QuietFiles& files, const std::string& directory);

// Whether `name` ends in ".TIC", ASCII case ignored, and has more before it.
bool isTicFileName(std::string_view name);

}  // namespace tavlorn

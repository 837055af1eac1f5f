#include "archive/upload_files.h"

#include <algorithm>

#include "basic/text.h"

namespace tavlorn {

bool isTicFileName(std::string_view name) {
  return name.size() > 4 && equalIgnoringCase(name.substr(name.size() - 4), ".TIC");
}

ControlFileNames ticFileNamesIn(const QuietFiles& files, const std::string& directory) {
  ControlFileNames found;
  Listing listing = files.list(directory);
  if (!listing.problem.empty()) {
    found.problem = std::move(listing.problem);
    return found;
  }
  for (DirectoryEntry& entry : listing.entries) {
    if (!entry.isDirectory && !entry.unspellable && isTicFileName(entry.name)) {
      found.entries.push_back(std::move(entry));
    }
  }
  std::sort(found.entries.begin(), found.entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) {
              return compareText(a.name, b.name) < 0;
            });
  return found;
}

}  // namespace tavlorn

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
      found.names.push_back(std::move(entry.name));
    }
  }
  std::sort(found.names.begin(), found.names.end(),
            [](const std::string& a, const std::string& b) { return compareText(a, b) < 0; });
  return found;
}

}  // namespace tavlorn

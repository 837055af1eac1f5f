#include "files/find_files.h"

#include <algorithm>
#include <cerrno>

#include "basic/text.h"
#include "files/file_errors.h"
#include "files/names.h"

namespace tavlorn {

namespace {

void collect(SystemCalls& os, const std::string& directory, std::string_view name,
             FoundFiles& found) {
  std::vector<DirectoryEntry> entries;
  if (os.listDirectory(directory, entries) != 0) {
    const int error = errno;
    if (error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR) {
      found.passedOver.push_back({directory, found.paths.size(), error, os.reason(error)});
      return;
    }
    failCall(os, FileOperation::kList, error, directory);
  }
  std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return compareText(a.name, b.name) < 0;
  });
  for (const DirectoryEntry& entry : entries) {
    if (entry.isDirectory || !equalIgnoringCase(entry.name, name)) continue;
    const std::string path = joinPath(directory, entry.name);
    // Only regular files are catalogues: a FIFO would hang the reader.
    FileStatus status;
    if (os.status(path, status) != 0) {
      if (errno == ENOENT) continue;
      failCall(os, FileOperation::kExamine, errno, path);
    }
    if (status.kind == FileKind::kRegular) found.paths.push_back(path);
  }
  for (const DirectoryEntry& entry : entries) {
    if (entry.isDirectory) collect(os, joinPath(directory, entry.name), name, found);
  }
}

}  // namespace

FoundFiles findFiles(SystemCalls& os, const std::string& directory, std::string_view name) {
  FoundFiles found;
  collect(os, directory, name, found);
  return found;
}

}  // namespace tavlorn

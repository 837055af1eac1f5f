#include "files/find_files.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "basic/text.h"
#include "files/file_errors.h"
#include "files/names.h"

namespace tavlorn {

namespace {

void collect(SystemCalls& os, const std::string& directory, std::string_view name,
             FoundFileVisitor& visitor, std::size_t& matches) {
  std::vector<DirectoryEntry> entries;
  if (os.listDirectory(directory, entries) != 0) {
    const int error = errno;
    if (error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR) {
      visitor.passedOver({directory, matches, error, os.reason(error)});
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
    if (status.kind == FileKind::kRegular) {
      ++matches;
      visitor.found(path, entries);
    }
  }
  for (const DirectoryEntry& entry : entries) {
    if (entry.isDirectory) collect(os, joinPath(directory, entry.name), name, visitor, matches);
  }
}

// Every match and directory passed over, kept.
class Collector : public FoundFileVisitor {
 public:
  void found(const std::string& path, const std::vector<DirectoryEntry>&) override {
    files.paths.push_back(path);
  }
  void passedOver(const FoundFiles::PassedOver& directory) override {
    files.passedOver.push_back(directory);
  }
  FoundFiles files;
};

}  // namespace

FoundFiles findFiles(SystemCalls& os, const std::string& directory, std::string_view name) {
  Collector collector;
  visitFiles(os, directory, name, collector);
  return std::move(collector.files);
}

void visitFiles(SystemCalls& os, const std::string& directory, std::string_view name,
                FoundFileVisitor& visitor) {
  std::size_t matches = 0;
  collect(os, directory, name, visitor, matches);
}

}  // namespace tavlorn

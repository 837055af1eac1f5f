#include "files/find_files.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "basic/text.h"
#include "files/file_errors.h"
#include "files/names.h"

namespace tavlorn {

namespace {

// The directory's own matches, told to `visitor`; false when it could not
// be listed. `entries` are then its entries, in byte order.
bool collectHere(SystemCalls& os, const std::string& directory, std::string_view name,
                 FoundFileVisitor& visitor, std::size_t& matches,
                 std::vector<DirectoryEntry>& entries) {
  if (os.listDirectory(directory, entries) != 0) {
    const int error = errno;
    if (error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR) {
      visitor.passedOver({directory, matches, error, os.reason(error), {}});
      return false;
    }
    failCall(os, FileOperation::kList, error, directory);
  }
  std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return compareText(a.name, b.name) < 0;
  });
  std::vector<std::string> found;
  for (const DirectoryEntry& entry : entries) {
    if (entry.isDirectory || !equalIgnoringCase(entry.name, name)) continue;
    const std::string path = joinPath(directory, entry.name);
    // Only regular files are catalogues: a FIFO would hang the reader.
    FileStatus status;
    if (os.status(path, status) != 0) {
      if (errno == ENOENT) continue;
      failCall(os, FileOperation::kExamine, errno, path);
    }
    if (status.kind == FileKind::kRegular) found.push_back(entry.name);
  }
  if (found.size() > 1) {
    // Taking one of them would leave the other's entries unread, and take
    // its files for new uploads.
    visitor.passedOver({directory, matches, 0, {}, std::move(found)});
  } else if (found.size() == 1) {
    ++matches;
    visitor.found(joinPath(directory, found.front()), entries);
  }
  return true;
}

void collect(SystemCalls& os, const std::string& directory, std::string_view name,
             FoundFileVisitor& visitor, std::size_t& matches) {
  std::vector<DirectoryEntry> entries;
  if (!collectHere(os, directory, name, visitor, matches, entries)) return;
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

FoundFiles findFilesIn(SystemCalls& os, const std::string& directory, std::string_view name) {
  Collector collector;
  std::size_t matches = 0;
  std::vector<DirectoryEntry> entries;
  collectHere(os, directory, name, collector, matches, entries);
  return std::move(collector.files);
}

}  // namespace tavlorn

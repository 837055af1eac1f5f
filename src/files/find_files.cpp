#include "files/find_files.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "basic/text.h"
#include "files/file_errors.h"
#include "files/names.h"

namespace tavlorn {

namespace {

// Whether every name of `found` in `directory` is one file (hard links).
bool sameFile(SystemCalls& os, const std::string& directory,
              const std::vector<std::string>& found) {
  FileStatus first;
  if (os.status(joinPath(directory, found.front()), first) != 0) return false;
  for (std::size_t i = 1; i < found.size(); ++i) {
    FileStatus other;
    if (os.status(joinPath(directory, found[i]), other) != 0 || other.device != first.device ||
        other.identity != first.identity) {
      return false;
    }
  }
  return true;
}

// Of the matches `found` in `directory` (several spellings of one name), the
// one file that the others are symbolic links to, where they are: one file
// under several spellings is one catalogue, replaced where the links point,
// so `found` is left holding it alone. True when they are names of one file
// in another way (hard links, links to a file elsewhere): replacing one name
// by a rename would part them, and the next run would meet two files.
bool keepTheFileItself(SystemCalls& os, const std::string& directory,
                       std::vector<std::string>& found) {
  std::vector<std::string> files;  // the matches that are no link
  std::vector<std::string> resolved;
  for (const std::string& name : found) {
    const std::string path = joinPath(directory, name);
    FileStatus own;
    std::string target;
    if (os.status(path, own, false) != 0 || os.resolveLinks(path, target) != 0) return false;
    if (own.kind != FileKind::kSymbolicLink) files.push_back(name);
    resolved.push_back(std::move(target));
  }
  const bool sameTarget = std::all_of(resolved.begin(), resolved.end(),
                                      [&](const std::string& t) { return t == resolved.front(); });
  if (sameTarget && files.size() == 1) {
    found = std::move(files);
    return false;
  }
  return sameTarget || sameFile(os, directory, found);
}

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
  bool oneFile = false;
  if (found.size() > 1) oneFile = keepTheFileItself(os, directory, found);
  if (found.size() > 1) {
    // Taking one of them would leave the other's entries unread, and take
    // its files for new uploads.
    visitor.passedOver({directory, matches, 0, {}, std::move(found), oneFile});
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

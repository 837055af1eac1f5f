#include "catalogue/replace.h"

#include <cerrno>
#include <vector>

#include "platform/directory_lock.h"
#include "platform/file_errors.h"
#include "platform/names.h"

namespace tavlorn {

namespace {

bool isAllLower(const std::string& name) {
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') return false;
  }
  return true;
}

// Links may be refused by the file system itself (FAT, some network shares).
bool linksUnsupported(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// Whether the file at `path` is still the one read into `image`: same size and
// time, and the same bytes (a change within the clock's step keeps the time);
// with `sameIdentity`, the same inode as well. A file that is gone is not the same.
bool sameAsRead(SystemCalls& os, const std::string& path, const FileImage& image,
                bool sameIdentity) {
  FileStatus status;
  if (os.status(path, status) != 0) {
    if (errno == ENOENT) return false;
    failCall(os, FileOperation::kExamine, errno, path);
  }
  const FileStatus& read = image.status;
  if (status.size != read.size || status.modified != read.modified ||
      (sameIdentity && status.identity != read.identity) ||
      static_cast<std::int64_t>(image.bytes.size()) != read.size) {
    return false;
  }
  const int handle = os.openForReading(path);
  if (handle < 0) failCall(os, FileOperation::kOpen, errno, path);
  std::vector<char> chunk(64 * 1024);
  std::size_t at = 0;
  bool same = true;
  int error = 0;
  for (;;) {
    const long got = os.read(handle, chunk.data(), chunk.size());
    if (got < 0) {
      error = errno;
      break;
    }
    if (got == 0) break;
    const auto n = static_cast<std::size_t>(got);
    if (at + n > image.bytes.size() || image.bytes.compare(at, n, chunk.data(), n) != 0) {
      same = false;
      break;
    }
    at += n;
  }
  if (os.close(handle) != 0 && error == 0) {
    failCall(os, FileOperation::kClose, errno, path);
  }
  if (error != 0) failCall(os, FileOperation::kRead, error, path);
  return same && at == image.bytes.size();
}

}  // namespace

std::string CatalogueNames::pathOf(const std::string& name) const {
  return joinPath(directory, name);
}

CatalogueNames catalogueNamesFor(const std::string& directory, const std::string& catalogueOnDisk) {
  if (isAllLower(catalogueOnDisk)) return {directory, catalogueOnDisk, "files.srt", "files.bak"};
  return {directory, catalogueOnDisk, "FILES.SRT", "FILES.BAK"};
}

CatalogueNames locateCatalogue(Files& files) {
  // Looked up once; every file of the job is named after this spelling.
  return catalogueNamesFor(files.currentDirectory(), lastPartOf(files.resolvedPath("files.bbs")));
}

void checkUnchanged(Files& files, const CatalogueNames& names, const FileImage& image) {
  if (!sameAsRead(files.os(), names.pathOf(names.catalogue), image, true)) {
    failOn(Message::kPermissionDenied, names.pathOf(names.catalogue),
           "was changed by another program meanwhile; left as it is");
  }
}

void replaceCatalogue(Files& files, const CatalogueNames& names, const FileImage& image) {
  SystemCalls& os = files.os();
  const std::string& directory = names.directory;
  const std::string catalogue = names.pathOf(names.catalogue);
  const std::string sorted = files.resolvedPath(names.pathOf(names.sorted));
  const ResolvedName backup = resolveName(os, directory, names.backup);
  if (backup.exists)
    failOn(Message::kFileAlreadyExists, backup.path, "is in the way of the backup");

  bool linked = false;
  if (os.link(catalogue, backup.path) == 0) {
    linked = true;
    if (os.rename(sorted, catalogue, false) != 0) {
      failCall(os, FileOperation::kRename, errno, sorted);
    }
  } else if (linksUnsupported(errno)) {
    files.renameFile(catalogue, backup.path);
    files.renameFile(sorted, catalogue);
  } else {
    failCall(os, FileOperation::kLink, errno, catalogue);
  }
  // Another program that wrote to the catalogue after checkUnchanged and
  // before the switch-over wrote into what is the backup now: its change goes
  // back in place, and the new catalogue beside it as the sorted file, as if
  // the change had been seen before the switch-over. (Inode numbers are left
  // out: not every file system keeps them across a link and a rename.)
  if (!sameAsRead(os, backup.path, image, false)) {
    if (linked) {
      if (os.link(catalogue, sorted) != 0) failCall(os, FileOperation::kLink, errno, catalogue);
      if (os.rename(backup.path, catalogue, false) != 0) {
        failCall(os, FileOperation::kRename, errno, backup.path);
      }
    } else {
      files.renameFile(catalogue, sorted);
      files.renameFile(backup.path, catalogue);
    }
    syncDirectory(os, directory);
    failOn(Message::kPermissionDenied, catalogue,
           "was changed by another program during the switch-over; left as it is");
  }
  syncDirectory(os, directory);
}

}  // namespace tavlorn

#include "catalogue/replace.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "primitives/failure.h"
#include "primitives/names.h"

namespace tavlorn {

namespace {

bool isAllLower(const std::string& name) {
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') return false;
  }
  return true;
}

void syncDirectory(SystemCalls& os, const std::string& directory) {
  const int fd = os.open(directory, O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) throw Failure(messageForErrno(errno));
  const int synced = os.fsync(fd);
  const int error = errno;
  if (os.close(fd) != 0 && synced == 0) throw Failure(messageForErrno(errno));
  // Some file systems cannot sync a directory; that is no reason to fail.
  if (synced != 0 && error != EINVAL && error != EROFS) throw Failure(messageForErrno(error));
}

// Links may be refused by the file system itself (FAT, some network shares).
bool linksUnsupported(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK;
}

// Whether the file at `path` is still the one read into `image`: same size and
// time, and the same bytes (a change within the clock's step keeps the time);
// with `sameInode`, the same inode as well. A file that is gone is not the same.
bool sameAsRead(SystemCalls& os, const std::string& path, const FileImage& image,
                bool sameInode) {
  struct stat info;
  if (os.stat(path, &info) != 0) {
    if (errno == ENOENT) return false;
    throw Failure(messageForErrno(errno));
  }
  const std::int64_t modified =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  if (info.st_size != image.statSize || modified != image.statModified ||
      (sameInode && info.st_ino != image.statInode) ||
      static_cast<std::int64_t>(image.bytes.size()) != image.statSize) {
    return false;
  }
  const int fd = os.open(path, O_RDONLY, 0);
  if (fd < 0) throw Failure(messageForErrno(errno));
  std::vector<char> chunk(64 * 1024);
  std::size_t at = 0;
  bool same = true;
  int error = 0;
  for (;;) {
    const ssize_t got = os.read(fd, chunk.data(), chunk.size());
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
  if (os.close(fd) != 0 && error == 0) error = errno;
  if (error != 0) throw Failure(messageForErrno(error));
  return same && at == image.bytes.size();
}

}  // namespace

CatalogueNames catalogueNamesFor(const std::string& catalogueOnDisk) {
  if (isAllLower(catalogueOnDisk)) return {catalogueOnDisk, "files.srt", "files.bak"};
  return {catalogueOnDisk, "FILES.SRT", "FILES.BAK"};
}

void checkUnchanged(Files& files, const CatalogueNames& names, const FileImage& image) {
  if (!sameAsRead(files.os(), joinPath(files.currentDirectory(), names.catalogue), image, true)) {
    throw Failure(Message::kPermissionDenied);
  }
}

void replaceCatalogue(Files& files, const CatalogueNames& names, const FileImage& image) {
  SystemCalls& os = files.os();
  const std::string& directory = files.currentDirectory();
  const std::string catalogue = joinPath(directory, names.catalogue);
  const std::string sorted = files.resolvedPath(names.sorted);
  const ResolvedName backup = resolveName(os, directory, names.backup);
  if (backup.exists) throw Failure(Message::kFileAlreadyExists);

  bool linked = false;
  if (os.link(catalogue, backup.path) == 0) {
    linked = true;
    if (os.rename(sorted, catalogue, false) != 0) throw Failure(renameFailure(errno));
  } else if (linksUnsupported(errno)) {
    files.renameFile(names.catalogue, names.backup);
    files.renameFile(lastPartOf(sorted), names.catalogue);
  } else {
    throw Failure(renameFailure(errno));
  }
  // Another program that wrote to the catalogue after checkUnchanged and
  // before the switch-over wrote into what is the backup now: its change goes
  // back in place, and the new catalogue beside it as the sorted file, as if
  // the change had been seen before the switch-over. (Inode numbers are left
  // out: not every file system keeps them across a link and a rename.)
  if (!sameAsRead(os, backup.path, image, false)) {
    if (linked) {
      if (os.link(catalogue, sorted) != 0) throw Failure(renameFailure(errno));
      if (os.rename(backup.path, catalogue, false) != 0) throw Failure(renameFailure(errno));
    } else {
      files.renameFile(names.catalogue, lastPartOf(sorted));
      files.renameFile(names.backup, names.catalogue);
    }
    syncDirectory(os, directory);
    throw Failure(Message::kPermissionDenied);
  }
  syncDirectory(os, directory);
}

}  // namespace tavlorn

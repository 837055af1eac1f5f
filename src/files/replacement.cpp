#include "files/replacement.h"

#include <cerrno>

#include "files/file_errors.h"
#include "files/input_file.h"
#include "files/names.h"
#include "files/output_file.h"

namespace tavlorn {

namespace {

// Links may be refused by the file system itself (FAT, exFAT, some network
// shares), or across what it takes for two devices.
bool linksUnsupported(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK ||
         error == EXDEV;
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
  InputFile file(os, path);
  const bool same = file.holdsExactly(image.bytes, nullptr);
  file.close();
  return same;
}

// The whole file at `path`.
std::string readWholeFile(SystemCalls& os, const std::string& path) {
  InputFile file(os, path);
  std::string bytes;
  file.readRest(bytes, 0);
  file.close();
  return bytes;
}

// Creates (or empties) the file at `path`, gives it the access of the file at
// `model`, writes `bytes` and waits until they are on the disk. A file that
// a failure leaves half written is deleted again; once synced it is whole
// and stays, whatever its close says.
void writeWholeFile(SystemCalls& os, const std::string& path, std::string_view bytes,
                    const std::string& model) {
  OutputFile file(os, path);
  try {
    file.copyAccessFrom(model);
    file.write(bytes);
    file.sync();
  } catch (...) {
    os.remove(path);
    throw;
  }
  file.close();
}

void renameOver(SystemCalls& os, const std::string& from, const std::string& to) {
  if (os.rename(from, to, false) != 0) failCall(os, FileOperation::kRename, errno, from);
}

[[noreturn]] void failChangedMeanwhile(SystemCalls& os, const Replacement& replacement) {
  syncDirectory(os, replacement.directory);
  failOn(ErrorCode::kPermissionDenied, replacement.target,
         "was changed by another program during the switch-over; left as it is");
}

// The old target is linked as the backup, the staged file renamed over the
// target's name in one step: a target is there at every moment.
void switchByLink(SystemCalls& os, const Replacement& replacement, const FileImage& image) {
  const Replacement& r = replacement;
  renameOver(os, r.staged, r.target);
  // Another program that wrote to the target after checkUnchanged and
  // before the switch-over wrote into what is the backup now: its change goes
  // back in place, and the new file beside it as the staged one, as if the
  // change had been seen before the switch-over. (Inode numbers are left
  // out: not every file system keeps them across a link and a rename.)
  if (sameAsRead(os, r.backup, image, false)) return;
  if (os.link(r.target, r.staged) != 0) failCall(os, FileOperation::kLink, errno, r.target);
  renameOver(os, r.backup, r.target);
  failChangedMeanwhile(os, r);
}

// Where the copy of the old file is written before it becomes the backup.
std::string backupCopyPath(const Replacement& replacement) {
  return joinPath(replacement.directory, backupCopyName(lastPartOf(replacement.backup)));
}

// writeWholeFile for a copy that is no use unless all went well: a failure,
// also of the close after the sync, takes it away again.
void writeCopy(SystemCalls& os, const std::string& path, std::string_view bytes,
               const std::string& model) {
  try {
    writeWholeFile(os, path, bytes, model);
  } catch (...) {
    os.remove(path);
    throw;
  }
}

// Where links are refused, the backup is a copy of the bytes read (checked
// unchanged just before), written and synced under a name of its own and
// renamed onto the backup's, so that the backup is never empty or cut; then
// the staged file is renamed over the target's name in one step: the name
// holds the old file or the new one at every moment, as with a link.
void switchByCopy(SystemCalls& os, const Replacement& replacement, const FileImage& image) {
  const Replacement& r = replacement;
  const std::string copy = backupCopyPath(r);
  writeCopy(os, copy, image.bytes, r.target);
  if (os.rename(copy, r.backup, false) != 0) {
    const int error = errno;
    os.remove(copy);
    failCall(os, FileOperation::kRename, error, copy);
  }
  // Held open across the rename: a change another program writes into the
  // old target meanwhile can still be read through it once the name holds
  // the new one.
  InputFile old(os, r.target);
  renameOver(os, r.staged, r.target);
  std::string changed;
  if (old.holdsExactly(image.bytes, &changed)) {
    old.close();
    return;
  }
  // The change goes back in place and the new file beside it as the staged
  // one. Each step leaves both whole on the disk, under some name: first the
  // changed file as the staged one, then a copy of the new one, then the two
  // renames. The backup of the file as it was read goes, as with a link.
  writeWholeFile(os, r.staged, changed, r.target);
  writeCopy(os, copy, readWholeFile(os, r.target), r.target);
  renameOver(os, r.staged, r.target);
  renameOver(os, copy, r.staged);
  os.remove(r.backup);
  old.close();
  failChangedMeanwhile(os, r);
}

}  // namespace

std::string backupCopyName(std::string_view backupName) {
  std::string name(backupName);
  if (!name.empty()) name.back() = '~';
  return name;
}

void checkUnchanged(SystemCalls& os, const std::string& path, const FileImage& image) {
  if (!sameAsRead(os, path, image, true)) {
    failOn(ErrorCode::kPermissionDenied, path,
           "was changed by another program meanwhile; left as it is");
  }
}

void replaceKeepingBackup(SystemCalls& os, const Replacement& replacement, const FileImage& image,
                          HeldDirectory* held) {
  // The backup's name is taken in any letter case: the old one is gone already.
  const ResolvedName backup =
      resolveName(os, replacement.directory, lastPartOf(replacement.backup), held);
  if (backup.exists) {
    failOn(ErrorCode::kFileAlreadyExists, backup.path, "is in the way of the backup");
  }
  Replacement r = replacement;
  r.backup = backup.path;
  if (os.link(r.target, r.backup) == 0) {
    switchByLink(os, r, image);
  } else if (linksUnsupported(errno)) {
    switchByCopy(os, r, image);
  } else {
    failCall(os, FileOperation::kLink, errno, r.target);
  }
  syncDirectory(os, r.directory, held);
}

void placeNew(SystemCalls& os, const Replacement& replacement) {
  const std::string& target = replacement.target;
  // Another program's file counts in any letter case. An empty one holds
  // nothing to keep: the new file takes its place.
  const ResolvedName old = resolveName(os, replacement.directory, lastPartOf(target));
  FileStatus status;
  const bool empty = old.exists && os.status(old.path, status) == 0 &&
                     status.kind == FileKind::kRegular && status.size == 0;
  if (old.exists && !empty) {
    failOn(ErrorCode::kPermissionDenied, target, "was made by another program meanwhile");
  }
  if (os.rename(replacement.staged, target, !empty) != 0) {
    if (errno == EEXIST) {
      failOn(ErrorCode::kPermissionDenied, target, "was made by another program meanwhile");
    }
    failCall(os, FileOperation::kRename, errno, replacement.staged);
  }
  syncDirectory(os, replacement.directory);
}

void syncDirectory(SystemCalls& os, const std::string& directory, const HeldDirectory* held) {
  const bool opened = held == nullptr || held->directory != directory || held->handle < 0;
  const int handle = opened ? os.openDirectory(directory) : held->handle;
  if (handle < 0) failCall(os, FileOperation::kOpenDirectory, errno, directory);
  const int synced = os.sync(handle);
  const int error = errno;
  if (opened && os.close(handle) != 0 && synced == 0) {
    failCall(os, FileOperation::kClose, errno, directory);
  }
  if (synced != 0 && error != EINVAL && error != EROFS) {
    failCall(os, FileOperation::kSync, error, directory);
  }
}

}  // namespace tavlorn

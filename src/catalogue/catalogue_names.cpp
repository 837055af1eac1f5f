#include "catalogue/replace.h"

#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#include "files/directory_lock.h"
#include "files/file_errors.h"
#include "files/names.h"

namespace tavlorn {

namespace {

// The reads that compare a catalogue with what was read of it.
constexpr std::size_t kChunk = 64 * 1024;

bool isAllLower(const std::string& name) {
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') return false;
  }
  return true;
}

// Links may be refused by the file system itself (FAT, exFAT, some network
// shares), or across what it takes for two devices.
bool linksUnsupported(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK ||
         error == EXDEV;
}

// A file open for reading that closes itself; close() reports a failure.
class ReadHandle {
 public:
  ReadHandle(SystemCalls& os, std::string path) : os_(os), path_(std::move(path)) {
    handle_ = os_.openForReading(path_);
    if (handle_ < 0) failCall(os_, FileOperation::kOpen, errno, path_);
  }
  ~ReadHandle() {
    if (handle_ >= 0) os_.close(handle_);
  }
  ReadHandle(const ReadHandle&) = delete;
  ReadHandle& operator=(const ReadHandle&) = delete;

  int handle() const { return handle_; }
  const std::string& path() const { return path_; }
  void close() {
    if (os_.close(std::exchange(handle_, -1)) != 0) {
      failCall(os_, FileOperation::kClose, errno, path_);
    }
  }

 private:
  SystemCalls& os_;
  std::string path_;
  int handle_;
};

// Reads `file` to its end: true when it holds exactly the bytes of `image`.
// When it does not and `whole` is given, `whole` gets every byte it holds
// (the part that matched is taken from the image: nothing is read twice).
bool readsAsImage(SystemCalls& os, const ReadHandle& file, const FileImage& image,
                  std::string* whole) {
  // Not zeroed first: every byte used is read into it.
  const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
  std::size_t at = 0;
  bool same = true;
  for (;;) {
    const long got = os.read(file.handle(), chunk.get(), kChunk);
    if (got < 0) failCall(os, FileOperation::kRead, errno, file.path());
    if (got == 0) break;
    const auto n = static_cast<std::size_t>(got);
    if (same && (at + n > image.bytes.size() || image.bytes.compare(at, n, chunk.get(), n) != 0)) {
      if (!whole) return false;
      same = false;
      whole->assign(image.bytes, 0, at);
    }
    if (!same) whole->append(chunk.get(), n);
    at += n;
  }
  if (same && at != image.bytes.size()) {
    if (whole) whole->assign(image.bytes, 0, at);
    return false;
  }
  return same;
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
  ReadHandle file(os, path);
  const bool same = readsAsImage(os, file, image, nullptr);
  file.close();
  return same;
}

// The whole file at `path`.
std::string readWholeFile(SystemCalls& os, const std::string& path) {
  ReadHandle file(os, path);
  std::string bytes;
  // Not zeroed first: every byte used is read into it.
  const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
  for (;;) {
    const long got = os.read(file.handle(), chunk.get(), kChunk);
    if (got < 0) failCall(os, FileOperation::kRead, errno, path);
    if (got == 0) break;
    bytes.append(chunk.get(), static_cast<std::size_t>(got));
  }
  file.close();
  return bytes;
}

// Creates (or empties) the file at `path`, gives it the access of the file at
// `model`, writes `bytes` and waits until they are on the disk. A file that
// a failure leaves half written is deleted again; once synced it is whole
// and stays, whatever its close says.
void writeWholeFile(SystemCalls& os, const std::string& path, std::string_view bytes,
                    const std::string& model) {
  const int handle = os.createForWriting(path);
  if (handle < 0) failCall(os, FileOperation::kCreate, errno, path);
  OutputFile file(os, path, handle);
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

[[noreturn]] void failChangedMeanwhile(SystemCalls& os, const std::string& directory,
                                       const std::string& catalogue) {
  syncDirectory(os, directory);
  failOn(ErrorCode::kPermissionDenied, catalogue,
         "was changed by another program during the switch-over; left as it is");
}

// The old catalogue is linked as the backup, the sorted file renamed over the
// catalogue's name in one step: a catalogue is there at every moment.
void switchByLink(SystemCalls& os, const CatalogueNames& names, const std::string& catalogue,
                  const std::string& sorted, const std::string& backup, const FileImage& image) {
  if (os.rename(sorted, catalogue, false) != 0) {
    failCall(os, FileOperation::kRename, errno, sorted);
  }
  // Another program that wrote to the catalogue after checkUnchanged and
  // before the switch-over wrote into what is the backup now: its change goes
  // back in place, and the new catalogue beside it as the sorted file, as if
  // the change had been seen before the switch-over. (Inode numbers are left
  // out: not every file system keeps them across a link and a rename.)
  if (sameAsRead(os, backup, image, false)) return;
  if (os.link(catalogue, sorted) != 0) failCall(os, FileOperation::kLink, errno, catalogue);
  if (os.rename(backup, catalogue, false) != 0) {
    failCall(os, FileOperation::kRename, errno, backup);
  }
  failChangedMeanwhile(os, names.directory, catalogue);
}

// Where links are refused, the backup is a copy of the bytes read (checked
// unchanged just before), whole on the disk before the sorted file is renamed
// over the catalogue's name in one step: the catalogue's name holds the old
// catalogue or the new one at every moment, as with a link.
void switchByCopy(SystemCalls& os, const CatalogueNames& names, const std::string& catalogue,
                  const std::string& sorted, const std::string& backup, const FileImage& image) {
  writeWholeFile(os, backup, image.bytes, catalogue);
  // Held open across the rename: a change another program writes into the
  // old catalogue meanwhile can still be read through it once the name holds
  // the new one.
  ReadHandle old(os, catalogue);
  if (os.rename(sorted, catalogue, false) != 0) {
    failCall(os, FileOperation::kRename, errno, sorted);
  }
  std::string changed;
  if (readsAsImage(os, old, image, &changed)) {
    old.close();
    return;
  }
  // The change goes back in place and the new catalogue beside it as the
  // sorted file. Each step leaves both whole on the disk, under some name:
  // first the changed catalogue as the sorted file, then the new one copied
  // over the backup, then the two renames.
  writeWholeFile(os, sorted, changed, catalogue);
  writeWholeFile(os, backup, readWholeFile(os, catalogue), catalogue);
  if (os.rename(sorted, catalogue, false) != 0) {
    failCall(os, FileOperation::kRename, errno, sorted);
  }
  if (os.rename(backup, sorted, false) != 0) failCall(os, FileOperation::kRename, errno, backup);
  old.close();
  failChangedMeanwhile(os, names.directory, catalogue);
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
  SystemCalls& os = files.os();
  const std::string path = files.resolvedPath("files.bbs");
  FileStatus status;
  if (os.status(path, status, false) != 0) {
    // Gone already: reading it tells.
    if (errno != ENOENT) failCall(os, FileOperation::kExamine, errno, path);
  } else if (status.kind == FileKind::kSymbolicLink) {
    // A catalogue that is a symbolic link is replaced where the link points,
    // and the link stays as it is.
    std::string target;
    if (os.resolveLinks(path, target) != 0) failCall(os, FileOperation::kExamine, errno, path);
    return catalogueNamesFor(directoryOf(target), lastPartOf(target));
  }
  return catalogueNamesFor(files.currentDirectory(), lastPartOf(path));
}

void checkUnchanged(Files& files, const CatalogueNames& names, const FileImage& image) {
  if (!sameAsRead(files.os(), names.pathOf(names.catalogue), image, true)) {
    failOn(ErrorCode::kPermissionDenied, names.pathOf(names.catalogue),
           "was changed by another program meanwhile; left as it is");
  }
}

void replaceCatalogue(Files& files, const CatalogueNames& names, const FileImage& image) {
  SystemCalls& os = files.os();
  const std::string catalogue = names.pathOf(names.catalogue);
  const std::string sorted = files.resolvedPath(names.pathOf(names.sorted));
  const ResolvedName backup = resolveName(os, names.directory, names.backup);
  if (backup.exists)
    failOn(ErrorCode::kFileAlreadyExists, backup.path, "is in the way of the backup");

  if (os.link(catalogue, backup.path) == 0) {
    switchByLink(os, names, catalogue, sorted, backup.path, image);
  } else if (linksUnsupported(errno)) {
    switchByCopy(os, names, catalogue, sorted, backup.path, image);
  } else {
    failCall(os, FileOperation::kLink, errno, catalogue);
  }
  syncDirectory(os, names.directory);
}

void placeNewCatalogue(Files& files, const CatalogueNames& names) {
  SystemCalls& os = files.os();
  const std::string catalogue = names.pathOf(names.catalogue);
  const std::string sorted = files.resolvedPath(names.pathOf(names.sorted));
  // An empty catalogue holds nothing to keep: the new one takes its place.
  const ResolvedName old = resolveName(os, names.directory, names.catalogue);
  FileStatus status;
  const bool empty = old.exists && os.status(old.path, status) == 0 &&
                     status.kind == FileKind::kRegular && status.size == 0;
  if (old.exists && !empty) {
    failOn(ErrorCode::kPermissionDenied, catalogue, "was made by another program meanwhile");
  }
  if (os.rename(sorted, catalogue, !empty) != 0) {
    if (errno == EEXIST) {
      failOn(ErrorCode::kPermissionDenied, catalogue, "was made by another program meanwhile");
    }
    failCall(os, FileOperation::kRename, errno, sorted);
  }
  syncDirectory(os, names.directory);
}

}  // namespace tavlorn

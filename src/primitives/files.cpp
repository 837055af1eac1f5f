/*
 * Keeps a table of open files by number and turns system errors into Failure exceptions. Opening
 * for reading loads the whole file into a shared image and closes the descriptor at once, so later
 * reads only move an offset. Opening for writing keeps the descriptor and gathers output in a
 * buffer, which goes out when it is full, when the length or a sync is asked for, and at closing.
 * Names are resolved against currentDirectory_, and the device and inode of each entry keep an
 * open file from being overwritten, deleted or renamed.
 */
#include "primitives/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "primitives/failure.h"
#include "primitives/names.h"

namespace tavlorn {

namespace {

// Large enough that a catalogue is written in a handful of calls.
constexpr std::size_t kWriteBuffer = 64 * 1024;
// The step by which an image grows when a file turns out longer than fstat said.
constexpr std::size_t kReadChunk = 64 * 1024;

// Being noreturn, these may end a function that has a result, as in freeFileNumber.
[[noreturn]] void fail(Message message) { throw Failure(message); }
[[noreturn]] void failErrno(int error) { throw Failure(messageForErrno(error)); }

}  // namespace

// Errors without a case of their own, EEXIST and EACCES among them, come out as
// kFileAlreadyExists.
Message renameFailure(int error) {
  switch (error) {
    case ENOENT: return Message::kFileNotFound;
    case EXDEV: return Message::kRenameAcrossDisks;
    case EIO: return Message::kDeviceIoError;
    case ENOSPC:
    case EDQUOT: return Message::kDiskFull;
    default: return Message::kFileAlreadyExists;
  }
}

// One entry of the table. The mode decides which half is in use: image and offset for reading, or
// fd, buffer and written for writing.
struct Files::OpenFile {
  OpenMode mode;
  std::string path;
  // Device and inode together identify the file whatever name or link it was opened by; isOpen
  // compares them.
  dev_t device = 0;
  ino_t inode = 0;
  // Reading: the whole file and the offset of the next byte.
  std::shared_ptr<FileImage> image;
  // Counts from 0, while filePosition and seekFile count from 1.
  std::size_t offset = 0;
  // Writing.
  int fd = -1;
  // Bytes accepted but not yet given to the system; written plus this size is the number of bytes
  // printed so far.
  std::string buffer;
  std::int64_t written = 0;
  bool lineFeedEnds = false;
};

Files::Files(SystemCalls& os, std::string currentDirectory)
    : os_(os), currentDirectory_(std::move(currentDirectory)) {}

// A destructor must not throw, so errors of the last flush are dropped here; closeFile is the way
// to learn of them.
Files::~Files() { closeAllFilesQuietly(); }

// Gives the lowest free number from 1 up. Nothing is reserved: a second call before openFile gives
// the same number again.
int Files::freeFileNumber() const {
  for (int number = 1; number <= kMaxFileNumber; ++number) {
    if (!open_[number]) return number;
  }
  fail(Message::kTooManyFiles);
}

// The range is tested before the table is indexed, so callers can pass a number unchecked.
Files::OpenFile& Files::openEntry(int number) {
  if (number < 1 || number > kMaxFileNumber || !open_[number]) {
    fail(Message::kBadFileNameOrNumber);
  }
  return *open_[number];
}

bool Files::isOpen(dev_t device, ino_t inode) const {
  for (const auto& file : open_) {
    // Inode numbers are unique only within one device, so both must agree.
    if (file && file->device == device && file->inode == inode) return true;
  }
  return false;
}

std::string Files::resolvedPath(std::string_view name) {
  return resolveName(os_, currentDirectory_, name).path;
}

// The entry is built apart and put in the table by the last statement, so a failure on the way
// leaves the number free.
void Files::openFile(std::string_view name, OpenMode mode, int number) {
  if (number < 1 || number > kMaxFileNumber || name.empty()) fail(Message::kBadFileNameOrNumber);
  if (open_[number]) fail(Message::kFileAlreadyOpen);
  checkFileName(name, false);
  const ResolvedName resolved = resolveName(os_, currentDirectory_, name);
  if (!resolved.directoryFound) fail(Message::kPathNotFound);

  auto file = std::make_unique<OpenFile>();
  file->mode = mode;
  file->path = resolved.path;

  if (mode == OpenMode::kReading) {
    if (!resolved.exists) fail(Message::kFileNotFound);
    const int fd = os_.open(resolved.path, O_RDONLY, 0);
    if (fd < 0) {
      const int error = errno;
      if (error == EACCES || error == EPERM) fail(Message::kPathFileAccessError);
      if (error == EWOULDBLOCK) fail(Message::kPermissionDenied);
      if (error == ENOTDIR) fail(Message::kPathNotFound);
      if (error == EIO) fail(Message::kDeviceIoError);
      if (error == EROFS) fail(Message::kPermissionDenied);
      // Whatever is left, ENOENT included, is reported as a file not found.
      fail(Message::kFileNotFound);
    }
    auto image = std::make_shared<FileImage>();
    struct stat info;
    // Errors are collected here instead of thrown at once, so that the descriptor is closed first.
    int error = 0;
    if (os_.fstat(fd, &info) != 0) {
      error = errno;
    } else if (S_ISDIR(info.st_mode)) {
      // A directory can be opened with O_RDONLY, so it is caught here and reported below as an
      // access error.
      error = EISDIR;
    } else {
      // Readers are recorded too, so that writing over, deleting or renaming the file is refused
      // while it is open. Reading makes no isOpen test: several numbers may read one file.
      file->device = info.st_dev;
      file->inode = info.st_ino;
      image->statSize = info.st_size;
      // Nanoseconds since the epoch: 2 seconds and 5 nanoseconds give 2000000005.
      image->statModified =
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
      image->statInode = info.st_ino;
      try {
        // Read straight into the image, growing it when the file is longer
        // than it was said to be (someone may be appending).
        std::string& bytes = image->bytes;
        std::size_t used = 0;
        // The extra byte leaves room for the read that finds the end. For 100 bytes the buffer has
        // 101: one read can give 100, the next asks for 1 and gets 0, and the size is cut back to
        // 100.
        bytes.resize(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)) + 1);
        for (;;) {
          // Without more room the next read would ask for 0 bytes, and its result of 0 would pass
          // for the end of the file.
          if (used == bytes.size()) bytes.resize(bytes.size() + kReadChunk);
          const ssize_t got = os_.read(fd, bytes.data() + used, bytes.size() - used);
          if (got < 0) {
            error = errno;
            break;
          }
          if (got == 0) break;
          used += static_cast<std::size_t>(got);
        }
        bytes.resize(used);
      } catch (const std::bad_alloc&) {
        os_.close(fd);
        fail(Message::kOutOfMemory);
      }
    }
    // An earlier error is kept; a failed close counts only when the reading went well.
    if (os_.close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
      if (error == EISDIR) fail(Message::kPathFileAccessError);
      failErrno(error);
    }
    image->classify();
    file->image = std::move(image);
  } else {
    if (resolved.exists) {
      struct stat info;
      if (os_.stat(resolved.path, &info) != 0) failErrno(errno);
      // This must come before the open below, whose O_TRUNC would empty a file that another number
      // is using.
      if (isOpen(info.st_dev, info.st_ino)) fail(Message::kFileAlreadyOpen);
      if (S_ISDIR(info.st_mode)) fail(Message::kPathFileAccessError);
    }
    const int fd = os_.open(resolved.path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
      const int error = errno;
      if (error == EACCES || error == EPERM || error == EISDIR) fail(Message::kPathFileAccessError);
      if (error == EWOULDBLOCK || error == EROFS) fail(Message::kPermissionDenied);
      if (error == ENOENT || error == ENOTDIR) fail(Message::kPathNotFound);
      if (error == ENOSPC || error == EDQUOT) fail(Message::kDiskFull);
      if (error == EIO) fail(Message::kDeviceIoError);
      // Whatever is left, such as EMFILE when the process has no descriptors to spare, is reported
      // as too many files.
      fail(Message::kTooManyFiles);
    }
    struct stat info;
    // The identity is taken from the descriptor, since the file may have been created only by this
    // open.
    if (os_.fstat(fd, &info) != 0) {
      const int error = errno;
      os_.close(fd);
      failErrno(error);
    }
    file->fd = fd;
    file->device = info.st_dev;
    file->inode = info.st_ino;
  }
  open_[number] = std::move(file);
}

// Repeats until the whole buffer is out, as write may take only a part.
void Files::flushBuffer(OpenFile& file) {
  std::size_t done = 0;
  while (done < file.buffer.size()) {
    const ssize_t wrote = os_.write(file.fd, file.buffer.data() + done, file.buffer.size() - done);
    if (wrote < 0) {
      const int error = errno;
      // Drops what was written, so that a later flush does not send it twice. If 60 of 100 bytes
      // went out before the error, 40 stay and written has grown by 60.
      file.buffer.erase(0, done);
      failErrno(error);
    }
    done += static_cast<std::size_t>(wrote);
    file.written += wrote;
  }
  file.buffer.clear();
}

// Flushes and closes a file being written; readers have no descriptor left to close. When quiet, a
// failed flush still goes on to the close. Setting fd to -1 makes a second call do nothing.
void Files::closeEntry(OpenFile& file, bool quiet) {
  if (file.mode != OpenMode::kWriting || file.fd < 0) return;
  int error = 0;
  try {
    flushBuffer(file);
  } catch (const Failure&) {
    if (!quiet) {
      // The descriptor is given up before the failure is passed on, as the entry is about to be
      // destroyed.
      os_.close(file.fd);
      file.fd = -1;
      throw;
    }
  }
  if (os_.close(file.fd) != 0) error = errno;
  file.fd = -1;
  if (error != 0 && !quiet) failErrno(error);
}

void Files::closeFile(int number) {
  if (number < 1 || number > kMaxFileNumber || !open_[number]) return;
  // Taken out of the table first, so that the number is free again even when closeEntry throws.
  std::unique_ptr<OpenFile> file = std::move(open_[number]);
  closeEntry(*file, false);
}

void Files::closeAllFiles() {
  // The first failure ends the loop and leaves the higher numbers open.
  for (int number = 1; number <= kMaxFileNumber; ++number) closeFile(number);
}

void Files::closeAllFilesQuietly() noexcept {
  for (auto& file : open_) {
    if (!file) continue;
    try {
      // closeEntry absorbs only Failure; the catch below stops anything else from leaving this
      // noexcept function.
      closeEntry(*file, true);
    } catch (...) {
    }
    file.reset();
  }
}

Text Files::readLine(int number) {
  Text line;
  readLine(number, line);
  return line;
}

void Files::readLine(int number, Text& line) {
  OpenFile& file = openEntry(number);
  // A file open for writing gives the same message as a file read to its end, unlike atEnd, which
  // reports a bad mode.
  if (file.mode != OpenMode::kReading) fail(Message::kInputPastEndOfFile);
  if (file.offset >= file.image->end) fail(Message::kInputPastEndOfFile);
  // readImageLine returns the offset at which the next line starts.
  file.offset = readImageLine(*file.image, file.offset, line);
}

bool Files::atEnd(int number) {
  OpenFile& file = openEntry(number);
  if (file.mode != OpenMode::kReading) fail(Message::kBadFileMode);
  return file.offset >= file.image->end;
}

// The position of the next byte, counted from 1. With 10 bytes written and 5 still in the buffer
// it is 16.
std::int64_t Files::filePosition(int number) {
  OpenFile& file = openEntry(number);
  if (file.mode == OpenMode::kReading) return static_cast<std::int64_t>(file.offset) + 1;
  return file.written + static_cast<std::int64_t>(file.buffer.size()) + 1;
}

void Files::seekFile(int number, std::int64_t position) {
  OpenFile& file = openEntry(number);
  if (position < 1) fail(Message::kBadRecordNumber);
  if (file.mode != OpenMode::kReading) fail(Message::kBadFileMode);
  // Position 1 is offset 0. A position beyond the end is accepted; atEnd is then true and readLine
  // fails.
  file.offset = static_cast<std::size_t>(position - 1);
}

std::int64_t Files::fileLength(int number) {
  OpenFile& file = openEntry(number);
  if (file.mode == OpenMode::kReading) return static_cast<std::int64_t>(file.image->bytes.size());
  // Once the buffer is out, written is the full length, because the file was emptied when opened.
  // A write error can therefore surface here.
  flushBuffer(file);
  return file.written;
}

void Files::printText(int number, std::string_view text) {
  OpenFile& file = openEntry(number);
  if (file.mode != OpenMode::kWriting) fail(Message::kBadFileMode);
  file.buffer.append(text);
  // Most calls only append, so a full disk may be reported by a later print, or as late as the
  // close.
  if (file.buffer.size() >= kWriteBuffer) flushBuffer(file);
}

void Files::printLineEnd(int number) { printText(number, lineEnd(number)); }

std::string_view Files::lineEnd(int number) {
  return openEntry(number).lineFeedEnds ? std::string_view("\n") : std::string_view("\r\n");
}

// Writes exactly width bytes: with width 5, "abc" gets two blanks and "abcdefg" becomes "abcde".
// Width 0 writes nothing but still checks the number and mode.
void Files::writeField(int number, std::string_view text, std::int64_t width) {
  if (width < 0) fail(Message::kIllegalFunctionCall);
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) {
    printText(number, text.substr(0, w));
  } else {
    printText(number, text);
    printText(number, std::string(w - text.size(), ' '));
  }
}

// Works in two passes: every victim is checked before the first is removed, so an open file among
// the matches stops the call with nothing deleted.
void Files::deleteFile(std::string_view name) {
  if (name.empty()) fail(Message::kBadFileNameOrNumber);
  checkFileName(name, true);
  const bool wild = name.find_first_of("*?") != std::string_view::npos;
  std::vector<std::string> victims;
  if (!wild) {
    const ResolvedName resolved = resolveName(os_, currentDirectory_, name);
    if (!resolved.directoryFound) fail(Message::kPathNotFound);
    if (!resolved.exists) fail(Message::kFileNotFound);
    victims.push_back(resolved.path);
  } else {
    // The pattern is the last part; the directory before it is looked up as usual.
    const std::size_t cut = name.find_last_of("/\\");
    const std::string_view pattern = cut == std::string_view::npos ? name : name.substr(cut + 1);
    std::string directory = currentDirectory_;
    if (cut != std::string_view::npos) {
      const ResolvedName dir = resolveName(os_, currentDirectory_, name.substr(0, cut + 1));
      // With cut 0 the directory is the root "/", for which exists is not asked.
      if (!dir.directoryFound || (!dir.exists && cut != 0)) fail(Message::kPathNotFound);
      directory = dir.path;
    }
    std::vector<DirectoryEntry> entries;
    if (os_.listDirectory(directory, entries) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) fail(Message::kPathNotFound);
      failErrno(errno);
    }
    for (const DirectoryEntry& entry : entries) {
      // A wildcard passes over directories and names that begin with a dot.
      if (entry.isDirectory || entry.name.front() == '.') continue;
      if (matchesWildcard(pattern, entry.name)) victims.push_back(joinPath(directory, entry.name));
    }
    if (victims.empty()) fail(Message::kFileNotFound);
  }
  for (const std::string& path : victims) {
    struct stat info;
    if (os_.stat(path, &info, false) != 0) {
      if (errno == ENOENT) fail(Message::kFileNotFound);
      failErrno(errno);
    }
    if (S_ISDIR(info.st_mode)) fail(Message::kFileNotFound);
    if (isOpen(info.st_dev, info.st_ino)) fail(Message::kFileAlreadyOpen);
  }
  for (const std::string& path : victims) {
    // A failure here ends the call; files removed earlier in the loop stay removed.
    if (os_.unlink(path) != 0) {
      const int error = errno;
      if (error == ENOENT) fail(Message::kFileNotFound);
      if (error == EROFS) fail(Message::kPermissionDenied);
      if (error == EIO) fail(Message::kDeviceIoError);
      fail(Message::kPathFileAccessError);
    }
  }
}

void Files::renameFile(std::string_view from, std::string_view to) {
  if (from.empty() || to.empty()) fail(Message::kBadFileNameOrNumber);
  checkFileName(from, false);
  checkFileName(to, false);
  const ResolvedName source = resolveName(os_, currentDirectory_, from);
  const ResolvedName target = resolveName(os_, currentDirectory_, to);
  if (!source.directoryFound || !target.directoryFound) fail(Message::kPathNotFound);
  if (!source.exists) fail(Message::kFileNotFound);
  if (target.exists) fail(Message::kFileAlreadyExists);
  struct stat info;
  if (os_.stat(source.path, &info, false) != 0) failErrno(errno);
  if (isOpen(info.st_dev, info.st_ino)) fail(Message::kFileAlreadyOpen);
  // A target that appears after the test above can still make the rename fail; renameFailure then
  // reports EEXIST as kFileAlreadyExists too.
  if (os_.rename(source.path, target.path, true) != 0) fail(renameFailure(errno));
}

void Files::changeDirectory(std::string_view path) {
  if (path.empty()) fail(Message::kPathNotFound);
  const ResolvedName resolved = resolveName(os_, currentDirectory_, path);
  if (!resolved.directoryFound) fail(Message::kPathNotFound);
  if (os_.chdir(resolved.path) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) fail(Message::kPathNotFound);
    if (error == EIO) fail(Message::kDeviceIoError);
    fail(Message::kPathFileAccessError);
  }
  // Changed only after chdir has succeeded, so a failed call leaves later names resolving as
  // before.
  currentDirectory_ = resolved.path;
}

// The caller shares ownership, so the image stays valid after the file is closed.
std::shared_ptr<const FileImage> Files::image(int number) {
  OpenFile& file = openEntry(number);
  if (file.mode != OpenMode::kReading) fail(Message::kBadFileMode);
  return file.image;
}

void Files::setLineFeedEnds(int number, bool lineFeedEnds) {
  // Affects only line ends printed from now on.
  openEntry(number).lineFeedEnds = lineFeedEnds;
}

// The reference points into the entry and is void once the file is closed.
const std::string& Files::pathOf(int number) { return openEntry(number).path; }

void Files::syncFile(int number) {
  OpenFile& file = openEntry(number);
  if (file.mode != OpenMode::kWriting) fail(Message::kBadFileMode);
  // fsync covers only what the system has been given, so the buffer must go out first.
  flushBuffer(file);
  if (os_.fsync(file.fd) != 0) failErrno(errno);
}

// Gives the file being written the owner and permissions of model, a path passed to stat as it is,
// without resolveName.
void Files::copyAccessFrom(int number, const std::string& model) {
  OpenFile& file = openEntry(number);
  if (file.mode != OpenMode::kWriting) fail(Message::kBadFileMode);
  struct stat info;
  if (os_.stat(model, &info) != 0) failErrno(errno);
  // Only root may give files away freely, so other users keep their own ownership. This comes
  // before fchmod because a change of owner can clear the set-user-ID and set-group-ID bits.
  if (geteuid() == 0 && os_.fchown(file.fd, info.st_uid, info.st_gid) != 0) failErrno(errno);
  // The mask keeps the permission, set-ID and sticky bits and drops the file type.
  if (os_.fchmod(file.fd, info.st_mode & 07777) != 0) failErrno(errno);
}

}  // namespace tavlorn

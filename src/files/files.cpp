#include "files/files.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

#include "files/file_errors.h"
#include "files/names.h"

namespace tavlorn {

namespace {

// Large enough that a catalogue is written in a handful of calls.
constexpr std::size_t kWriteBuffer = 64 * 1024;
constexpr std::size_t kReadChunk = 64 * 1024;

// Reads what the handle gives into `bytes`, growing it when the file is
// longer than it was said to be (someone may be appending). Returns the
// errno of a failed read, or 0.
int readAll(SystemCalls& os, int handle, std::int64_t expected, std::string& bytes) {
  std::size_t used = 0;
  bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(expected, 0)) + 1);
  for (;;) {
    if (used == bytes.size()) bytes.resize(bytes.size() + kReadChunk);
    const long got = os.read(handle, bytes.data() + used, bytes.size() - used);
    if (got < 0) return errno;
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
  }
  bytes.resize(used);
  return 0;
}

}  // namespace

OutputFile::OutputFile(SystemCalls& os, std::string path, int handle)
    : os_(os), path_(std::move(path)), handle_(handle) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : os_(other.os_),
      path_(std::move(other.path_)),
      handle_(std::exchange(other.handle_, -1)),
      buffer_(std::move(other.buffer_)) {}

OutputFile::~OutputFile() {
  if (handle_ < 0) return;
  // What was written before the failure still reaches the file, as far as
  // the system takes it.
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const long wrote = os_.write(handle_, rest.data(), rest.size());
    if (wrote <= 0) break;
    rest.remove_prefix(static_cast<std::size_t>(wrote));
  }
  os_.close(handle_);
}

void OutputFile::write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kWriteBuffer) flush();
}

void OutputFile::flush() {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const long wrote = os_.write(handle_, buffer_.data() + done, buffer_.size() - done);
    if (wrote < 0) {
      const int error = errno;
      buffer_.erase(0, done);
      failCall(os_, FileOperation::kWrite, error, path_);
    }
    done += static_cast<std::size_t>(wrote);
  }
  buffer_.clear();
}

void OutputFile::sync() {
  flush();
  if (os_.sync(handle_) != 0) failCall(os_, FileOperation::kSync, errno, path_);
}

void OutputFile::close() {
  flush();
  const int handle = std::exchange(handle_, -1);
  if (os_.close(handle) != 0) failCall(os_, FileOperation::kClose, errno, path_);
}

void OutputFile::copyAccessFrom(const std::string& model) {
  if (os_.copyAccess(handle_, model) != 0) {
    failCall(os_, FileOperation::kSetAccess, errno, path_);
  }
}

Files::Files(SystemCalls& os, std::string currentDirectory)
    : os_(os), currentDirectory_(std::move(currentDirectory)) {}

std::string Files::resolvedPath(std::string_view name) {
  return resolveName(os_, currentDirectory_, name).path;
}

FileImage Files::readImage(std::string_view name) {
  if (name.empty()) failOn(ErrorCode::kBadFileNameOrNumber, "", "no file name");
  checkFileName(name);
  const ResolvedName resolved = resolveName(os_, currentDirectory_, name);
  if (!resolved.directoryFound) failOn(ErrorCode::kPathNotFound, resolved.path, "cannot open");
  if (!resolved.exists) failOn(ErrorCode::kFileNotFound, resolved.path, "cannot open");
  const int handle = os_.openForReading(resolved.path);
  if (handle < 0) failCall(os_, FileOperation::kOpen, errno, resolved.path);

  FileImage image;
  if (os_.statusOf(handle, image.status) != 0) {
    const int error = errno;
    os_.close(handle);
    failCall(os_, FileOperation::kExamine, error, resolved.path);
  }
  if (image.status.kind == FileKind::kDirectory) {
    os_.close(handle);
    failCall(os_, FileOperation::kOpen, EISDIR, resolved.path);
  }
  int error = 0;
  try {
    error = readAll(os_, handle, image.status.size, image.bytes);
  } catch (const std::bad_alloc&) {
    os_.close(handle);
    failOn(ErrorCode::kOutOfMemory, resolved.path, "cannot hold");
  }
  if (error != 0) {
    os_.close(handle);
    failCall(os_, FileOperation::kRead, error, resolved.path);
  }
  if (os_.close(handle) != 0) failCall(os_, FileOperation::kClose, errno, resolved.path);
  image.classify();
  return image;
}

OutputFile Files::create(std::string_view name) {
  if (name.empty()) failOn(ErrorCode::kBadFileNameOrNumber, "", "no file name");
  checkFileName(name);
  const ResolvedName resolved = resolveName(os_, currentDirectory_, name);
  if (!resolved.directoryFound) failOn(ErrorCode::kPathNotFound, resolved.path, "cannot create");
  if (resolved.exists) {
    FileStatus status;
    if (os_.status(resolved.path, status) != 0) {
      failCall(os_, FileOperation::kExamine, errno, resolved.path);
    }
    if (status.kind == FileKind::kDirectory) {
      failCall(os_, FileOperation::kCreate, EISDIR, resolved.path);
    }
  }
  const int handle = os_.createForWriting(resolved.path);
  if (handle < 0) failCall(os_, FileOperation::kCreate, errno, resolved.path);
  return OutputFile(os_, resolved.path, handle);
}

bool Files::isPresent(std::string_view name) {
  if (name.empty()) failOn(ErrorCode::kBadFileNameOrNumber, "", "no file name");
  checkFileName(name);
  const ResolvedName resolved = resolveName(os_, currentDirectory_, name);
  // A directory on the way that is not there means the file is not there either.
  if (!resolved.directoryFound || !resolved.exists) return false;
  FileStatus status;
  if (os_.status(resolved.path, status) != 0) {
    if (errno == ENOENT) return false;
    failCall(os_, FileOperation::kExamine, errno, resolved.path);
  }
  if (status.kind == FileKind::kDirectory) {
    failOn(ErrorCode::kPathFileAccessError, resolved.path, "is a directory, not a file");
  }
  // A FIFO, device or socket is no file of the area (and opening a FIFO would hang).
  return status.kind == FileKind::kRegular && status.size > 0;
}

void Files::deleteFile(std::string_view name) {
  if (name.empty()) failOn(ErrorCode::kBadFileNameOrNumber, "", "no file name");
  checkFileName(name);
  const ResolvedName resolved = resolveName(os_, currentDirectory_, name);
  if (!resolved.directoryFound) failOn(ErrorCode::kPathNotFound, resolved.path, "cannot delete");
  if (!resolved.exists) failOn(ErrorCode::kFileNotFound, resolved.path, "cannot delete");
  FileStatus status;
  if (os_.status(resolved.path, status, false) != 0) {
    failCall(os_, FileOperation::kExamine, errno, resolved.path);
  }
  if (status.kind == FileKind::kDirectory) {
    failOn(ErrorCode::kFileNotFound, resolved.path, "is a directory, not a file");
  }
  if (os_.remove(resolved.path) != 0) failCall(os_, FileOperation::kDelete, errno, resolved.path);
}

std::string Files::deleteIfPresent(std::string_view name) {
  checkFileName(name);
  const ResolvedName resolved = resolveName(os_, currentDirectory_, name);
  if (!resolved.exists) return {};
  FileStatus status;
  if (os_.status(resolved.path, status, false) != 0) {
    if (errno == ENOENT) return {};
    failCall(os_, FileOperation::kExamine, errno, resolved.path);
  }
  if (status.kind == FileKind::kDirectory) return {};
  if (os_.remove(resolved.path) != 0) return os_.reason(errno);
  return {};
}

void Files::renameFile(std::string_view from, std::string_view to) {
  if (from.empty() || to.empty()) failOn(ErrorCode::kBadFileNameOrNumber, "", "no file name");
  checkFileName(from);
  checkFileName(to);
  const ResolvedName source = resolveName(os_, currentDirectory_, from);
  const ResolvedName target = resolveName(os_, currentDirectory_, to);
  if (!source.directoryFound || !target.directoryFound) {
    failOn(ErrorCode::kPathNotFound, source.path, "cannot rename");
  }
  if (!source.exists) failOn(ErrorCode::kFileNotFound, source.path, "cannot rename");
  if (target.exists) failOn(ErrorCode::kFileAlreadyExists, target.path, "is in the way of a rename");
  if (os_.rename(source.path, target.path, true) != 0) {
    failCall(os_, FileOperation::kRename, errno, source.path);
  }
}

void Files::changeDirectory(std::string_view path) {
  if (path.empty()) failOn(ErrorCode::kPathNotFound, "", "no directory name");
  const ResolvedName resolved = resolveName(os_, currentDirectory_, path);
  if (!resolved.directoryFound) failOn(ErrorCode::kPathNotFound, resolved.path, "cannot enter");
  if (os_.checkDirectory(resolved.path) != 0) {
    failCall(os_, FileOperation::kEnter, errno, resolved.path);
  }
  currentDirectory_ = resolved.path;
}

}  // namespace tavlorn

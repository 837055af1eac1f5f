#include "files/directory_lock.h"

#include <cerrno>
#include <utility>

#include "files/file_errors.h"

namespace tavlorn {

DirectoryLock::DirectoryLock(SystemCalls& os, const std::string& directory, bool exclusive)
    : os_(os), directory_(directory) {
  handle_ = os_.openDirectory(directory);
  if (handle_ < 0) failCall(os_, FileOperation::kOpenDirectory, errno, directory);
  if (os_.lock(handle_, exclusive) != 0) {
    const int error = errno;
    os_.close(handle_);
    handle_ = -1;
    failCall(os_, FileOperation::kLock, error, directory);
  }
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : os_(other.os_),
      directory_(std::move(other.directory_)),
      handle_(std::exchange(other.handle_, -1)) {}

DirectoryLock::~DirectoryLock() {
  if (handle_ >= 0) os_.close(handle_);
}

void DirectoryLock::release() {
  const int handle = std::exchange(handle_, -1);
  if (handle >= 0 && os_.close(handle) != 0) {
    failCall(os_, FileOperation::kClose, errno, directory_);
  }
}

}  // namespace tavlorn

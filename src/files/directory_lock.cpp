#include "files/directory_lock.h"

#include <cerrno>
#include <utility>

#include "files/file_errors.h"

namespace tavlorn {

DirectoryLock::DirectoryLock(SystemCalls& os, const std::string& directory, bool exclusive,
                             HeldDirectory* held)
    : os_(os), directory_(directory), held_(nullptr) {
  handle_ = os_.openDirectory(directory);
  if (handle_ < 0) failCall(os_, FileOperation::kOpenDirectory, errno, directory);
  if (os_.lock(handle_, exclusive) != 0) {
    const int error = errno;
    os_.close(handle_);
    handle_ = -1;
    failCall(os_, FileOperation::kLock, error, directory);
  }
  if (held) {
    // What was listed before the lock was taken may have changed since.
    held->directory = directory;
    held->handle = handle_;
    held->forget();
    held_ = held;
  }
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : os_(other.os_),
      directory_(std::move(other.directory_)),
      handle_(std::exchange(other.handle_, -1)),
      held_(std::exchange(other.held_, nullptr)) {}

DirectoryLock::~DirectoryLock() {
  letGo();
  if (handle_ >= 0) os_.close(handle_);
}

void DirectoryLock::letGo() noexcept {
  if (held_ && held_->directory == directory_ && held_->handle == handle_) {
    held_->directory.clear();
    held_->handle = -1;
    held_->forget();
  }
  held_ = nullptr;
}

void DirectoryLock::release() {
  letGo();
  const int handle = std::exchange(handle_, -1);
  if (handle >= 0 && os_.close(handle) != 0) {
    failCall(os_, FileOperation::kClose, errno, directory_);
  }
}

}  // namespace tavlorn

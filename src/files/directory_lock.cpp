#include "files/directory_lock.h"

#include <cerrno>
#include <utility>

#include "files/file_errors.h"

namespace tavlorn {

DirectoryLock::DirectoryLock(SystemCalls& os, const std::string& directory, bool exclusive,
                             HeldDirectory* held)
    : os_(os), directory_(directory), handle_(os, os.openDirectory(directory)), held_(nullptr) {
  if (!handle_.isOpen()) failCall(os_, FileOperation::kOpenDirectory, errno, directory);
  if (os_.lock(handle_.get(), exclusive) != 0) {
    failCall(os_, FileOperation::kLock, errno, directory);
  }
  if (held) {
    // What was listed before the lock was taken may have changed since.
    held->directory = directory;
    held->handle = handle_.get();
    held->forget();
    held_ = held;
  }
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : os_(other.os_),
      directory_(std::move(other.directory_)),
      handle_(std::move(other.handle_)),
      held_(std::exchange(other.held_, nullptr)) {}

DirectoryLock::~DirectoryLock() {
  letGo();
}

void DirectoryLock::letGo() noexcept {
  if (held_ && held_->directory == directory_ && held_->handle == handle_.get()) {
    held_->directory.clear();
    held_->handle = -1;
    held_->forget();
  }
  held_ = nullptr;
}

void DirectoryLock::release() {
  letGo();
  if (handle_.isOpen() && handle_.close() != 0) {
    failCall(os_, FileOperation::kClose, errno, directory_);
  }
}

}  // namespace tavlorn

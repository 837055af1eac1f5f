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

DirectoryLock::~DirectoryLock() {
  if (handle_ >= 0) os_.close(handle_);
}

void DirectoryLock::release() {
  const int handle = std::exchange(handle_, -1);
  if (handle >= 0 && os_.close(handle) != 0) {
    failCall(os_, FileOperation::kClose, errno, directory_);
  }
}

void syncDirectory(SystemCalls& os, const std::string& directory) {
  const int handle = os.openDirectory(directory);
  if (handle < 0) failCall(os, FileOperation::kOpenDirectory, errno, directory);
  const int synced = os.sync(handle);
  const int error = errno;
  if (os.close(handle) != 0 && synced == 0) failCall(os, FileOperation::kClose, errno, directory);
  if (synced != 0 && error != EINVAL && error != EROFS) {
    failCall(os, FileOperation::kSync, error, directory);
  }
}

}  // namespace tavlorn

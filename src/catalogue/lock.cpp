#include "catalogue/lock.h"

#include <fcntl.h>

#include <cerrno>

#include "primitives/failure.h"

namespace tavlorn {

DirectoryLock::DirectoryLock(SystemCalls& os, const std::string& directory) : os_(os) {
  fd_ = os_.open(directory, O_RDONLY | O_DIRECTORY, 0);
  if (fd_ < 0) throw Failure(messageForErrno(errno));
  if (os_.lockExclusive(fd_) != 0) {
    const int error = errno;
    os_.close(fd_);
    // Whatever keeps us from the lock, the job must not go on without it.
    if (error == EWOULDBLOCK || error == EACCES || error == EPERM) {
      throw Failure(Message::kPermissionDenied);
    }
    throw Failure(messageForErrno(error));
  }
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) os_.close(fd_);
}

void DirectoryLock::release() {
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && os_.close(fd) != 0) throw Failure(messageForErrno(errno));
}

}  // namespace tavlorn

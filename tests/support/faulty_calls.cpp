#include "support/faulty_calls.h"

#include <cerrno>

namespace tavlorn::testing {

bool FaultyCalls::shouldFail(CallKind kind, const std::string* path) {
  ++total_;
  const long n = ++counts_[static_cast<int>(kind)];
  if (hook_ && hookKind_ == kind && hookAt_ == n) {
    auto hook = std::move(hook_);
    hook_ = nullptr;
    hook();
  }
  if (path && pathKind_ == kind && path->size() >= pathSuffix_.size() &&
      path->compare(path->size() - pathSuffix_.size(), pathSuffix_.size(), pathSuffix_) == 0) {
    failedOnce_ = true;
    errno = pathError_;
    return true;
  }
  const long index = kind_ ? (kind_ == kind ? n : 0) : total_;
  if (failAt_ != 0 && index == failAt_) {
    failedOnce_ = true;
    errno = error_;
    return true;
  }
  return false;
}

int FaultyCalls::open(const std::string& path, int flags, mode_t mode) {
  return shouldFail(CallKind::kOpen, &path) ? -1 : SystemCalls::open(path, flags, mode);
}
ssize_t FaultyCalls::read(int fd, void* buffer, size_t size) {
  return shouldFail(CallKind::kRead) ? -1 : SystemCalls::read(fd, buffer, size);
}
ssize_t FaultyCalls::write(int fd, const void* buffer, size_t size) {
  return shouldFail(CallKind::kWrite) ? -1 : SystemCalls::write(fd, buffer, size);
}
int FaultyCalls::fsync(int fd) {
  return shouldFail(CallKind::kFsync) ? -1 : SystemCalls::fsync(fd);
}
int FaultyCalls::close(int fd) {
  // The descriptor is released even when the call reports a failure.
  if (shouldFail(CallKind::kClose)) {
    const int error = errno;
    SystemCalls::close(fd);
    errno = error;
    return -1;
  }
  return SystemCalls::close(fd);
}
int FaultyCalls::rename(const std::string& from, const std::string& to, bool noReplace) {
  return shouldFail(CallKind::kRename, &to) ? -1 : SystemCalls::rename(from, to, noReplace);
}
int FaultyCalls::link(const std::string& from, const std::string& to) {
  return shouldFail(CallKind::kLink, &to) ? -1 : SystemCalls::link(from, to);
}
int FaultyCalls::unlink(const std::string& path) {
  return shouldFail(CallKind::kUnlink, &path) ? -1 : SystemCalls::unlink(path);
}
int FaultyCalls::chdir(const std::string& path) {
  return shouldFail(CallKind::kChdir, &path) ? -1 : SystemCalls::chdir(path);
}
int FaultyCalls::stat(const std::string& path, struct stat* info, bool follow) {
  return shouldFail(CallKind::kStat, &path) ? -1 : SystemCalls::stat(path, info, follow);
}
int FaultyCalls::fstat(int fd, struct stat* info) {
  return shouldFail(CallKind::kStat) ? -1 : SystemCalls::fstat(fd, info);
}
int FaultyCalls::listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
  return shouldFail(CallKind::kListDirectory, &path) ? -1 : SystemCalls::listDirectory(path, entries);
}
int FaultyCalls::fchmod(int fd, mode_t mode) {
  return shouldFail(CallKind::kChmod) ? -1 : SystemCalls::fchmod(fd, mode);
}
int FaultyCalls::fchown(int fd, uid_t owner, gid_t group) {
  return shouldFail(CallKind::kChmod) ? -1 : SystemCalls::fchown(fd, owner, group);
}
int FaultyCalls::lockExclusive(int fd) {
  return shouldFail(CallKind::kLock) ? -1 : SystemCalls::lockExclusive(fd);
}

}  // namespace tavlorn::testing

#include "support/faulty_calls.h"

#include <cerrno>
#include <cstring>

namespace tavlorn::testing {

namespace {

// Tests name paths with "/" (or with a temporary directory's own "\" on
// Windows); on Windows the file layer writes "\".
bool endsWithPath(const std::string& path, const std::string& suffix) {
  if (path.size() < suffix.size()) return false;
  for (std::size_t i = 0, at = path.size() - suffix.size(); i < suffix.size(); ++i, ++at) {
    const char c = path[at] == '\\' ? '/' : path[at];
    if (c != (suffix[i] == '\\' ? '/' : suffix[i])) return false;
  }
  return true;
}

}  // namespace

bool FaultyCalls::shouldFail(CallKind kind, const std::string* path) {
  ++total_;
  lastFailedHere_ = false;
  const long n = ++counts_[static_cast<int>(kind)];
  if (hook_ && hookKind_ == kind && hookAt_ == n) {
    auto hook = std::move(hook_);
    hook_ = nullptr;
    hook();
  }
  for (const PathFault& fault : pathFaults_) {
    if (path && fault.kind == kind && endsWithPath(*path, fault.suffix)) {
      failedOnce_ = lastFailedHere_ = true;
      errno = fault.error;
      return true;
    }
  }
  const long index = kind_ ? (kind_ == kind ? n : 0) : total_;
  if (failAt_ != 0 && index == failAt_) {
    failedOnce_ = lastFailedHere_ = true;
    errno = error_;
    return true;
  }
  return false;
}

const char* callKindName(CallKind kind) {
  switch (kind) {
    case CallKind::kOpen: return "open";
    case CallKind::kRead: return "read";
    case CallKind::kWrite: return "write";
    case CallKind::kSync: return "sync";
    case CallKind::kClose: return "close";
    case CallKind::kRename: return "rename";
    case CallKind::kLink: return "link";
    case CallKind::kRemove: return "remove";
    case CallKind::kCheckDirectory: return "checkDirectory";
    case CallKind::kStatus: return "status";
    case CallKind::kListDirectory: return "listDirectory";
    case CallKind::kCopyAccess: return "copyAccess";
    case CallKind::kLock: return "lock";
    case CallKind::kSeek: return "seek";
  }
  return "?";
}

int FaultyCalls::openForReading(const std::string& path) {
  return shouldFail(CallKind::kOpen, &path) ? -1 : SystemCalls::openForReading(path);
}
int FaultyCalls::createForWriting(const std::string& path) {
  return shouldFail(CallKind::kOpen, &path) ? -1 : SystemCalls::createForWriting(path);
}
int FaultyCalls::openDirectory(const std::string& path) {
  return shouldFail(CallKind::kOpen, &path) ? -1 : SystemCalls::openDirectory(path);
}
long FaultyCalls::read(int handle, void* buffer, std::size_t size) {
  return shouldFail(CallKind::kRead) ? -1 : SystemCalls::read(handle, buffer, size);
}
std::int64_t FaultyCalls::seek(int handle, std::int64_t offset, SeekFrom from) {
  return shouldFail(CallKind::kSeek) ? -1 : SystemCalls::seek(handle, offset, from);
}
long FaultyCalls::write(int handle, const void* buffer, std::size_t size) {
  return shouldFail(CallKind::kWrite) ? -1 : SystemCalls::write(handle, buffer, size);
}
int FaultyCalls::sync(int handle) {
  return shouldFail(CallKind::kSync) ? -1 : SystemCalls::sync(handle);
}
int FaultyCalls::close(int handle) {
  // The handle is released even when the call reports a failure.
  if (shouldFail(CallKind::kClose)) {
    const int error = errno;
    SystemCalls::close(handle);
    errno = error;
    return -1;
  }
  return SystemCalls::close(handle);
}
int FaultyCalls::status(const std::string& path, FileStatus& status, bool follow) {
  return shouldFail(CallKind::kStatus, &path) ? -1 : SystemCalls::status(path, status, follow);
}
int FaultyCalls::statusOf(int handle, FileStatus& status) {
  return shouldFail(CallKind::kStatus) ? -1 : SystemCalls::statusOf(handle, status);
}
int FaultyCalls::rename(const std::string& from, const std::string& to, bool noReplace) {
  return shouldFail(CallKind::kRename, &to) ? -1 : SystemCalls::rename(from, to, noReplace);
}
int FaultyCalls::link(const std::string& from, const std::string& to) {
  return shouldFail(CallKind::kLink, &to) ? -1 : SystemCalls::link(from, to);
}
int FaultyCalls::remove(const std::string& path) {
  return shouldFail(CallKind::kRemove, &path) ? -1 : SystemCalls::remove(path);
}
int FaultyCalls::checkDirectory(const std::string& path) {
  return shouldFail(CallKind::kCheckDirectory, &path) ? -1 : SystemCalls::checkDirectory(path);
}
int FaultyCalls::listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
  return shouldFail(CallKind::kListDirectory, &path) ? -1
                                                     : SystemCalls::listDirectory(path, entries);
}
int FaultyCalls::copyAccess(int handle, const std::string& model) {
  return shouldFail(CallKind::kCopyAccess) ? -1 : SystemCalls::copyAccess(handle, model);
}
int FaultyCalls::lock(int handle, bool exclusive) {
  return shouldFail(CallKind::kLock) ? -1 : SystemCalls::lock(handle, exclusive);
}
int FaultyCalls::resolveLinks(const std::string& path, std::string& resolved) {
  return shouldFail(CallKind::kStatus, &path) ? -1 : SystemCalls::resolveLinks(path, resolved);
}
std::string FaultyCalls::reason(int error) {
  return lastFailedHere_ ? std::strerror(error) : SystemCalls::reason(error);
}

}  // namespace tavlorn::testing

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

bool FaultyCalls::intercept(const Call& call) {
  const CallKind kind = call.kind;
  const std::string* path = call.path;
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

std::string FaultyCalls::reason(int error) {
  return lastFailedHere_ ? std::strerror(error) : SystemCalls::reason(error);
}

}  // namespace tavlorn::testing

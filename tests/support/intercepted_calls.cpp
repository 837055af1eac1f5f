#include "support/intercepted_calls.h"

#include <algorithm>
#include <cerrno>

namespace tavlorn::testing {

int InterceptedCalls::opened(int handle) {
  if (handle >= 0) open_.push_back(handle);
  return handle;
}

int InterceptedCalls::openForReading(const std::string& path) {
  return intercept({CallKind::kOpen, &path}) ? -1 : opened(SystemCalls::openForReading(path));
}
int InterceptedCalls::createForWriting(const std::string& path) {
  return intercept({CallKind::kOpen, &path, -1, true})
             ? -1
             : opened(SystemCalls::createForWriting(path));
}
int InterceptedCalls::openDirectory(const std::string& path) {
  return intercept({CallKind::kOpen, &path}) ? -1 : opened(SystemCalls::openDirectory(path));
}
long InterceptedCalls::read(int handle, void* buffer, std::size_t size) {
  return intercept({CallKind::kRead, nullptr, handle}) ? -1
                                                       : SystemCalls::read(handle, buffer, size);
}
long InterceptedCalls::write(int handle, const void* buffer, std::size_t size) {
  return intercept({CallKind::kWrite, nullptr, handle}) ? -1
                                                        : SystemCalls::write(handle, buffer, size);
}
std::int64_t InterceptedCalls::seek(int handle, std::int64_t offset, SeekFrom from) {
  return intercept({CallKind::kSeek, nullptr, handle}) ? -1
                                                       : SystemCalls::seek(handle, offset, from);
}
int InterceptedCalls::sync(int handle) {
  return intercept({CallKind::kSync, nullptr, handle}) ? -1 : SystemCalls::sync(handle);
}
int InterceptedCalls::close(int handle) {
  const auto held = std::find(open_.begin(), open_.end(), handle);
  if (held != open_.end()) open_.erase(held);
  if (intercept({CallKind::kClose, nullptr, handle})) {
    const int error = errno;
    SystemCalls::close(handle);
    errno = error;
    return -1;
  }
  return SystemCalls::close(handle);
}
int InterceptedCalls::status(const std::string& path, FileStatus& status, bool follow) {
  return intercept({CallKind::kStatus, &path}) ? -1 : SystemCalls::status(path, status, follow);
}
int InterceptedCalls::statusOf(int handle, FileStatus& status) {
  return intercept({CallKind::kStatus, nullptr, handle}) ? -1
                                                         : SystemCalls::statusOf(handle, status);
}
int InterceptedCalls::rename(const std::string& from, const std::string& to, bool noReplace) {
  return intercept({CallKind::kRename, &to}) ? -1 : SystemCalls::rename(from, to, noReplace);
}
int InterceptedCalls::link(const std::string& from, const std::string& to) {
  return intercept({CallKind::kLink, &to}) ? -1 : SystemCalls::link(from, to);
}
int InterceptedCalls::remove(const std::string& path) {
  return intercept({CallKind::kRemove, &path}) ? -1 : SystemCalls::remove(path);
}
int InterceptedCalls::checkDirectory(const std::string& path) {
  return intercept({CallKind::kCheckDirectory, &path}) ? -1 : SystemCalls::checkDirectory(path);
}
int InterceptedCalls::listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
  return intercept({CallKind::kListDirectory, &path}) ? -1
                                                      : SystemCalls::listDirectory(path, entries);
}
int InterceptedCalls::copyAccess(int handle, const std::string& model) {
  return intercept({CallKind::kCopyAccess, nullptr, handle})
             ? -1
             : SystemCalls::copyAccess(handle, model);
}
int InterceptedCalls::lock(int handle, bool exclusive) {
  return intercept({CallKind::kLock, nullptr, handle}) ? -1 : SystemCalls::lock(handle, exclusive);
}
std::int64_t InterceptedCalls::clock() {
  return clockSet_ ? clock_ : SystemCalls::clock();
}

std::int64_t minutesFromNow(int minutes) {
  return SystemCalls::real().clock() + std::int64_t{minutes} * 60 * 1000000000;
}

int InterceptedCalls::resolveLinks(const std::string& path, std::string& resolved) {
  return intercept({CallKind::kStatus, &path}) ? -1 : SystemCalls::resolveLinks(path, resolved);
}

}  // namespace tavlorn::testing

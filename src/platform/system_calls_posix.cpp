// The system calls on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/system_calls.h"

namespace tavlorn {

namespace {

// Calls that a signal may interrupt are simply made again.
template <typename Call>
auto retried(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

FileStatus statusFrom(const struct stat& info) {
  FileStatus status;
  if (S_ISREG(info.st_mode)) {
    status.kind = FileKind::kRegular;
  } else if (S_ISDIR(info.st_mode)) {
    status.kind = FileKind::kDirectory;
  } else if (S_ISLNK(info.st_mode)) {
    status.kind = FileKind::kSymbolicLink;
  }
  status.size = info.st_size;
  status.modified =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  status.arrived =
      static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
  status.device = info.st_dev;
  status.identity = info.st_ino;
  return status;
}

bool belongsToGroup(gid_t group) {
  if (getegid() == group) return true;
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = getgroups(count, groups.data());
  for (int i = 0; i < got; ++i) {
    if (groups[static_cast<std::size_t>(i)] == group) return true;
  }
  return false;
}

// What the C library hands out, given back however the call is left (a
// std::bad_alloc while the entries are collected, say).
struct DirectoryCloser {
  void operator()(DIR* directory) const { ::closedir(directory); }
};
struct MemoryFreer {
  void operator()(char* memory) const { std::free(memory); }
};

}  // namespace

int SystemCalls::openForReading(const std::string& path) {
  // O_NONBLOCK: a FIFO or device opens at once instead of waiting for a peer
  // (and reads from it never wait); reads of a regular file ignore it.
  return retried([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
}

int SystemCalls::createForWriting(const std::string& path) {
  return retried(
      [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666); });
}

int SystemCalls::openDirectory(const std::string& path) {
  return retried([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
}

long SystemCalls::read(int handle, void* buffer, std::size_t size) {
  return retried([&] { return ::read(handle, buffer, size); });
}

long SystemCalls::write(int handle, const void* buffer, std::size_t size) {
  return retried([&] { return ::write(handle, buffer, size); });
}

std::int64_t SystemCalls::seek(int handle, std::int64_t offset, SeekFrom from) {
  int whence = SEEK_SET;
  if (from == SeekFrom::kCurrent) whence = SEEK_CUR;
  if (from == SeekFrom::kEnd) whence = SEEK_END;
  return ::lseek(handle, static_cast<off_t>(offset), whence);
}

int SystemCalls::sync(int handle) {
  return ::fsync(handle);
}

int SystemCalls::close(int handle) {
  return ::close(handle);
}

int SystemCalls::status(const std::string& path, FileStatus& status, bool follow) {
  struct stat info;
  const int result = follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (result == 0) status = statusFrom(info);
  return result;
}

int SystemCalls::statusOf(int handle, FileStatus& status) {
  struct stat info;
  const int result = ::fstat(handle, &info);
  if (result == 0) status = statusFrom(info);
  return result;
}

int SystemCalls::rename(const std::string& from, const std::string& to, bool noReplace) {
  if (noReplace) {
    const int result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    // File systems without the flag: the caller has already checked the target.
    if (result == 0 || (errno != EINVAL && errno != ENOSYS)) return result;
  }
  return ::rename(from.c_str(), to.c_str());
}

int SystemCalls::link(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str());
}

int SystemCalls::remove(const std::string& path) {
  return ::unlink(path.c_str());
}

int SystemCalls::checkDirectory(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return -1;
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return -1;
  }
  return ::access(path.c_str(), X_OK);
}

int SystemCalls::listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(path.c_str()));
  if (directory == nullptr) return -1;
  errno = 0;
  while (const dirent* entry = ::readdir(directory.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isDirectory = entry->d_type == DT_DIR;
    bool isRegular = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info;
      std::string full = path;
      if (full != "/") full += '/';
      full += name;
      const bool known = ::lstat(full.c_str(), &info) == 0;
      isDirectory = known && S_ISDIR(info.st_mode);
      isRegular = known && S_ISREG(info.st_mode);
    }
    entries.push_back({name, isDirectory, false, isRegular});
    errno = 0;
  }
  const int error = errno;
  directory.reset();
  if (error != 0) {
    errno = error;
    return -1;
  }
  return 0;
}

int SystemCalls::copyAccess(int handle, const std::string& model) {
  struct stat info;
  struct stat own;
  if (::stat(model.c_str(), &info) != 0 || ::fstat(handle, &own) != 0) return -1;
  // As root both owner and group; as another user the group, when the user
  // belongs to it (an area shared through a group stays writable for the
  // BBS); otherwise the file stays as created. Ownership first: a change of
  // owner may clear the set-id bits that the mode then gives back. What is
  // right already is left alone: a new file is mostly its owner's, with the
  // bits the umask leaves, which are the catalogue's.
  bool chowned = false;
  if (own.st_uid != info.st_uid || own.st_gid != info.st_gid) {
    if (geteuid() == 0) {
      if (::fchown(handle, info.st_uid, info.st_gid) != 0) return -1;
      chowned = true;
    } else if (own.st_gid != info.st_gid && belongsToGroup(info.st_gid)) {
      if (::fchown(handle, static_cast<uid_t>(-1), info.st_gid) != 0) return -1;
      chowned = true;
    }
  }
  if (!chowned && (own.st_mode & 07777) == (info.st_mode & 07777)) return 0;
  return ::fchmod(handle, info.st_mode & 07777);
}

int SystemCalls::lock(int handle, bool exclusive) {
  return retried([&] { return ::flock(handle, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB); });
}

int SystemCalls::resolveLinks(const std::string& path, std::string& resolved) {
  const std::unique_ptr<char, MemoryFreer> real(::realpath(path.c_str(), nullptr));
  if (real == nullptr) return -1;
  resolved = real.get();
  return 0;
}

// Letter case counts here: an entry found by its name is spelt so.
int SystemCalls::spelling(const std::string& path, std::string& name) {
  const std::size_t slash = path.find_last_of('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  return 0;
}

std::string SystemCalls::reason(int error) {
  return std::strerror(error);
}

std::int64_t SystemCalls::clock() {
  struct timespec now;
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::string SystemCalls::convertNamesThrough(int number, const std::string& path) {
  names_ = {number, {}, 0};
  return path;
}

int SystemCalls::codePageOfNames(const std::string&) {
  return 0;
}

void SystemCalls::convertAreaNamesThrough(const std::string& directory, int number) {
  names_.area = directory;
  names_.areaCodePage = number;
}

SystemCalls& SystemCalls::real() {
  static SystemCalls calls;
  return calls;
}

}  // namespace tavlorn

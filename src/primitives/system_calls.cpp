/*
 * Passes file operations on to the operating system through virtual methods and leaves the reason
 * of a failure in errno. Most are a single call. open, read, write and lockExclusive repeat a call
 * that a signal interrupted, while rename, chdir and listDirectory add steps of their own. The
 * class keeps no state, so real can hand out one shared object.
 */
#include "primitives/system_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace tavlorn {

const char* callKindName(CallKind kind) {
  switch (kind) {
    case CallKind::kOpen: return "open";
    case CallKind::kRead: return "read";
    case CallKind::kWrite: return "write";
    case CallKind::kFsync: return "fsync";
    case CallKind::kClose: return "close";
    case CallKind::kRename: return "rename";
    case CallKind::kLink: return "link";
    case CallKind::kUnlink: return "unlink";
    case CallKind::kChdir: return "chdir";
    case CallKind::kStat: return "stat";
    case CallKind::kListDirectory: return "listDirectory";
    case CallKind::kChmod: return "chmod";
    case CallKind::kLock: return "lock";
  }
  return "?";
}

int SystemCalls::open(const std::string& path, int flags, mode_t mode) {
  int fd;
  do {
    // O_CLOEXEC keeps the descriptor from being inherited by a program that this process starts.
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t SystemCalls::read(int fd, void* buffer, size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

// May write fewer bytes than asked, as write(2) does; only an interrupted call is repeated here,
// so the caller goes on with the rest.
ssize_t SystemCalls::write(int fd, const void* buffer, size_t size) {
  ssize_t n;
  do {
    n = ::write(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

int SystemCalls::fsync(int fd) { return ::fsync(fd); }

// Not repeated on EINTR: Linux has released the descriptor by then, and its number may already
// belong to another file.
int SystemCalls::close(int fd) { return ::close(fd); }

int SystemCalls::rename(const std::string& from, const std::string& to, bool noReplace) {
  if (noReplace) {
    // The kernel checks the target and renames in one step. EEXIST is returned at once and never
    // falls through to the plain rename, which would replace the target.
    int result = ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    // File systems without the flag: the caller has already checked the target.
    if (result == 0 || (errno != EINVAL && errno != ENOSYS)) return result;
  }
  return ::rename(from.c_str(), to.c_str());
}

int SystemCalls::link(const std::string& from, const std::string& to) {
  return ::link(from.c_str(), to.c_str());
}

int SystemCalls::unlink(const std::string& path) { return ::unlink(path.c_str()); }

int SystemCalls::chdir(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return -1;
  if (!S_ISDIR(info.st_mode)) {
    // stat succeeded and set no error, so the reason is supplied by hand.
    errno = ENOTDIR;
    return -1;
  }
  return ::access(path.c_str(), X_OK);
}

int SystemCalls::stat(const std::string& path, struct stat* info, bool follow) {
  return follow ? ::stat(path.c_str(), info) : ::lstat(path.c_str(), info);
}

int SystemCalls::fstat(int fd, struct stat* info) { return ::fstat(fd, info); }

int SystemCalls::listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  DIR* directory = ::opendir(path.c_str());
  if (directory == nullptr) return -1;
  // readdir returns null both at the end and on failure, and only errno tells them apart. It is
  // therefore cleared before each call, as the work on an entry may have changed it.
  errno = 0;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isDirectory = entry->d_type == DT_DIR;
    // Some file systems do not give the type. lstat then keeps a link to a directory from counting
    // as one.
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info;
      const std::string full = path == "/" ? "/" + name : path + "/" + name;
      isDirectory = ::lstat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    entries.push_back({name, isDirectory});
    errno = 0;
  }
  // Saved here because closedir may overwrite errno.
  const int error = errno;
  ::closedir(directory);
  if (error != 0) {
    errno = error;
    return -1;
  }
  return 0;
}

int SystemCalls::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }

int SystemCalls::fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }

int SystemCalls::lockExclusive(int fd) {
  int result;
  do {
    // With LOCK_NB a lock held elsewhere fails at once with EWOULDBLOCK instead of waiting.
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result < 0 && errno == EINTR);
  return result;
}

SystemCalls& SystemCalls::real() {
  static SystemCalls calls;
  return calls;
}

}  // namespace tavlorn

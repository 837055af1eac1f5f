// The file layer's only way to the operating system. Tests put a different
// implementation in its place to make a chosen call fail.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace tavlorn {

// The kinds of call, for counting and for choosing which call fails.
enum class CallKind {
  kOpen,
  kRead,
  kWrite,
  kFsync,
  kClose,
  kRename,
  kLink,
  kUnlink,
  kChdir,
  kStat,
  kListDirectory,
  kChmod,
  kLock,
};
constexpr int kCallKinds = 13;
const char* callKindName(CallKind kind);

struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;  // a real directory, not a link to one
};

// Each call returns what its POSIX namesake returns (-1 with errno set on failure).
class SystemCalls {
 public:
  virtual ~SystemCalls() = default;
  virtual int open(const std::string& path, int flags, mode_t mode);
  virtual ssize_t read(int fd, void* buffer, size_t size);
  virtual ssize_t write(int fd, const void* buffer, size_t size);
  virtual int fsync(int fd);
  virtual int close(int fd);
  // rename(2); with `noReplace` an existing target fails with EEXIST.
  virtual int rename(const std::string& from, const std::string& to, bool noReplace);
  virtual int link(const std::string& from, const std::string& to);
  virtual int unlink(const std::string& path);
  // Checks that `path` is a directory that may be entered (the process's own
  // current directory is never changed; the file layer keeps its own).
  virtual int chdir(const std::string& path);
  // stat(2), or lstat(2) when `follow` is false.
  virtual int stat(const std::string& path, struct stat* info, bool follow = true);
  virtual int fstat(int fd, struct stat* info);
  // The entries of a directory without "." and "..", in no particular order.
  virtual int listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries);
  virtual int fchmod(int fd, mode_t mode);
  virtual int fchown(int fd, uid_t owner, gid_t group);
  // flock(2) with LOCK_EX | LOCK_NB.
  virtual int lockExclusive(int fd);

  static SystemCalls& real();
};

}  // namespace tavlorn

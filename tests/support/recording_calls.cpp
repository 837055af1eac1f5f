#include "support/recording_calls.h"

#include <dirent.h>
#include <sys/stat.h>

namespace tavlorn::testing {

void RecordingCalls::note(CallKind kind, std::string path, int flags, int fd) {
  CallRecord record{kind, std::move(path), flags, false};
  struct stat info;
  if (fd >= 0 && ::fstat(fd, &info) == 0) record.directory = S_ISDIR(info.st_mode);
  records_.push_back(std::move(record));
}

int RecordingCalls::open(const std::string& path, int flags, mode_t mode) {
  note(CallKind::kOpen, path, flags);
  return FaultyCalls::open(path, flags, mode);
}
ssize_t RecordingCalls::read(int fd, void* buffer, size_t size) {
  note(CallKind::kRead);
  return FaultyCalls::read(fd, buffer, size);
}
ssize_t RecordingCalls::write(int fd, const void* buffer, size_t size) {
  note(CallKind::kWrite);
  return FaultyCalls::write(fd, buffer, size);
}
int RecordingCalls::fsync(int fd) {
  note(CallKind::kFsync, {}, 0, fd);
  return FaultyCalls::fsync(fd);
}
int RecordingCalls::close(int fd) {
  note(CallKind::kClose, {}, 0, fd);
  return FaultyCalls::close(fd);
}
int RecordingCalls::rename(const std::string& from, const std::string& to, bool noReplace) {
  note(CallKind::kRename, to);
  return FaultyCalls::rename(from, to, noReplace);
}
int RecordingCalls::link(const std::string& from, const std::string& to) {
  note(CallKind::kLink, to);
  return FaultyCalls::link(from, to);
}
int RecordingCalls::unlink(const std::string& path) {
  note(CallKind::kUnlink, path);
  return FaultyCalls::unlink(path);
}
int RecordingCalls::chdir(const std::string& path) {
  note(CallKind::kChdir, path);
  return FaultyCalls::chdir(path);
}
int RecordingCalls::stat(const std::string& path, struct stat* info, bool follow) {
  note(CallKind::kStat, path);
  return FaultyCalls::stat(path, info, follow);
}
int RecordingCalls::fstat(int fd, struct stat* info) {
  note(CallKind::kStat);
  return FaultyCalls::fstat(fd, info);
}
int RecordingCalls::listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) {
  note(CallKind::kListDirectory, path);
  return FaultyCalls::listDirectory(path, entries);
}
int RecordingCalls::fchmod(int fd, mode_t mode) {
  note(CallKind::kChmod);
  return FaultyCalls::fchmod(fd, mode);
}
int RecordingCalls::fchown(int fd, uid_t owner, gid_t group) {
  note(CallKind::kChmod);
  return FaultyCalls::fchown(fd, owner, group);
}
int RecordingCalls::lockExclusive(int fd) {
  note(CallKind::kLock);
  return FaultyCalls::lockExclusive(fd);
}

int openDescriptorCount() {
  int count = 0;
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(fds)) {
      if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(fds);
  }
  return count - 1;  // the one opendir holds
}

}  // namespace tavlorn::testing

// System calls that, besides failing on request, note every call in order,
// so that a test can tell what the k-th call of a run was.
#pragma once

#include <string>
#include <vector>

#include "support/faulty_calls.h"

namespace tavlorn::testing {

struct CallRecord {
  CallKind kind;
  std::string path;        // for the calls that take one
  int flags = 0;           // open's flags
  bool directory = false;  // fsync and close: the descriptor is a directory's
};

class RecordingCalls : public FaultyCalls {
 public:
  const std::vector<CallRecord>& records() const { return records_; }

  int open(const std::string& path, int flags, mode_t mode) override;
  ssize_t read(int fd, void* buffer, size_t size) override;
  ssize_t write(int fd, const void* buffer, size_t size) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const std::string& from, const std::string& to, bool noReplace) override;
  int link(const std::string& from, const std::string& to) override;
  int unlink(const std::string& path) override;
  int chdir(const std::string& path) override;
  int stat(const std::string& path, struct stat* info, bool follow) override;
  int fstat(int fd, struct stat* info) override;
  int listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) override;
  int fchmod(int fd, mode_t mode) override;
  int fchown(int fd, uid_t owner, gid_t group) override;
  int lockExclusive(int fd) override;

 private:
  void note(CallKind kind, std::string path = {}, int flags = 0, int fd = -1);
  std::vector<CallRecord> records_;
};

// The number of descriptors the process holds open.
int openDescriptorCount();

}  // namespace tavlorn::testing

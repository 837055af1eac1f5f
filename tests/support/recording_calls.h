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
  bool creates = false;    // an open that creates a file for writing
  bool directory = false;  // sync and close: the handle is a directory's
};

class RecordingCalls : public FaultyCalls {
 public:
  const std::vector<CallRecord>& records() const { return records_; }

  int openForReading(const std::string& path) override;
  int createForWriting(const std::string& path) override;
  int openDirectory(const std::string& path) override;
  long read(int handle, void* buffer, std::size_t size) override;
  long write(int handle, const void* buffer, std::size_t size) override;
  std::int64_t seek(int handle, std::int64_t offset, SeekFrom from) override;
  int sync(int handle) override;
  int close(int handle) override;
  int status(const std::string& path, FileStatus& status, bool follow) override;
  int statusOf(int handle, FileStatus& status) override;
  int rename(const std::string& from, const std::string& to, bool noReplace) override;
  int link(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  int checkDirectory(const std::string& path) override;
  int listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) override;
  int copyAccess(int handle, const std::string& model) override;
  int lock(int handle, bool exclusive) override;
  int resolveLinks(const std::string& path, std::string& resolved) override;

 private:
  void note(CallKind kind, std::string path = {}, bool creates = false, int handle = -1);
  std::vector<CallRecord> records_;
};

// The number of descriptors the process holds open.
int openDescriptorCount();

}  // namespace tavlorn::testing

// The system calls of a fuzzed run, kept inside its own directory.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/system_calls.h"

namespace tavlorn::fuzzing {

// Writes beyond this fail as on a full disk: a switch such as /D30000 on a
// catalogue of short lines would otherwise write gigabytes.
constexpr std::size_t kWriteBudget = 8 * 1024 * 1024;

// Keeps the run inside its directory: whatever lies outside is refused as an
// unreadable path would be, so that /C or /E names such as /DEV/ZERO or
// ../X read nothing of the machine.
class SandboxCalls : public tavlorn::SystemCalls {
 public:
  explicit SandboxCalls(std::string root) : root_(std::move(root)) {}

  int openForReading(const std::string& path) override {
    return inside(path) ? tavlorn::SystemCalls::openForReading(path) : refuse();
  }
  int createForWriting(const std::string& path) override {
    return inside(path) ? tavlorn::SystemCalls::createForWriting(path) : refuse();
  }
  int openDirectory(const std::string& path) override {
    return inside(path) ? tavlorn::SystemCalls::openDirectory(path) : refuse();
  }
  long write(int handle, const void* buffer, std::size_t size) override {
    if (written_ + size > kWriteBudget) {
      errno = ENOSPC;
      return -1;
    }
    written_ += size;
    return tavlorn::SystemCalls::write(handle, buffer, size);
  }
  // Durability is not what is fuzzed, and a real sync per run would make the
  // fuzzer wait for the disk most of the time.
  int sync(int) override { return 0; }
  int rename(const std::string& from, const std::string& to, bool noReplace) override {
    return inside(from) && inside(to) ? tavlorn::SystemCalls::rename(from, to, noReplace)
                                      : refuse();
  }
  int link(const std::string& from, const std::string& to) override {
    return inside(from) && inside(to) ? tavlorn::SystemCalls::link(from, to) : refuse();
  }
  int remove(const std::string& path) override {
    return inside(path) ? tavlorn::SystemCalls::remove(path) : refuse();
  }
  int checkDirectory(const std::string& path) override {
    return inside(path) ? tavlorn::SystemCalls::checkDirectory(path) : refuse();
  }
  // The directories on the way to the root may be looked at: absolute paths,
  // such as the tree walk's, are resolved from "/" down.
  int status(const std::string& path, tavlorn::FileStatus& status, bool follow) override {
    return inside(path) || onTheWay(path) ? tavlorn::SystemCalls::status(path, status, follow)
                                          : refuse();
  }
  int listDirectory(const std::string& path,
                    std::vector<tavlorn::DirectoryEntry>& entries) override {
    return inside(path) || onTheWay(path) ? tavlorn::SystemCalls::listDirectory(path, entries)
                                          : refuse();
  }
  int resolveLinks(const std::string& path, std::string& resolved) override {
    return inside(path) ? tavlorn::SystemCalls::resolveLinks(path, resolved) : refuse();
  }

 private:
  bool inside(const std::string& path) const {
    return path == root_ ||
           (path.size() > root_.size() && path.compare(0, root_.size(), root_) == 0 &&
            path[root_.size()] == '/');
  }
  bool onTheWay(const std::string& path) const {
    return path == "/" || (root_.size() > path.size() && root_.compare(0, path.size(), path) == 0 &&
                           root_[path.size()] == '/');
  }
  static int refuse() {
    errno = EACCES;
    return -1;
  }

  std::string root_;
  std::size_t written_ = 0;
};

}  // namespace tavlorn::fuzzing

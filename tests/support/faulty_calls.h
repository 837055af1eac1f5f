// System calls that count what the program asks for and can make one fail.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "primitives/system_calls.h"

namespace tavlorn::testing {

class FaultyCalls : public SystemCalls {
 public:
  // Makes the `nth` call (1-based, counting every kind) fail with `error`.
  void failNthCall(long nth, int error) { failAt_ = nth, kind_.reset(), error_ = error; }
  // Makes the `nth` call of `kind` fail with `error`.
  void failNth(CallKind kind, long nth, int error) { failAt_ = nth, kind_ = kind, error_ = error; }
  // Makes every call of `kind` on a path ending in `suffix` fail with `error`.
  void failPath(CallKind kind, std::string suffix, int error) {
    pathKind_ = kind, pathSuffix_ = std::move(suffix), pathError_ = error;
  }
  // Runs `hook` just before the `nth` call of `kind` (for changes made "meanwhile").
  void before(CallKind kind, long nth, std::function<void()> hook) {
    hookKind_ = kind, hookAt_ = nth, hook_ = std::move(hook);
  }

  long calls() const { return total_; }
  long calls(CallKind kind) const { return counts_[static_cast<int>(kind)]; }
  bool failed() const { return failedOnce_; }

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
  // Counts a call; true when it is the one to fail (errno is then set).
  bool shouldFail(CallKind kind, const std::string* path = nullptr);

  long total_ = 0;
  std::array<long, kCallKinds> counts_{};
  long failAt_ = 0;
  std::optional<CallKind> kind_;
  int error_ = 0;
  bool failedOnce_ = false;
  std::optional<CallKind> hookKind_;
  long hookAt_ = 0;
  std::function<void()> hook_;
  std::optional<CallKind> pathKind_;
  std::string pathSuffix_;
  int pathError_ = 0;
};

}  // namespace tavlorn::testing

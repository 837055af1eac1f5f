// System calls that count what the program asks for and can make one fail.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/system_calls.h"
#include "support/call_kind.h"

namespace tavlorn::testing {

class FaultyCalls : public SystemCalls {
 public:
  // Makes the `nth` call (1-based, counting every kind) fail with `error`.
  void failNthCall(long nth, int error) { failAt_ = nth, kind_.reset(), error_ = error; }
  // Makes the `nth` call of `kind` fail with `error`.
  void failNth(CallKind kind, long nth, int error) { failAt_ = nth, kind_ = kind, error_ = error; }
  // Makes every call of `kind` on a path ending in `suffix` fail with
  // `error`; each call adds one such rule.
  void failPath(CallKind kind, std::string suffix, int error) {
    pathFaults_.push_back({kind, std::move(suffix), error});
  }
  // Runs `hook` just before the `nth` call of `kind` (for changes made "meanwhile").
  void before(CallKind kind, long nth, std::function<void()> hook) {
    hookKind_ = kind, hookAt_ = nth, hook_ = std::move(hook);
  }

  long calls() const { return total_; }
  long calls(CallKind kind) const { return counts_[static_cast<int>(kind)]; }
  bool failed() const { return failedOnce_; }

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
  // For a failure made here, the C library's words for `error`: there is no
  // system error behind it (Windows would give the words of an older one).
  std::string reason(int error) override;

 private:
  // Counts a call; true when it is the one to fail (errno is then set).
  bool shouldFail(CallKind kind, const std::string* path = nullptr);

  long total_ = 0;
  std::array<long, kCallKinds> counts_{};
  long failAt_ = 0;
  std::optional<CallKind> kind_;
  int error_ = 0;
  bool failedOnce_ = false;
  bool lastFailedHere_ = false;  // the latest call was one made to fail
  std::optional<CallKind> hookKind_;
  long hookAt_ = 0;
  std::function<void()> hook_;
  struct PathFault {
    CallKind kind;
    std::string suffix;
    int error;
  };
  std::vector<PathFault> pathFaults_;
};

}  // namespace tavlorn::testing

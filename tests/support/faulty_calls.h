// System calls that count what the program asks for and can make one fail.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/intercepted_calls.h"

namespace tavlorn::testing {

class FaultyCalls : public InterceptedCalls {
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

  // For a failure made here, the C library's words for `error`: there is no
  // system error behind it (Windows would give the words of an older one).
  std::string reason(int error) override;

 protected:
  // Counts a call; true when it is the one to fail (errno is then set).
  bool intercept(const Call& call) override;

 private:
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

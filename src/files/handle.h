// A handle of the system-call seam that closes itself: held from the moment
// the call that opened it returns, so that no failure (nor a std::bad_alloc)
// between the open and the close can leave it open.
#pragma once

#include <utility>

#include "platform/system_calls.h"

namespace tavlorn {

class Handle {
 public:
  // `handle` is what an open returned: a handle, or -1 when it failed.
  Handle(SystemCalls& os, int handle) noexcept : os_(os), handle_(handle) {}
  Handle(Handle&& other) noexcept : os_(other.os_), handle_(std::exchange(other.handle_, -1)) {}
  Handle& operator=(Handle&&) = delete;
  // Closes quietly: a holder that is left without close() has a failure on
  // its way, or only read.
  ~Handle() {
    if (handle_ >= 0) os_.close(handle_);
  }

  bool isOpen() const { return handle_ >= 0; }
  int get() const { return handle_; }
  // Closes now: 0, or -1 with errno set; the handle is released either way.
  int close() noexcept { return os_.close(std::exchange(handle_, -1)); }

 private:
  SystemCalls& os_;
  int handle_;
};

}  // namespace tavlorn

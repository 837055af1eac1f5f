// The real system calls, each shown first to intercept(), which may make it
// fail: the one list of the seam's calls that the tests' doubles share, so
// that each of them overrides intercept() alone.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/system_calls.h"
#include "support/call_kind.h"

namespace tavlorn::testing {

class InterceptedCalls : public SystemCalls {
 public:
  InterceptedCalls() { open_.reserve(kRoomForHandles); }

  // What intercept() is shown of a call.
  struct Call {
    CallKind kind;
    const std::string* path = nullptr;  // of the calls that take one; a rename's or link's target
    int handle = -1;                    // of the calls that take one
    bool creates = false;               // an open that creates a file for writing
  };

  // The handles the opens gave that no close has taken back: 0 once every
  // file and directory opened through these calls is closed again.
  std::size_t openHandles() const { return open_.size(); }

  int openForReading(const std::string& path) final;
  int createForWriting(const std::string& path) final;
  int openDirectory(const std::string& path) final;
  long read(int handle, void* buffer, std::size_t size) final;
  long write(int handle, const void* buffer, std::size_t size) final;
  std::int64_t seek(int handle, std::int64_t offset, SeekFrom from) final;
  int sync(int handle) final;
  int close(int handle) final;
  int status(const std::string& path, FileStatus& status, bool follow) final;
  int statusOf(int handle, FileStatus& status) final;
  int rename(const std::string& from, const std::string& to, bool noReplace) final;
  int link(const std::string& from, const std::string& to) final;
  int remove(const std::string& path) final;
  int checkDirectory(const std::string& path) final;
  int listDirectory(const std::string& path, std::vector<DirectoryEntry>& entries) final;
  int copyAccess(int handle, const std::string& model) final;
  int lock(int handle, bool exclusive) final;
  int resolveLinks(const std::string& path, std::string& resolved) final;
  // The system's clock, or the time setClock set.
  std::int64_t clock() final;

  // From now on the clock stands still at `nanoseconds` since the epoch.
  void setClock(std::int64_t nanoseconds) { clock_ = nanoseconds, clockSet_ = true; }

 protected:
  // True when `call` is to fail: errno is then set, and the system is not
  // asked (but a failing close releases its handle all the same).
  virtual bool intercept(const Call& call) = 0;

 private:
  // Room made at once, so that noting an open allocates nothing: a test
  // that fails allocations must not make one fail inside the double.
  static constexpr std::size_t kRoomForHandles = 256;
  int opened(int handle);
  std::vector<int> open_;
  std::int64_t clock_ = 0;
  bool clockSet_ = false;
};

// The real calls, none of them made to fail: for a test that only sets the clock.
class ClockedCalls final : public InterceptedCalls {
 public:
  explicit ClockedCalls(std::int64_t nanoseconds) { setClock(nanoseconds); }

 protected:
  bool intercept(const Call&) override { return false; }
};

// The system's clock `minutes` from now: uploads written by a test are that
// old by it.
std::int64_t minutesFromNow(int minutes);

}  // namespace tavlorn::testing

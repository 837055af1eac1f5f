// Keeping a second run out of a directory while a job works in it.
#pragma once

#include <string>

#include "files/handle.h"
#include "files/names.h"
#include "platform/system_calls.h"

namespace tavlorn {

// An advisory lock on a directory, held for the object's lifetime: exclusive
// for a job that rewrites, shared for one that only reads. Held the other
// way by another run: "Permission denied".
class DirectoryLock {
 public:
  // While it is held, `held` (when given) is the directory's (see HeldDirectory).
  DirectoryLock(SystemCalls& os, const std::string& directory, bool exclusive = true,
                HeldDirectory* held = nullptr);
  // Closes quietly when release() was not reached (the job failed already).
  ~DirectoryLock();
  // Gives the lock up; a close the system refuses fails like any other close.
  void release();
  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&&) = delete;

 private:
  void letGo() noexcept;

  SystemCalls& os_;
  std::string directory_;
  Handle handle_;
  HeldDirectory* held_;
};

}  // namespace tavlorn

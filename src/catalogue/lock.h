// Keeping a second run out of a directory while a job works in it.
#pragma once

#include <string>

#include "primitives/system_calls.h"

namespace tavlorn {

// An exclusive advisory lock on a directory, held for the object's lifetime.
// Taken by another run already: "Permission denied".
class DirectoryLock {
 public:
  DirectoryLock(SystemCalls& os, const std::string& directory);
  // Closes quietly when release() was not reached (the job failed already).
  ~DirectoryLock();
  // Gives the lock up; a close the system refuses fails like any other close.
  void release();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  SystemCalls& os_;
  int fd_;
};

}  // namespace tavlorn

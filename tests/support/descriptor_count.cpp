// openDescriptorCount (recording_calls.h) for each system the tests run on.
#include "support/recording_calls.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#endif

namespace tavlorn::testing {

#ifdef _WIN32

// Every kind of handle counts, but only the program's files come and go
// while a fault sweep runs one job.
int openDescriptorCount() {
  DWORD count = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &count);
  return static_cast<int>(count);
}

#else

int openDescriptorCount() {
  int count = 0;
  if (DIR* fds = ::opendir("/proc/self/fd")) {
    while (const dirent* entry = ::readdir(fds)) {
      if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(fds);
  }
  return count - 1;  // the one opendir holds
}

#endif

}  // namespace tavlorn::testing

// The process on POSIX systems.
#include <unistd.h>

#include <cstdlib>

#include "platform/process.h"

namespace tavlorn {

std::string processDirectory() {
  char* here = ::getcwd(nullptr, 0);
  if (here == nullptr) return {};
  std::string directory = here;
  std::free(here);
  return directory;
}

}  // namespace tavlorn

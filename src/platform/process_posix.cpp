// The process on POSIX systems.
#include <signal.h>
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

long processNumber() {
  return static_cast<long>(::getpid());
}

void ignoreBrokenPipeSignal() {
  ::signal(SIGPIPE, SIG_IGN);
}

void settleTimeZone() {
  // The leading colon names the file of the default zone itself, which the C
  // library then reads once and keeps.
  if (std::getenv("TZ") == nullptr) ::setenv("TZ", ":/etc/localtime", 0);
}

}  // namespace tavlorn

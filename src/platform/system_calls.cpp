#include "platform/system_calls.h"

namespace tavlorn {

long readFully(SystemCalls& os, int handle, char* buffer, std::size_t size) {
  std::size_t got = 0;
  while (got < size) {
    const long n = os.read(handle, buffer + got, size - got);
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

}  // namespace tavlorn

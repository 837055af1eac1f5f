// Memory on POSIX systems.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/memory.h"

namespace tavlorn {

void prepareToFill(void* memory, std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
  // Only whole pages; a kernel older than the advice (Linux 5.14) refuses
  // it, and the pages come a fault at a time as before.
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t into = reinterpret_cast<std::uintptr_t>(memory) % page;
  const std::size_t skip = into == 0 ? 0 : page - into;
  if (size <= skip) return;
  const std::size_t whole = (size - skip) / page * page;
  if (whole > 0) ::madvise(static_cast<char*>(memory) + skip, whole, MADV_POPULATE_WRITE);
#else
  (void)memory;
  (void)size;
#endif
}

}  // namespace tavlorn

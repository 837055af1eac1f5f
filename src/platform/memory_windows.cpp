// Memory on Windows.
#include "platform/memory.h"

namespace tavlorn {

// Windows has no advice that makes pages ahead of their first write.
void prepareToFill(void*, std::size_t) {}

}  // namespace tavlorn

// Memory, as the program asks the system for it.
#pragma once

#include <cstddef>

namespace tavlorn {

// A hint that the `size` bytes at `memory` are about to be written whole (a
// file read into them, a new catalogue laid out there): where the system
// can, it makes their pages in one call, rather than at a fault each as the
// bytes are first written, which costs more than the writing. Nothing is
// written, and nothing fails.
void prepareToFill(void* memory, std::size_t size);

}  // namespace tavlorn

#include "support/failing_allocations.h"

#include <cstdlib>
#include <new>

namespace tavlorn::testing {
namespace {

// Plain variables: the tests run one at a time in a process, and none of
// them allocates from a second thread.
long counted = 0;
long failAt = 0;
bool failed = false;

void* allocate(std::size_t size) {
  if (++counted == failAt) {
    failed = true;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

}  // namespace

void failAllocation(long nth) {
  counted = 0;
  failAt = nth;
  failed = false;
}

long allocationsCounted() {
  return counted;
}

bool allocationFailed() {
  return failed;
}

}  // namespace tavlorn::testing

// Every form that the library and a sanitizer's runtime would otherwise
// provide, so that what one of them allocates the other never frees. A
// form that may not throw gives nothing where the chosen allocation fails.
void* operator new(std::size_t size) {
  return tavlorn::testing::allocate(size);
}
void* operator new[](std::size_t size) {
  return tavlorn::testing::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return tavlorn::testing::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return tavlorn::testing::allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}

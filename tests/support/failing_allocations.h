// Allocations through operator new that fail on request, for the tests of
// what running out of memory leaves behind. Linking this in replaces the
// program's operator new and delete; until a test asks, they only count.
#pragma once

namespace tavlorn::testing {

// Counts the allocations from now on, and makes the `nth` of them (1-based)
// throw std::bad_alloc; 0 makes none fail. The others succeed.
void failAllocation(long nth);

// The allocations counted since the latest failAllocation.
long allocationsCounted();

// Whether the allocation chosen by the latest failAllocation failed.
bool allocationFailed();

}  // namespace tavlorn::testing

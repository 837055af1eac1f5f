// Sorting the entries by name.
#pragma once

#include <cstdint>
#include <vector>

#include "catalogue/records.h"

namespace tavlorn {

// Puts the entries in ascending byte order of their names (bytes compared as
// unsigned), each offset staying with its name. The names are distinct.
void sortEntries(std::vector<Entry>& entries);

// An entry's place with the first 16 bytes of its name as two big-endian
// numbers, zero-padded: names hold no byte 0 (reading drops it), so the
// keys order as the names do, but for names that share their first 16
// bytes, which are compared whole. Comparing keys costs a fraction of
// comparing names.
struct NameKey {
  std::uint64_t high;
  std::uint64_t low;
  std::uint32_t slot;
};

// The entries of a table one at a time, in the order sortEntries gives,
// sorted only as far as they are taken: where only the first few are wanted
// in order, a whole sort would be wasted. A table found in order is walked
// as it stands; any other is made a heap, from which each entry costs a
// logarithm of those left. The table outlives the order and is not changed.
class NameOrder {
 public:
  // `sorted`: the table is known to be in order.
  NameOrder(const std::vector<Entry>& entries, bool sorted);

  // The entry of the smallest name not taken yet; at most as many calls as
  // there are entries, together with anyNext.
  const Entry& next() { return heap_.empty() ? entries_[walked_++] : nextOfHeap(); }
  // Any entry not taken yet, the cheapest: for entries whose order no longer
  // matters, taken as they stand in the table, so that what is read of them
  // is read front to back. Once it is called, only anyNext follows.
  const Entry& anyNext() {
    while (walked_ < taken_.size() && taken_[walked_]) ++walked_;
    return entries_[walked_++];
  }

 private:
  const Entry& nextOfHeap();

  const std::vector<Entry>& entries_;
  // The entries taken from a table in order, or by anyNext.
  std::size_t walked_ = 0;
  // The keys of the entries not taken yet, a heap with the smallest name on
  // top; empty for a table in order.
  std::vector<NameKey> heap_;
  // By place in the table, those taken from the heap.
  std::vector<bool> taken_;
};

}  // namespace tavlorn

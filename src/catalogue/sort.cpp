#include "catalogue/sort.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tavlorn {

namespace {

// Eight bytes as a big-endian number: the first byte the most significant.
std::uint64_t bigEndian(const char* bytes) {
  std::uint64_t value = 0;
  std::memcpy(&value, bytes, 8);
  if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
  return value;
}

// Read eight bytes at a time where the name has them: a name's last bytes
// come from the eight that end it, moved up.
NameKey keyOf(std::string_view name, std::uint32_t slot) {
  const char* bytes = name.data();
  const std::size_t size = name.size();
  if (size >= 16) return NameKey{bigEndian(bytes), bigEndian(bytes + 8), slot};
  if (size > 8) {
    return NameKey{bigEndian(bytes), bigEndian(bytes + size - 8) << (8 * (16 - size)), slot};
  }
  char first[8] = {};
  std::memcpy(first, bytes, size);
  return NameKey{bigEndian(first), 0, slot};
}

std::vector<NameKey> keysOf(const std::vector<Entry>& entries) {
  std::vector<NameKey> keys(entries.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    keys[i] = keyOf(entries[i].name, static_cast<std::uint32_t>(i));
  }
  return keys;
}

// Whether the name of key `a` sorts before that of key `b`.
bool before(const std::vector<Entry>& entries, const NameKey& a, const NameKey& b) {
  if (a.high != b.high) return a.high < b.high;
  if (a.low != b.low) return a.low < b.low;
  return compareText(entries[a.slot].name, entries[b.slot].name) < 0;
}

}  // namespace

void sortEntries(std::vector<Entry>& entries) {
  // The names are distinct, so every correct sort gives the same order.
  // Sorting keys and then moving each entry once, along the cycles of the
  // order, is cheaper than exchanging the entries themselves, and needs no
  // second table.
  std::vector<NameKey> keys = keysOf(entries);
  std::sort(keys.begin(), keys.end(),
            [&entries](const NameKey& a, const NameKey& b) { return before(entries, a, b); });
  // Place `to` takes the entry at keys[to].slot; a place filled points at itself.
  for (std::uint32_t start = 0; start < keys.size(); ++start) {
    if (keys[start].slot == start) continue;
    Entry first = std::move(entries[start]);
    std::uint32_t to = start;
    for (std::uint32_t from = keys[to].slot; from != start; from = keys[to].slot) {
      entries[to] = std::move(entries[from]);
      keys[to].slot = to;
      to = from;
    }
    entries[to] = std::move(first);
    keys[to].slot = to;
  }
}

NameOrder::NameOrder(const std::vector<Entry>& entries, bool sorted) : entries_(entries) {
  if (sorted) return;
  heap_ = keysOf(entries);
  if (std::is_sorted(heap_.begin(), heap_.end(), [&entries](const NameKey& a, const NameKey& b) {
        return before(entries, a, b);
      })) {
    heap_.clear();
    return;
  }
  // The smallest name on top.
  std::make_heap(heap_.begin(), heap_.end(),
                 [&entries](const NameKey& a, const NameKey& b) { return before(entries, b, a); });
  taken_.assign(entries.size(), false);
}

const Entry& NameOrder::nextOfHeap() {
  std::pop_heap(heap_.begin(), heap_.end(),
                [this](const NameKey& a, const NameKey& b) { return before(entries_, b, a); });
  const std::uint32_t slot = heap_.back().slot;
  heap_.pop_back();
  taken_[slot] = true;
  return entries_[slot];
}

}  // namespace tavlorn

#include "catalogue/sort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tavlorn {

namespace {

// The first 16 bytes of a name as two big-endian numbers, zero-padded: names
// hold no byte 0 (reading drops it), so the keys order as the names do.
// Names that share their first 16 bytes are compared whole.
struct SortKey {
  std::uint64_t high;
  std::uint64_t low;
  std::uint32_t slot;
};

SortKey keyOf(std::string_view name, std::uint32_t slot) {
  unsigned char bytes[16] = {};
  std::memcpy(bytes, name.data(), std::min<std::size_t>(name.size(), 16));
  SortKey key{0, 0, slot};
  for (std::size_t i = 0; i < 8; ++i) {
    key.high = key.high << 8 | bytes[i];
    key.low = key.low << 8 | bytes[i + 8];
  }
  return key;
}

}  // namespace

void sortEntries(std::vector<Entry>& entries) {
  // The names are distinct, so every correct sort gives the same order.
  // Sorting keys and then moving each entry once, along the cycles of the
  // order, is cheaper than exchanging the entries themselves, and needs no
  // second table.
  std::vector<SortKey> keys(entries.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    keys[i] = keyOf(entries[i].name, static_cast<std::uint32_t>(i));
  }
  std::sort(keys.begin(), keys.end(), [&entries](const SortKey& a, const SortKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return compareText(entries[a.slot].name, entries[b.slot].name) < 0;
  });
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

}  // namespace tavlorn

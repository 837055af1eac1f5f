#include "catalogue/sort.h"

#include <algorithm>
#include <cstring>

namespace tavlorn {

namespace {

NameKey keyOf(std::string_view name, std::uint32_t slot) {
  unsigned char bytes[16] = {};
  std::memcpy(bytes, name.data(), std::min<std::size_t>(name.size(), 16));
  NameKey key{0, 0, slot};
  for (std::size_t i = 0; i < 8; ++i) {
    key.high = key.high << 8 | bytes[i];
    key.low = key.low << 8 | bytes[i + 8];
  }
  return key;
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

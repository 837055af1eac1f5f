#include "files/directory_names.h"

#include <algorithm>

#include "basic/text.h"
#include "files/names.h"

namespace tavlorn {

namespace {

// `a` and `b` compared with a to z taken as A to Z, as unsigned bytes.
int compareCapitals(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

DirectoryNames::DirectoryNames(std::vector<DirectoryEntry> entries) : entries_(std::move(entries)) {
  std::sort(entries_.begin(), entries_.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    return compareText(a.name, b.name) < 0;
  });
  byCapitals_.resize(entries_.size());
  for (std::uint32_t i = 0; i < byCapitals_.size(); ++i) byCapitals_[i] = i;
  // Stable over the byte order: among names equal in capitals the first in
  // byte order comes first.
  std::stable_sort(byCapitals_.begin(), byCapitals_.end(),
                   [this](std::uint32_t a, std::uint32_t b) {
                     return compareCapitals(entries_[a].name, entries_[b].name) < 0;
                   });
}

const DirectoryEntry* DirectoryNames::find(std::string_view name) const {
  if (const DirectoryEntry* found = findAsWritten(name)) return found;
  const std::string_view bare = withoutEmptyExtension(name);
  return bare.empty() ? nullptr : findAsWritten(bare);
}

const DirectoryEntry* DirectoryNames::findAsWritten(std::string_view name) const {
  const auto exact = std::lower_bound(entries_.begin(), entries_.end(), name,
                                      [](const DirectoryEntry& entry, std::string_view n) {
                                        return compareText(entry.name, n) < 0;
                                      });
  if (exact != entries_.end() && exact->name == name) return &*exact;
  const auto first = std::lower_bound(byCapitals_.begin(), byCapitals_.end(), name,
                                      [this](std::uint32_t index, std::string_view n) {
                                        return compareCapitals(entries_[index].name, n) < 0;
                                      });
  if (first == byCapitals_.end() || compareCapitals(entries_[*first].name, name) != 0) {
    return nullptr;
  }
  return &entries_[*first];
}

}  // namespace tavlorn

#include "catalogue/reader.h"

#include <cstdint>

#include "catalogue/lines.h"

namespace tavlorn {

namespace {

// The names held, for the duplicate test: an open-addressing set of indexes
// into the entries.
class HeldNames {
 public:
  explicit HeldNames(const std::vector<Entry>& entries)
      : entries_(entries), slots_(kSlots, kEmpty) {}

  bool contains(std::string_view name) const {
    for (std::size_t at = hash(name);; at = (at + 1) & (kSlots - 1)) {
      if (slots_[at] == kEmpty) return false;
      if (entries_[slots_[at]].name == name) return true;
    }
  }
  void addLast() {
    const auto index = static_cast<std::uint32_t>(entries_.size() - 1);
    std::size_t at = hash(entries_[index].name);
    while (slots_[at] != kEmpty) at = (at + 1) & (kSlots - 1);
    slots_[at] = index;
  }

 private:
  // A power of two well above the capacity keeps the probes short.
  static constexpr std::size_t kSlots = 8192;
  static_assert(kSlots >= 2 * kMaxEntries);
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

  // FNV-1a, folded.
  static std::size_t hash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return (h ^ (h >> 15)) & (kSlots - 1);
  }

  const std::vector<Entry>& entries_;
  std::vector<std::uint32_t> slots_;
};

}  // namespace

bool readCatalogue(Catalogue& catalogue, const PresenceTest& isPresent, JobScreen& screen,
                   RunTotals& totals) {
  const FileImage& image = catalogue.image;
  std::vector<Entry>& entries = catalogue.entries;
  JobCounts& counts = catalogue.counts;
  entries.clear();
  entries.reserve(kMaxEntries);
  counts = {};
  catalogue.headerEnd = image.end;
  bool inHeader = true;
  HeldNames held(entries);
  Text scratch;
  const auto length = static_cast<std::int64_t>(image.bytes.size());
  std::size_t offset = 0;
  while (offset < image.end) {
    const std::size_t start = offset;
    const std::string_view trimmed = trimRight(viewImageLine(image, offset, scratch));
    if (!isEntryLine(trimmed) && inHeader) ++counts.headerLines;
    if (isEntryLine(trimmed)) {
      if (inHeader) catalogue.headerEnd = start;
      inHeader = false;
      const std::string_view name = entryName(trimmed);
      if (catalogue.full()) {
        screen.reportTableFull();
        return false;
      }
      if (held.contains(name)) {
        ++counts.duplicates;
      } else {
        ++counts.found;
        ++totals.processedCount;
        if (isPresent && !isPresent(name)) {
          ++counts.missing;
        } else {
          entries.push_back({Text(name), start});
          held.addLast();
        }
      }
    }
    screen.showProgress(static_cast<std::int64_t>(offset) + 1, length);
  }
  return true;
}

}  // namespace tavlorn

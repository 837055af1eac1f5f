#include "catalogue/reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "catalogue/lines.h"

namespace tavlorn {

namespace {

// The names held, for the duplicate test: an open-addressing set of indexes
// into the entries, at most half full, so that it grows with the entries
// held rather than being sized for a capacity the catalogue may never use.
class HeldNames {
 public:
  // Room for `most` names, or the default capacity's where it may be more,
  // before it grows: a power of two at least twice as many keeps the probes
  // short.
  HeldNames(const std::vector<Entry>& entries, std::size_t most)
      : entries_(entries),
        slots_(std::bit_ceil(2 * std::clamp<std::size_t>(most, 8, kMaxEntries)), kEmpty) {}

  // Notes where the name's probe ended, for addLast.
  bool contains(std::string_view name) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash(name) & mask;; at = (at + 1) & mask) {
      if (slots_[at] == kEmpty) {
        free_ = at;
        return false;
      }
      if (entries_[slots_[at]].name == name) return true;
    }
  }
  // The entry added last, whose name contains() did not find just before:
  // it takes the free slot that probe ended at, unless the set grows first.
  void addLast() {
    const auto last = static_cast<std::uint32_t>(entries_.size() - 1);
    if (2 * entries_.size() > slots_.size()) {
      grow();
      place(last);
    } else {
      slots_[free_] = last;
    }
  }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

  // FNV-1a, folded.
  static std::size_t hash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    return h ^ (h >> 15);
  }

  void place(std::uint32_t index) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash(entries_[index].name) & mask;
    while (slots_[at] != kEmpty) at = (at + 1) & mask;
    slots_[at] = index;
  }

  // Twice the slots, every entry but the last placed anew.
  void grow() {
    slots_.assign(2 * slots_.size(), kEmpty);
    for (std::uint32_t index = 0; index + 1 < entries_.size(); ++index) place(index);
  }

  const std::vector<Entry>& entries_;
  std::vector<std::uint32_t> slots_;
  std::size_t free_ = 0;
};

// The reading of readCatalogue over the lines of its image, of either kind
// that readLines gives.
template <typename Lines>
bool readEachLine(Catalogue& catalogue, const Lines& lines, const PresenceTest& isPresent,
                  ReadObserver& observer) {
  const FileImage& image = catalogue.image;
  std::vector<Entry>& entries = catalogue.entries;
  JobCounts& counts = catalogue.counts;
  const std::size_t count = image.lineCount();
  bool inHeader = true;
  // No more names than the table takes, nor than there are lines.
  HeldNames held(entries, std::min(catalogue.capacity, count));
  const auto length = static_cast<std::int64_t>(image.bytes.size());
  const bool followed = observer.followsProgress();
  for (std::size_t line = 0; line < count; ++line) {
    const std::string_view text = lines[line];
    if (!isEntryLine(text)) {
      if (inHeader) ++counts.headerLines;
    } else {
      if (inHeader) catalogue.headerEnd = line;
      inHeader = false;
      const std::string_view name = entryName(text);
      if (catalogue.full()) {
        observer.tableFull(static_cast<std::int64_t>(catalogue.capacity));
        return false;
      }
      if (held.contains(name)) {
        ++counts.duplicates;
      } else {
        ++counts.found;
        if (isPresent && !isPresent(name)) {
          ++counts.missing;
        } else {
          entries.push_back({Text(name), line});
          held.addLast();
        }
      }
    }
    // The offset after the line, as far as the reading has come.
    if (followed)
      observer.readTo(static_cast<std::int64_t>(image.lineStarts[line + 1]) + 1, length);
  }
  return true;
}

}  // namespace

bool readCatalogue(Catalogue& catalogue, const PresenceTest& isPresent, ReadObserver& observer) {
  catalogue.entries.clear();
  catalogue.entries.reserve(std::min(
      {catalogue.capacity, static_cast<std::size_t>(kMaxEntries), catalogue.image.lineCount()}));
  catalogue.counts = {};
  catalogue.headerEnd = catalogue.image.lineCount();
  std::string scratch;
  return readLines(catalogue.image, scratch, [&](const auto& lines) {
    return readEachLine(catalogue, lines, isPresent, observer);
  });
}

}  // namespace tavlorn

// A read catalogue's lines, entry by entry, as a run gathers them: each
// entry's line and its continuation lines up to the next entry line. An
// entry line of a name held already belongs to no entry, and neither do the
// lines after it (the next run drops them); nor do the header lines.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "basic/text.h"
#include "catalogue/lines.h"
#include "catalogue/records.h"

namespace tavlorn {

struct EntryText {
  std::size_t index = 0;       // into the catalogue's entries
  std::size_t lineNumber = 0;  // of its entry line, from 1
  // Its entry line, then its continuation lines, trailing blanks removed;
  // empty lines at its end left out.
  std::span<const Text> lines;
};

struct DuplicateLine {
  std::size_t lineNumber = 0;
  std::string_view name;
};

class EntryLines {
 public:
  // `full`: the reader stopped at a full table, at the entry line after the last entry's lines.
  EntryLines(const Catalogue& catalogue, bool full) : catalogue_(catalogue), full_(full) {}

  // Calls `entry` for every entry in the order of the catalogue, and
  // `duplicate` for every entry line of a name held already, in line order.
  template <typename OnEntry, typename OnDuplicate>
  void forEach(OnEntry&& entry, OnDuplicate&& duplicate);

 private:
  // The next line into `line_`; false at the end of what the reader read.
  bool nextLine();

  const Catalogue& catalogue_;
  bool full_;
  std::size_t next_ = 0;   // the index of the line to read next
  std::size_t start_ = 0;  // and of the line last read
  std::size_t lineNumber_ = 0;
  Text scratch_;
  std::string_view line_;
  std::vector<Text> lines_;
};

// The description of an entry's lines: the text after the name on the entry
// line, then the continuation lines less the blanks they all begin with, so
// that a drawing in them keeps its shape. Where the continuation lines start
// beyond the name, the first line keeps the blanks by which it stands right
// of them (the centred title of a drawing).
// `description` is reused from entry to entry.
void descriptionOf(std::span<const Text> lines, std::vector<std::string_view>& description);

template <typename OnEntry, typename OnDuplicate>
void EntryLines::forEach(OnEntry&& entry, OnDuplicate&& duplicate) {
  const std::vector<Entry>& entries = catalogue_.entries;
  std::size_t next = 0;  // the entry whose line comes next
  std::size_t count = 0;
  bool inEntry = false;
  EntryText current;
  const auto endEntry = [&] {
    if (!inEntry) return;
    while (count > 1 && lines_[count - 1].empty()) --count;
    current.lines = std::span<const Text>(lines_.data(), count);
    entry(current);
    inEntry = false;
  };
  while (nextLine()) {
    const std::string_view trimmed = trimRight(line_);
    if (!isEntryLine(trimmed)) {
      if (!inEntry) continue;
      if (count == lines_.size()) lines_.emplace_back();
      lines_[count++].assign(trimmed);
      continue;
    }
    endEntry();
    if (next < entries.size() && entries[next].line == start_) {
      current.index = next++;
      current.lineNumber = lineNumber_;
      if (lines_.empty()) lines_.emplace_back();
      lines_[0].assign(trimmed);
      count = 1;
      inEntry = true;
    } else if (full_ && next == entries.size()) {
      return;
    } else {
      duplicate(DuplicateLine{lineNumber_, entryName(trimmed)});
    }
  }
  endEntry();
}

}  // namespace tavlorn

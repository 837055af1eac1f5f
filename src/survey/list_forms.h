// The forms of a list: what each writes for the list, an area and an entry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "basic/text.h"
#include "survey/areas.h"
#include "survey/view_output.h"

namespace tavlorn {

struct ListCounts {
  std::int64_t entries = 0;
  std::int64_t present = 0;
  std::int64_t missing = 0;
  std::int64_t bytes = 0;     // of the files that are present
  std::int64_t newFiles = 0;  // present files that came within the new days

  void add(const ListCounts& other) {
    entries += other.entries;
    present += other.present;
    missing += other.missing;
    bytes += other.bytes;
    newFiles += other.newFiles;
  }
};

// "3 entries, 2 present, 1 missing, 1234 bytes".
std::string countsText(const ListCounts& counts);
// The total line's words: "2 areas, 3 entries, ...", and ", 1 directory
// passed over" when the walk passed any over.
std::string totalText(std::int64_t areas, const ListCounts& totals, std::int64_t passedOver);
// ", 1 directory passed over", or nothing when the walk passed none over.
std::string passedOverText(std::int64_t passedOver);

// What the list says of itself at its top.
struct ListHeading {
  // --title, or the form's own words when it is empty.
  std::string_view title;
  std::int64_t made = 0;  // when: nanoseconds since the epoch
  // --new: the list holds only the files new within that many days.
  std::optional<int> newDays;
  // A file is new within this many days (--new, else a week).
  int newWithin = 7;
  // --link: the address the start directory is published at; empty without.
  std::string_view link;
};

// The words of a list's title when --title gives none.
std::string defaultTitle(const ListHeading& heading);
// With --new and --title, what the heading says beside the title, so that a
// list of new files says so whatever its title: "New files of the last 7
// days"; empty otherwise (the title of a list without --title says it).
std::string newDaysLine(const ListHeading& heading);

struct AreaHeading {
  std::string_view path;  // the catalogue from the start directory
  // Its header lines, and the one that names it (empty when none does); see area_header.h.
  std::span<const std::string> header;
  std::string_view title;
  const ListCounts& counts;  // of the entries listed
  int codePage = 0;          // of its bytes
  // The catalogue holds more names than the entry table: only its first
  // this many entries were read, and the list says so.
  std::optional<std::size_t> onlyFirst;
};

struct ListedEntry {
  std::string_view name;
  // Its entry line, then its continuation lines (see entry_lines.h).
  std::span<const Text> lines;
  const ListedFile& file;
  bool isNew = false;  // present, and came within the new days
};

class ListForm {
 public:
  virtual ~ListForm() = default;
  virtual void begin(const ListHeading& heading) = 0;
  virtual void startArea(const AreaHeading& area) = 0;
  virtual void entry(const ListedEntry& entry) = 0;
  virtual void endArea(const ListCounts& counts) = 0;
  // A directory the walk passed over, where its catalogues would have come
  // (see AreaVisitor::passedOver).
  virtual void passedOver(std::string_view directory, std::string_view why) = 0;
  virtual void end(std::int64_t areas, const ListCounts& totals) = 0;
};

// The classic all-files list within 80 columns: the catalogue's own bytes, CR LF.
std::unique_ptr<ListForm> textList(ViewOutput& out);
// One JSON object (see the manual for its schema), UTF-8.
std::unique_ptr<ListForm> jsonList(ViewOutput& out);
// One self-contained HTML page, UTF-8.
std::unique_ptr<ListForm> htmlList(ViewOutput& out);
// An Atom 1.0 feed of the new files, UTF-8.
std::unique_ptr<ListForm> atomList(ViewOutput& out);

}  // namespace tavlorn
